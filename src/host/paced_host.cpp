// SPDX-License-Identifier: MIT
#include "host/paced_host.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "machine/console.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace platform {

using std::chrono::milliseconds;

PacedHost::PacedHost(const Options& options, SpeakerSweeps& speaker, const PacedTimings& timings)
    : options_(options), speaker_(speaker), timings_(timings), pointer_([this](int x, int y) {
        int w = 0, h = 0;
        ScreenSize(w, h);
        return ScreenPixelAt(placement_, w, h, x, y);
      }) {}

void PacedHost::Poll(bool working) {
  ++polls_;
  const bool read_clock = pacing_.CountPoll(working);
  // The program may have read the buttons since the last call: a click held back goes on.
  if (!pointer_.Empty()) pointer_.Apply();
  // Reading the clock costs as much as a small drawing step: only every few polls.
  if (!read_clock) return;
  const auto now = Now();
  pacing_.ClockRead(now);
  if (now - last_pump_ >= timings_.pump_interval) Pump(now);
  LookIn(now, working ? ScriptPlayer::Look::kWorkingPoll : ScriptPlayer::Look::kIdlePoll);
  pacing_.NoteChanges(now);
  speaker_.Tick(now, false);
  if (pacing_.PresentDue(now)) {
    Present();
    if (working) ++working_presents_;
  }
  // Events held back wait for a read of the buttons, which a rest does not delay.
  if (!working && pacing_.Quiet(now)) {
    Rest();
  } else if (now - last_yield_ >= timings_.yield_interval) {
    TakeTurn(Clock::duration::zero());
  }
}

void PacedHost::WaitForInput() {
  const auto now = Now();
  ++polls_;
  pacing_.NoteWaitForInput();
  Pump(now);
  pointer_.Apply();
  LookIn(now, ScriptPlayer::Look::kIdlePoll);
  pacing_.NoteChanges(now);
  speaker_.Tick(now, true);
  if (!KeyboardEmpty()) return;
  if (pacing_.Dirty()) Present();
  SleepAndTakeEvents(timings_.input_wait);
}

void PacedHost::Delay(unsigned ms) {
  const auto deadline = Now() + milliseconds(ms);
  speaker_.Tick(Now(), true);
  for (;;) {
    auto now = Now();
    pacing_.NoteActivity(now);
    if (now - last_pump_ >= timings_.pump_interval) Pump(now);
    pointer_.Apply();
    LookIn(now, ScriptPlayer::Look::kDelay);
    if (pacing_.PresentDue(now)) Present();
    now = Now();
    if (now >= deadline) break;
    const auto wait = pacing_.SleepWithin(deadline, now);
    const auto whole = std::chrono::floor<milliseconds>(wait);
    if (whole >= milliseconds(1)) {
      SleepAndTakeEvents(whole);
    } else {
      TakeTurn(wait);
    }
  }
  pacing_.NoteActivity(Now());
}

void PacedHost::Sound(unsigned hertz) {
  speaker_.Sound(hertz, Now());
}

void PacedHost::NoSound() {
  speaker_.NoSound();
}

void PacedHost::PointerMovedByProgram(int x, int y) {
  pacing_.NoteActivity(Now());
  if (FollowProgramPointer(x, y)) pointer_.DropMoves();
}

void PacedHost::ScreenChanged() {
  UpdateLayout();
  pacing_.ForcePresent();
}

void PacedHost::Start() {
  const auto now = Now();
  last_pump_ = last_yield_ = now;
  pacing_.Start(now);
}

void PacedHost::Present() {
  // A lesson played again up to a step shows only that step.
  if (Playing() && player_->Hidden()) return;
  const auto start = Now();
  const Framebuffer& fb = TheMachine().screen;
  const std::size_t count = static_cast<std::size_t>(fb.width) * fb.height;
  if (fb.width > 0 && fb.pixels.size() >= count) {
    if (fb.width != laid_out_w_ || fb.height != laid_out_h_) UpdateLayout();
    // The pointer is drawn into a copy: the program's screen stays as it drew it.
    shown_.assign(fb.pixels.begin(), fb.pixels.begin() + static_cast<std::ptrdiff_t>(count));
    ComposePointer(shown_.data(), fb.width, fb.height, fb.colour);
    ShowPicture(shown_.data(), fb.width, fb.height, fb.colour);
  } else {
    ShowPicture(nullptr, 0, 0, fb.colour);
  }
  pacing_.Presented(start, Now());
}

void PacedHost::SetLayout(const Layout& layout, double output_per_unit_x,
                          double output_per_unit_y) {
  layout_ = layout;
  placement_ = PlacementOf(layout, output_per_unit_x, output_per_unit_y);
  ScreenSize(laid_out_w_, laid_out_h_);
  const int scale = options_.scale;
  if (scale > 0 && layout.width > 0 && layout.width != scale * laid_out_w_ && !scale_refused_) {
    scale_refused_ = true;
    const int whole = layout.width % laid_out_w_ == 0 ? layout.width / laid_out_w_ : 0;
    std::cerr << "fieldlab: --scale " << scale << " does not fit; the picture is " << layout.width
              << " x " << layout.height
              << (whole > 0 ? " (scale " + std::to_string(whole) + ")" : std::string()) << "\n";
  }
  pacing_.ForcePresent();
}

void PacedHost::ScreenSize(int& w, int& h) const {
  const Framebuffer& fb = TheMachine().screen;
  w = fb.width > 0 ? fb.width : options_.card->width;
  h = fb.width > 0 ? fb.height : options_.card->height;
}

void PacedHost::PointerMotion(int x, int y) {
  // The pointer is the script's while it plays: a hand on the mouse must not
  // change what the lesson shows.
  if (Playing()) return;
  pointer_.Push({false, false, false, x, y});
}

void PacedHost::PointerButton(MouseButton button, bool down, int x, int y) {
  if (Playing()) {
    // A press hands the program over; it is not a click of its own.
    if (down) StopPlaying();
    return;
  }
  (button == MouseButton::kLeft ? left_ : right_) = down;
  pointer_.Push({true, left_, right_, x, y});
}

bool PacedHost::ReleaseButtons() {
  if (!left_ && !right_) return false;
  left_ = right_ = false;
  pointer_.Push({true, false, false, pointer_.LastX(), pointer_.LastY()});
  return true;
}

void PacedHost::NoteInput() {
  quiet_rests_ = 0;
  pacing_.NoteActivity(Now());
}

void PacedHost::UserKeyPushed() {
  if (Playing()) StopPlaying();  // the player empties the keyboard
}

void PacedHost::StopPlaying() {
  if (player_ != nullptr) player_->StopByUser();
  NoteInput();
}

void PacedHost::SteerPlaying(ScriptPlayer::Steering steering) {
  if (player_ != nullptr) player_->Steer(steering, Now());
  NoteInput();
}

void PacedHost::LookIn(Clock::time_point now, ScriptPlayer::Look look) {
  if (!Playing()) return;
  if (player_->Step(now, look)) {
    quiet_rests_ = 0;
    pacing_.NoteActivity(now);
  }
}

void PacedHost::Pump(Clock::time_point now) {
  PumpEvents(now);
  last_pump_ = now;
}

// Shows what changed and sleeps until the time has passed or input comes.
void PacedHost::Rest() {
  const auto length =
      quiet_rests_ < timings_.rests_before_long ? timings_.rest : timings_.long_rest;
  if (pacing_.Dirty()) {
    Present();
    quiet_rests_ = 0;
  }
  SleepAndTakeEvents(length);
  ++quiet_rests_;
  ++rests_;
}

void PacedHost::SleepAndTakeEvents(milliseconds duration) {
  // A script's next step may fall due at any moment: it is looked at often.
  if (Playing()) duration = std::min<milliseconds>(duration, ScriptPlayer::kLookInterval);
  SleepUntilWoken(duration);
  // The platform handed in its events while the program slept.
  last_pump_ = last_yield_ = Now();
}

void PacedHost::TakeTurn(Clock::duration at_most) {
  Yield(at_most);
  last_yield_ = Now();
}

}  // namespace platform
