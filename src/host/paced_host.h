// SPDX-License-Identifier: MIT
// The flow that a host showing the screen follows, the window and the web page
// alike: when an input poll takes events, presents, rests or gives the platform
// a turn; how a wait for input and a delay sleep; the picture composed with the
// pointer before it is shown; the mouse buttons as the host's events change them.
// The decisions themselves are host_pacing.h's. Each host supplies a few
// primitives (take the events waiting, show a picture, sleep until woken, yield,
// lay the picture out, follow a pointer move) and keeps what is truly its own:
// its events, its output and its sound device.
//
// Sleeps are whole milliseconds, as SDL's and the browser's timers count them,
// rounded down: a sleep never ends after the delay it serves or the present that
// falls due, and what is left under a millisecond is a yield. (Rounded up, every
// delay would end late by up to a millisecond, and every present with it.)
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/host_layout.h"
#include "host/host_pacing.h"
#include "host/host_speaker.h"
#include "host/options.h"
#include "host/script_player.h"
#include "machine/host.h"

namespace platform {

inline constexpr auto kNever = std::chrono::steady_clock::duration::max();

struct PacedTimings {
  // While the program polls, the waiting events are taken at most this often
  // (kNever: the platform hands them in only while the program sleeps or yields).
  std::chrono::steady_clock::duration pump_interval;
  // A working program gives the platform a turn at least this often.
  std::chrono::steady_clock::duration yield_interval;
  // The rest of a program that polls with nothing changing (input ends it early),
  // and the longer one after rests_before_long rests with nothing shown or typed.
  std::chrono::milliseconds rest;
  std::chrono::milliseconds long_rest;
  int rests_before_long;
  // A wait for a key sleeps this long before it looks again.
  std::chrono::milliseconds input_wait;
};

enum class MouseButton { kLeft, kRight };

class PacedHost : public Host {
 public:
  using Clock = std::chrono::steady_clock;

  // The speaker must outlive the host.
  PacedHost(const Options& options, SpeakerSweeps& speaker, const PacedTimings& timings);
  PacedHost(const PacedHost&) = delete;
  PacedHost& operator=(const PacedHost&) = delete;

  void Poll(bool working) final;
  void WaitForInput() final;
  void Delay(unsigned milliseconds) final;
  void Sound(unsigned hertz) final;
  void NoSound() final;
  void PointerMovedByProgram(int x, int y) final;
  void ScreenChanged() final;

  // Plays the script in real time from now on (the player must outlive the
  // host, or be replaced first): the user's moves of the pointer are not the
  // program's while it plays, and the user's own key or click stops it.
  void Play(ScriptPlayer* player) { player_ = player; }
  bool Playing() const { return player_ != nullptr && player_->Playing(); }

  // For measuring.
  const PresentPacing& Pacing() const { return pacing_; }
  std::uint64_t Polls() const { return polls_; }
  std::uint64_t Rests() const { return rests_; }
  std::uint64_t WorkingPresents() const { return working_presents_; }

 protected:
  // --- What each host supplies.

  // Takes the events already waiting, without waiting for more.
  virtual void PumpEvents(Clock::time_point now) = 0;
  // Sleeps for the duration, or less when an event comes; the events are taken.
  virtual void SleepUntilWoken(std::chrono::milliseconds duration) = 0;
  // A turn for the platform that waits for no input and takes at most at_most.
  virtual void Yield(Clock::duration at_most) = 0;
  // Shows the w x h picture of colour indices, pointer included; nullptr: the
  // display is closed.
  virtual void ShowPicture(const std::uint8_t* indices, int w, int h, bool colour) = 0;
  // The output or the screen may have changed size: calls SetLayout.
  virtual void UpdateLayout() = 0;
  // The program moved the pointer to screen pixel (x, y): the platform's pointer
  // follows it where it can. True when the moves still queued must be dropped
  // (they would take the pointer back).
  virtual bool FollowProgramPointer(int x, int y) = 0;
  virtual Clock::time_point Now() const { return Clock::now(); }

  // --- What the host calls.

  // The screen is shown from now on: the first present is due at once.
  void Start();
  void Present();
  void ForcePresent() { pacing_.ForcePresent(); }

  // Where the picture goes, for the screen's current size, and how many output
  // pixels a unit of the pointer's coordinates spans (a new layout is presented
  // at the next chance). A forced scale that the output cannot take is said
  // once, on standard error.
  void SetLayout(const Layout& layout, double output_per_unit_x, double output_per_unit_y);
  const Layout& CurrentLayout() const { return layout_; }
  const Placement& CurrentPlacement() const { return placement_; }
  // The screen's size: the framebuffer once the display is open, the card's before.
  void ScreenSize(int& w, int& h) const;
  const Options& HostOptions() const { return options_; }

  // Pointer events, in the host's coordinates, that SetLayout's placement maps.
  void PointerMotion(int x, int y);
  void PointerButton(MouseButton button, bool down, int x, int y);
  // The releases may never come (the window or page lost the focus); true when
  // a button was down.
  bool ReleaseButtons();
  // Input came: the program is no longer quiet.
  void NoteInput();
  // A key of the user's went into the keyboard buffer: while a script plays, it
  // stops the script instead and is dropped.
  void UserKeyPushed();
  // The user stopped the script by other means (a control of the page's own).
  void StopPlaying();
  // A steering key or control of the user's while the script plays.
  void SteerPlaying(ScriptPlayer::Steering steering);

 private:
  void Pump(Clock::time_point now);
  void Rest();
  void SleepAndTakeEvents(std::chrono::milliseconds duration);
  void TakeTurn(Clock::duration at_most);
  void LookIn(Clock::time_point now, ScriptPlayer::Look look);

  const Options& options_;
  SpeakerSweeps& speaker_;
  const PacedTimings timings_;

  Layout layout_;
  Placement placement_;
  int laid_out_w_ = 0, laid_out_h_ = 0;  // the screen's size the layout is for
  bool scale_refused_ = false;
  std::vector<std::uint8_t> shown_;

  bool left_ = false, right_ = false;
  PointerQueue pointer_;

  ScriptPlayer* player_ = nullptr;
  PresentPacing pacing_;
  Clock::time_point last_pump_{}, last_yield_{};
  int quiet_rests_ = 0;
  std::uint64_t polls_ = 0, rests_ = 0, working_presents_ = 0;
};

}  // namespace platform
