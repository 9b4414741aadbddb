// SPDX-License-Identifier: MIT
// When a host that shows the screen presents it, when it may rest, and how it
// hands pointer events to the mouse driver: the decisions the window and the web
// page share, apart from how each presents, rests and reads events.
//
// Presents: at most 60 a second, from polls during drawings (less often where
// presenting is slow, so that it takes at most about a fifteenth of a drawing's
// time) and at once when the program waits for input. The clock is read only
// every few polls inside busy loops. A program that polls for input with nothing
// changing for a while may rest: a drawing is under way from its stop checks
// until the program polls or waits for input again, across the drawing's own
// delays (but no longer than a grace after its last stop check).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace platform {

// The pointer as shown over the screen: a change of it needs a present.
struct PointerLook {
  bool visible = false;
  int x = 0, y = 0, hot_x = 0, hot_y = 0;
  std::array<std::uint16_t, 32> masks{};
  bool operator==(const PointerLook&) const = default;
};

PointerLook CurrentPointerLook();

class PresentPacing {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr auto kFrameInterval = std::chrono::microseconds(16'600);
  // While a drawing is under way, the interval grows to this many times a present's cost.
  static constexpr int kIntervalPerPresentCost = 15;
  static constexpr auto kQuietBeforeRest = std::chrono::milliseconds(20);
  // A drawing's delay no longer than this keeps it under way.
  static constexpr auto kWorkingGrace = std::chrono::milliseconds(300);
  static constexpr int kMaxClockStride = 1024;

  // The screen is shown from now on: the first present is due at once.
  void Start(Clock::time_point now);

  // Counts a poll (working: a drawing's stop check); true when this poll reads the clock.
  bool CountPoll(bool working);
  // The clock read at such a poll: adapts the stride, and notes work seen since the last read.
  void ClockRead(Clock::time_point now);
  // The program waits for a key: whatever it drew is done.
  void NoteWaitForInput() { last_poll_working_ = false; }
  // A drawing's stop checks came, and no poll or wait for input since, within the grace.
  bool DrawingUnderWay(Clock::time_point now) const {
    return last_poll_working_ && now - last_working_ < kWorkingGrace;
  }

  // Input, a delay or a move of the pointer by the program keeps the host from resting.
  void NoteActivity(Clock::time_point now) { last_activity_ = now; }
  // A change the program made since the last look (a drawing, the pointer shown,
  // hidden, reshaped or moved) keeps it from resting too.
  void NoteChanges(Clock::time_point now);
  void ForcePresent() { force_present_ = true; }

  bool Dirty() const;
  Clock::duration FrameInterval(Clock::time_point now) const;
  bool PresentDue(Clock::time_point now) const {
    return Dirty() && now - last_present_ >= FrameInterval(now);
  }
  // How long a delay that ends at deadline may sleep now: up to the deadline,
  // or to the next present when the screen has changed.
  Clock::duration SleepWithin(Clock::time_point deadline, Clock::time_point now) const;
  // Nothing changed for a while, no drawing under way.
  bool Quiet(Clock::time_point now) const;

  // A present ran from start to end and showed the screen and pointer as they are now.
  void Presented(Clock::time_point start, Clock::time_point end);

  Clock::time_point LastPresent() const { return last_present_; }
  Clock::duration PresentCost() const { return present_cost_; }
  Clock::duration PresentTime() const { return present_time_; }
  std::uint64_t Presents() const { return presents_; }

 private:
  bool working_seen_ = false, last_poll_working_ = false;
  int clock_stride_ = 1, polls_until_clock_ = 1;
  Clock::time_point last_clock_{};
  Clock::time_point last_present_{}, last_activity_{}, last_working_{};
  Clock::duration present_cost_{}, present_time_{};
  std::uint64_t seen_writes_ = 0, presented_writes_ = 0;
  PointerLook seen_pointer_, presented_pointer_;
  bool force_present_ = true;
  std::uint64_t presents_ = 0;
};

// Pointer events in the host's coordinates, handed to the mouse driver in
// order. A change of the buttons stays, as the program sees it, until the
// program has read the buttons once (the driver's buttons_unread), and the
// events behind it wait with it: a click shorter than the program's pause
// between two reads is still seen down, at the place of the press, and then up.
struct PointerEvent {
  bool buttons = false;  // false: a move alone
  bool left = false, right = false;
  int x = 0, y = 0;
};

class PointerQueue {
 public:
  // Host coordinates to the screen pixel under them, as the picture lies when applied.
  using ToScreen = std::function<std::pair<int, int>(int, int)>;

  explicit PointerQueue(ToScreen to_screen) : to_screen_(std::move(to_screen)) {}

  // Queues the event and hands on what may go now.
  void Push(const PointerEvent& event);
  // Hands on the events that no unread change of the buttons holds back.
  void Apply();
  // The program moved the pointer: moves still queued would take it back.
  void DropMoves();
  bool Empty() const { return events_.empty(); }
  int LastX() const { return last_x_; }
  int LastY() const { return last_y_; }

 private:
  ToScreen to_screen_;
  std::deque<PointerEvent> events_;
  int last_x_ = 0, last_y_ = 0;
};

}  // namespace platform
