// SPDX-License-Identifier: MIT
#include "host/host_pacing.h"

#include <algorithm>

#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace platform {

PointerLook CurrentPointerLook() {
  PointerLook look;
  if (!PointerVisible()) return look;
  const MouseDriverState& m = TheMouse();
  look = {true, m.x, m.y, m.hot_x, m.hot_y, m.masks};
  return look;
}

void PresentPacing::Start(Clock::time_point now) {
  last_activity_ = now;
  last_present_ = now - kFrameInterval;
  last_working_ = now - kWorkingGrace;
  force_present_ = true;
}

bool PresentPacing::CountPoll(bool working) {
  working_seen_ = working_seen_ || working;
  last_poll_working_ = working;
  return --polls_until_clock_ <= 0;
}

// Polls in a busy loop come every few hundred nanoseconds: the clock is read
// every polls_until_clock_ polls, about every 50 to 200 microseconds, and at
// every poll once they come slower.
void PresentPacing::ClockRead(Clock::time_point now) {
  const auto since = now - last_clock_;
  last_clock_ = now;
  if (since < std::chrono::microseconds(50)) {
    clock_stride_ = std::min(clock_stride_ * 2, kMaxClockStride);
  } else if (since > std::chrono::microseconds(1000)) {
    clock_stride_ = 1;
  } else if (since > std::chrono::microseconds(200)) {
    clock_stride_ = std::max(clock_stride_ / 2, 1);
  }
  polls_until_clock_ = clock_stride_;
  if (working_seen_) last_working_ = last_activity_ = now;
  working_seen_ = false;
}

void PresentPacing::NoteChanges(Clock::time_point now) {
  const std::uint64_t writes = TheMachine().screen.writes;
  PointerLook look = CurrentPointerLook();
  if (writes != seen_writes_ || !(look == seen_pointer_)) {
    seen_writes_ = writes;
    seen_pointer_ = look;
    last_activity_ = now;
  }
}

bool PresentPacing::Dirty() const {
  return force_present_ || TheMachine().screen.writes != presented_writes_ ||
         !(CurrentPointerLook() == presented_pointer_);
}

// Slow presents are spaced out only while a drawing is under way.
PresentPacing::Clock::duration PresentPacing::FrameInterval(Clock::time_point now) const {
  if (!DrawingUnderWay(now)) return kFrameInterval;
  return std::max<Clock::duration>(kFrameInterval, kIntervalPerPresentCost * present_cost_);
}

PresentPacing::Clock::duration PresentPacing::SleepWithin(Clock::time_point deadline,
                                                          Clock::time_point now) const {
  auto wait = deadline - now;
  if (Dirty()) wait = std::min<Clock::duration>(wait, last_present_ + FrameInterval(now) - now);
  return wait;
}

bool PresentPacing::Quiet(Clock::time_point now) const {
  return now - last_activity_ >= kQuietBeforeRest && !DrawingUnderWay(now);
}

void PresentPacing::Presented(Clock::time_point start, Clock::time_point end) {
  presented_writes_ = TheMachine().screen.writes;
  presented_pointer_ = CurrentPointerLook();
  force_present_ = false;
  last_present_ = end;
  // Smoothed, so that one slow present does not stall the next ones.
  present_cost_ = (3 * present_cost_ + (end - start)) / 4;
  present_time_ += end - start;
  ++presents_;
}

void PointerQueue::Push(const PointerEvent& event) {
  last_x_ = event.x;
  last_y_ = event.y;
  // Moves that wait behind a click: only the last one matters.
  if (!event.buttons && !events_.empty() && !events_.back().buttons) {
    events_.back() = event;
  } else {
    events_.push_back(event);
  }
  Apply();
}

void PointerQueue::Apply() {
  while (!events_.empty() && !TheMouse().buttons_unread) {
    const PointerEvent e = events_.front();
    events_.pop_front();
    const auto [x, y] = to_screen_(e.x, e.y);
    HostMovePointer(x, y);
    if (e.buttons) HostSetButtons(e.left, e.right);
  }
}

void PointerQueue::DropMoves() {
  std::erase_if(events_, [](const PointerEvent& e) { return !e.buttons; });
}

}  // namespace platform
