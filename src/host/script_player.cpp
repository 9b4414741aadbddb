#include "host/script_player.h"

#include <cmath>
#include <iostream>
#include <utility>

#include "files/arrangement.h"
#include "files/arrangement_link.h"
#include "host/instrument_link.h"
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

void RunShotLine(const ScriptLine& line) {
  if (const auto error = WritePng(line.file, TheMachine().screen)) {
    // The pictures are what the run is for: one that is missing ends it.
    std::cerr << "fieldlab: cannot write " << line.file << ": " << *error << "\n";
    Halt(kFileNotWritten);
  }
}

void RunSaveLine(const ScriptLine& line) {
  const auto arrangement = ArrangementOnScreen();
  const auto error = arrangement ? WriteArrangementFile(line.file, *arrangement)
                                 : std::optional<std::string>("the program keeps no charges");
  if (error) {
    // As a missing picture, a missing arrangement ends the run.
    std::cerr << "fieldlab: cannot write " << line.file << ": " << *error << "\n";
    Halt(kFileNotWritten);
  }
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

ScriptPlayer::ScriptPlayer(Script& script, std::chrono::milliseconds pace, Hooks hooks)
    : script_(script), pace_(pace), hooks_(std::move(hooks)) {
  TakeNext();
}

int ScriptPlayer::LineNumber() const {
  const bool in_line =
      state_ == State::kKeys || state_ == State::kGlide || state_ == State::kWaiting;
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
        if (!has_next_) {
          End(false);
          return gave;
        }
        if (!LineIsDue(now)) return gave;
        gave = RunLine(now) || gave;
        break;
      case State::kStarting:
      case State::kDone:
        return gave;
    }
  }
}

void ScriptPlayer::StopByUser() {
  if (state_ == State::kDone) return;
  std::cerr << "fieldlab: script stopped by the user at line " << LineNumber() << "\n";
  End(true);
}

void ScriptPlayer::NoteLook(Clock::time_point now, Look look) {
  if (look == Look::kDelay) return;
  const auto writes = TheMachine().screen.writes;
  const bool quiet = look == Look::kIdlePoll && writes == last_writes_ && InputTaken();
  last_writes_ = writes;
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
  if (next_.kind == ScriptLine::Kind::kWait && InputTaken() && !ArrangementRequested()) {
    return true;
  }
  if (Settled(now)) {
    if (ArrangementRequested()) OpenInAMenu(open_line_);
    return !IsInput(next_.kind) || now - last_input_ >= pace_;
  }
  if (now - last_line_ >= kSettleTimeout) {
    std::cerr << "fieldlab: warning: the program did not settle within 60 s; going on with "
                 "script line "
              << next_.number << "\n";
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
  switch (line.kind) {
    case ScriptLine::Kind::kKey:
    case ScriptLine::Kind::kType:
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
      return false;
    case ScriptLine::Kind::kPress:
    case ScriptLine::Kind::kRelease:
      pressed_ = line.kind == ScriptLine::Kind::kPress;
      HostSetButtons(pressed_, false);
      last_input_ = now;
      return true;
    case ScriptLine::Kind::kWait:
      wait_until_ = now + std::chrono::milliseconds(line.milliseconds);
      state_ = State::kWaiting;
      return false;
    case ScriptLine::Kind::kShot:
    case ScriptLine::Kind::kSave:
      if (hooks_.file_line) {
        hooks_.file_line(line);
      } else if (line.kind == ScriptLine::Kind::kShot) {
        RunShotLine(line);
      } else {
        RunSaveLine(line);
      }
      unchanged();
      return false;
    case ScriptLine::Kind::kOpen:
      if (hooks_.file_line) {
        hooks_.file_line(line);
      } else {
        RunOpenLine(line);
      }
      open_line_ = line.number;
      return false;
    case ScriptLine::Kind::kSay:
      if (hooks_.caption) hooks_.caption(std::string(line.text));
      unchanged();
      return false;
    case ScriptLine::Kind::kMeasure:
    case ScriptLine::Kind::kProbe:
    case ScriptLine::Kind::kShow:
    case ScriptLine::Kind::kHide:
    case ScriptLine::Kind::kView:
      // A view writes a file: a host that takes the file lines takes it too.
      if (line.kind == ScriptLine::Kind::kView && hooks_.file_line) {
        hooks_.file_line(line);
      } else {
        RunInstrumentLine(line);
      }
      unchanged();
      return false;
  }
  return false;
}

// The first key of a line comes when the line runs; each one after it once the
// program has taken the one before and the pace has passed.
bool ScriptPlayer::GiveKey(Clock::time_point now) {
  if (key_ > 0 && (!KeyboardEmpty() || now - last_input_ < pace_)) return false;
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
      pace_ > Clock::duration::zero()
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
    if (hooks_.caption) hooks_.caption("");
  }
  if (hooks_.ended) hooks_.ended(by_user);
}

}  // namespace platform
