// SPDX-License-Identifier: MIT
#include "host/script_player.h"

#include <cmath>
#include <iostream>
#include <string>
#include <utility>

#include "files/arrangement.h"
#include "files/arrangement_link.h"
#include "files/printable.h"
#include "host/png.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace platform {
namespace {

bool InputTaken() {
  return KeyboardEmpty() && !TheMouse().release_after_read;
}

// The lines a class sees happen, which come at the pace.
bool IsInput(ScriptLine::Kind kind) {
  switch (kind) {
    case ScriptLine::Kind::kKey:
    case ScriptLine::Kind::kType:
    case ScriptLine::Kind::kMove:
    case ScriptLine::Kind::kClick:
    case ScriptLine::Kind::kPress:
    case ScriptLine::Kind::kRelease:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> WriteFileLine(const ScriptLine& line) {
  std::optional<std::string> error;
  if (line.kind == ScriptLine::Kind::kShot) {
    error = WritePng(line.file, TheMachine().screen);
  } else {
    const auto arrangement = ArrangementOnScreen();
    error = arrangement ? WriteArrangementFile(line.file, *arrangement)
                        : std::optional<std::string>("the program keeps no charges");
  }
  if (!error) return std::nullopt;
  return "cannot write " + Printable(line.file) + ": " + *error;
}

void RunWriteLine(const ScriptLine& line) {
  if (const auto error = WriteFileLine(line)) {
    // The pictures and arrangements are what the run is for: one that is missing ends it.
    std::cerr << "fieldlab: " << *error << "\n";
    Halt(kFileNotWritten);
  }
}

InstrumentLineResult RunInstrumentLineOrEnd(const ScriptLine& line) {
  InstrumentLineResult result = RunInstrumentLine(line);
  if (result.failure) {
    std::cerr << "fieldlab: " << *result.failure << "\n";
    Halt(kFileNotWritten);
  }
  return result;
}

void RunOpenLine(const ScriptLine& line) {
  Arrangement arrangement;
  std::string error;
  const DisplayCard& card = TheMachine().card;
  if (!ReadArrangementFile(line.file, LimitsForScreen(card.width, card.height), arrangement,
                           error)) {
    std::cerr << "fieldlab: " << error << "\n";
    Halt(kBadArrangementFile);
  }
  RequestArrangement(std::move(arrangement));
}

void OpenInAMenu(int line_number) {
  std::cerr << "script:" << line_number
            << ": open: a menu or dialog is open; FieldLab opens an arrangement on its main "
               "screen only\n";
  Halt(kBadArrangementFile);
}

ScriptPlayer::ScriptPlayer(Script& script, Pace pace, Hooks hooks, int step)
    : script_(script),
      paced_(pace.has_value()),
      pace_(pace.value_or(std::chrono::milliseconds(0))),
      hooks_(std::move(hooks)),
      skip_to_(std::max(step, 0)),
      hidden_(step > 0) {
  TakeNext();
}

int ScriptPlayer::LineNumber() const {
  const bool in_line = state_ == State::kKeys || state_ == State::kGlide ||
                       state_ == State::kWaiting || state_ == State::kHeld;
  return in_line || !has_next_ ? current_line_ : next_.number;
}

bool ScriptPlayer::Step(Clock::time_point now, Look look) {
  if (state_ == State::kDone) return false;
  if (state_ == State::kStarting) {
    // The start counts as an input: the first one comes a pace after it.
    last_input_ = last_line_ = now;
    state_ = State::kBetweenLines;
  }
  NoteLook(now, look);
  if (in_step_ || paused_) return false;
  in_step_ = true;
  const bool gave = StepLines(now);
  in_step_ = false;
  return gave;
}

bool ScriptPlayer::StepLines(Clock::time_point now) {
  bool gave = false;
  for (;;) {
    switch (state_) {
      case State::kKeys:
        if (!GiveKey(now)) return gave;
        gave = true;
        break;
      case State::kGlide:
        gave = Glide(now) || gave;
        if (state_ == State::kGlide) return gave;
        break;
      case State::kWaiting:
        if (now < wait_until_) return gave;
        state_ = State::kBetweenLines;
        after_wait_ = true;
        break;
      case State::kBetweenLines:
        // Unpaced, the end waits as a line would, for the last input to be taken.
        if (!has_next_ && (paced_ || LineIsDue(now))) {
          End(false);
          return gave;
        }
        if (!LineIsDue(now)) return gave;
        gave = RunLine(now) || gave;
        break;
      case State::kHeld:
      case State::kStarting:
      case State::kDone:
        return gave;
    }
  }
}

void ScriptPlayer::Steer(Steering steering, Clock::time_point now) {
  if (state_ == State::kDone || state_ == State::kStarting || !paced_) return;
  const auto go_on = [&] {
    if (paused_) {
      // The pause takes nothing from the lesson's pace and waits.
      const auto paused_for = now - paused_since_;
      wait_until_ += paused_for;
      glide_start_ += paused_for;
      last_input_ += paused_for;
      last_line_ += paused_for;
      paused_ = false;
    }
    if (state_ == State::kHeld) {
      state_ = State::kBetweenLines;
      last_input_ = now;
    }
  };
  switch (steering) {
    case Steering::kPauseOrGo:
      if (paused_ || state_ == State::kHeld) {
        go_on();
      } else {
        paused_ = true;
        paused_since_ = now;
      }
      break;
    case Steering::kNext:
      if (paused_ || state_ == State::kHeld) {
        const bool held = state_ == State::kHeld;
        go_on();
        if (held) break;  // the pause's own step goes on
      }
      skip_to_ = steps_run_ + 1;
      if (state_ == State::kWaiting) state_ = State::kBetweenLines;
      break;
    case Steering::kPrevious:
      if (hooks_.restart) hooks_.restart(std::max(steps_run_ - 1, 0));
      return;
    case Steering::kStart:
      if (hooks_.restart) hooks_.restart(0);
      return;
  }
  ShowCaption();
}

void ScriptPlayer::ShowCaption() {
  if (!hooks_.caption) return;
  const bool marked = paused_ || (state_ == State::kHeld && caption_.empty());
  if (!marked) {
    hooks_.caption(caption_);
  } else if (caption_.empty()) {
    hooks_.caption(kPausedMark);
  } else {
    hooks_.caption(std::string(kPausedMark) + " \xE2\x80\x94 " + caption_);  // an em dash
  }
}

void ScriptPlayer::StopByUser() {
  if (state_ == State::kDone) return;
  std::cerr << "fieldlab: script stopped by the user at line " << LineNumber() << "\n";
  End(true);
}

void ScriptPlayer::NoteLook(Clock::time_point now, Look look) {
  if (look == Look::kDelay) return;
  const Framebuffer& screen = TheMachine().screen;
  const bool drawn = screen.writes != last_writes_;
  last_writes_ = screen.writes;
  bool unchanged = !drawn;
  if (look == Look::kIdlePoll) {
    if (drawn && seen_valid_) unchanged = screen.pixels == seen_pixels_;
    if (drawn || !seen_valid_) {
      seen_pixels_ = screen.pixels;
      seen_valid_ = true;
    }
  } else if (drawn) {
    seen_valid_ = false;  // a drawing's pictures are not compared, only the one it leaves
  }
  const bool quiet = look == Look::kIdlePoll && unchanged && InputTaken();
  if (!quiet) {
    quiet_looks_ = 0;
  } else if (quiet_looks_++ == 0) {
    quiet_since_ = now;
  }
}

bool ScriptPlayer::Settled(Clock::time_point now) const {
  return quiet_looks_ >= kQuietLooksToSettle && now - quiet_since_ >= kQuietSpanToSettle;
}

// As headless: a line runs once the program has settled, a wait as soon as the
// input before it is taken, the line after a wait when the wait ends. An input
// comes a pace after the one before, unless a wait has set its time.
bool ScriptPlayer::LineIsDue(Clock::time_point now) {
  if (after_wait_) return true;
  if (has_next_ && next_.kind == ScriptLine::Kind::kWait && InputTaken() &&
      !ArrangementRequested()) {
    return true;
  }
  if (Settled(now)) {
    if (ArrangementRequested()) OpenInAMenu(open_line_);
    if (hooks_.settled) hooks_.settled();
    return !has_next_ || !IsInput(next_.kind) || Fast() || now - last_input_ >= pace_;
  }
  if (now - last_line_ >= kSettleTimeout) {
    std::cerr << "fieldlab: warning: the program did not settle within 60 s"
              << (has_next_ ? "; going on with script line " + std::to_string(next_.number)
                            : std::string{})
              << "\n";
    return true;
  }
  return false;
}

bool ScriptPlayer::RunLine(Clock::time_point now) {
  const ScriptLine line = std::move(next_);
  TakeNext();
  after_wait_ = false;
  current_line_ = line.number;
  last_line_ = now;
  const int quiet_before = quiet_looks_;
  const Clock::time_point quiet_since_before = quiet_since_;
  quiet_looks_ = 0;
  // Lines that change nothing leave the program as settled as it was.
  const auto unchanged = [&] {
    quiet_looks_ = quiet_before;
    quiet_since_ = quiet_since_before;
  };
  if (line.kind == ScriptLine::Kind::kSay || line.kind == ScriptLine::Kind::kPause) {
    ++steps_run_;
    if (skip_to_ > 0 && steps_run_ >= skip_to_) {
      skip_to_ = 0;
      hidden_ = false;
    }
  }
  switch (line.kind) {
    case ScriptLine::Kind::kKey:
    case ScriptLine::Kind::kType:
      if (Fast()) {
        line.ForEachKey(PushKeyCode);
        last_input_ = now;
        return true;
      }
      keys_.clear();
      line.ForEachKey([this](const KeyCode& k) { keys_.push_back(k); });
      key_ = 0;
      state_ = State::kKeys;
      return false;
    case ScriptLine::Kind::kMove:
    case ScriptLine::Kind::kClick:
      from_x_ = TheMouse().x;
      from_y_ = TheMouse().y;
      to_x_ = line.x;
      to_y_ = line.y;
      click_ = line.kind == ScriptLine::Kind::kClick;
      glide_start_ = now;
      state_ = State::kGlide;
      if (Fast()) return Glide(now);  // it ends at once
      return false;
    case ScriptLine::Kind::kPress:
    case ScriptLine::Kind::kRelease:
      pressed_ = line.kind == ScriptLine::Kind::kPress;
      HostSetButtons(pressed_, false);
      last_input_ = now;
      return true;
    case ScriptLine::Kind::kWait:
      // Skipping to a step, the waits are left out: the next line still waits
      // for the program to settle.
      if (skip_to_ > 0) return false;
      wait_until_ = now + std::chrono::milliseconds(line.milliseconds);
      state_ = State::kWaiting;
      return false;
    case ScriptLine::Kind::kShot:
    case ScriptLine::Kind::kSave:
    case ScriptLine::Kind::kOpen:
    case ScriptLine::Kind::kSay:
    case ScriptLine::Kind::kPause:
    case ScriptLine::Kind::kMeasure:
    case ScriptLine::Kind::kProbe:
    case ScriptLine::Kind::kShow:
    case ScriptLine::Kind::kHide:
    case ScriptLine::Kind::kView:
      if (RunOutputLine(line)) unchanged();
      return false;
  }
  return false;
}

// The lines that give the program no input: files, captions, pauses and the
// instruments. True where the line leaves the program as settled as it was.
bool ScriptPlayer::RunOutputLine(const ScriptLine& line) {
  switch (line.kind) {
    case ScriptLine::Kind::kShot:
    case ScriptLine::Kind::kSave:
      if (hooks_.file_line) {
        hooks_.file_line(line);
      } else {
        RunWriteLine(line);
      }
      return true;
    case ScriptLine::Kind::kOpen:
      if (hooks_.file_line) {
        hooks_.file_line(line);
      } else {
        RunOpenLine(line);
      }
      open_line_ = line.number;
      return false;
    case ScriptLine::Kind::kSay:
      caption_ = std::string(line.text);
      ShowCaption();
      return true;
    case ScriptLine::Kind::kPause:
      // Unpaced, or skipping, it passes at once, its text said as a caption.
      if (!line.text.empty()) caption_ = std::string(line.text);
      if (!Fast()) state_ = State::kHeld;
      if (!Fast() || !line.text.empty()) ShowCaption();
      return true;
    case ScriptLine::Kind::kMeasure:
    case ScriptLine::Kind::kProbe:
    case ScriptLine::Kind::kShow:
    case ScriptLine::Kind::kHide:
    case ScriptLine::Kind::kView:
      // A view writes a file: a host that takes the file lines takes it too.
      if (line.kind == ScriptLine::Kind::kView && hooks_.file_line) {
        hooks_.file_line(line);
      } else if (const auto result = RunInstrumentLineOrEnd(line);
                 line.kind == ScriptLine::Kind::kMeasure && paced_) {
        // Played to a class, the reading is shown where the captions are.
        caption_ = result.measured;
        ShowCaption();
      }
      return true;
    default:
      return false;
  }
}

// The first key of a line comes when the line runs; each one after it once the
// program has taken the one before and the pace has passed.
bool ScriptPlayer::GiveKey(Clock::time_point now) {
  if (key_ > 0 && (!KeyboardEmpty() || (!Fast() && now - last_input_ < pace_))) return false;
  PushKeyCode(keys_[key_++]);
  last_input_ = now;
  quiet_looks_ = 0;
  if (key_ >= keys_.size()) state_ = State::kBetweenLines;
  return true;
}

// The pointer moves over the pace from where it is to the line's place; a
// click's button goes down once it is there.
bool ScriptPlayer::Glide(Clock::time_point now) {
  const double done =
      !Fast() && pace_ > Clock::duration::zero()
          ? std::chrono::duration<double>(now - glide_start_) / std::chrono::duration<double>(pace_)
          : 1.0;
  if (done < 1.0 && (from_x_ != to_x_ || from_y_ != to_y_)) {
    const int x = from_x_ + static_cast<int>(std::lround((to_x_ - from_x_) * done));
    const int y = from_y_ + static_cast<int>(std::lround((to_y_ - from_y_) * done));
    if (x == TheMouse().x && y == TheMouse().y) return false;
    HostMovePointer(x, y);
    return true;
  }
  HostMovePointer(to_x_, to_y_);
  if (click_) HostClick();
  last_input_ = now;
  quiet_looks_ = 0;
  state_ = State::kBetweenLines;
  return true;
}

void ScriptPlayer::TakeNext() {
  has_next_ = script_.Next(next_);
}

void ScriptPlayer::End(bool by_user) {
  state_ = State::kDone;
  if (by_user) {
    // The keys still waiting are the script's, or the key that stopped it.
    ClearKeyboard();
    if (pressed_) HostSetButtons(false, false);
    pressed_ = false;
    paused_ = false;
    caption_.clear();
    if (hooks_.caption) hooks_.caption("");
  }
  if (hooks_.ended) hooks_.ended(by_user);
}

}  // namespace platform
