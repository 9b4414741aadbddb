// The headless host: no window and no sound. A script drives the program, and
// time is the program's own: polls and delays advance a clock, so a run is as
// fast as the machine and gives the same pixels every time.
//
// A script line runs once the program has taken every earlier key and click and
// has settled: it has polled for input, again and again over at least 20 ms of
// program time, with nothing drawn and no stop check of a drawing in between.
// A wait line needs only the earlier keys and clicks taken, so that a wait can
// begin while a drawing runs; the line after it runs once the wait's time has
// passed, whatever the program is doing.
//
// An open line asks the program for an arrangement, which its main screen takes
// when it next waits; the line after runs once it has been taken. A program
// that settles with the request not taken waits in a menu or dialog, for a key
// the script has not given: the run ends there, as the script is wrong.
#include <cstdint>
#include <iostream>
#include <utility>

#include "files/arrangement_link.h"
#include "host/instrument_link.h"
#include "host/run.h"
#include "host/script_player.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace platform {
namespace {

constexpr std::uint64_t kPollCostUs = 100;  // program time one poll stands for
// Work between two waits polls a few times without drawing; a wait loop polls on
// and on (some loops pause between polls, so time counts as well as polls).
constexpr int kQuietPollsToSettle = 5;
constexpr std::uint64_t kQuietSpanToSettleUs = 20'000;
constexpr std::uint64_t kSettleTimeoutUs = 60'000'000;

class HeadlessHost final : public Host {
 public:
  HeadlessHost(Script& script, const HeadlessHooks& hooks) : script_(script), hooks_(hooks) {
    has_next_ = script_.Next(next_);
  }

  void Poll(bool working) override {
    now_us_ += kPollCostUs;
    NoteQuiet(!working);
    RunDueLines();
  }
  void WaitForInput() override { Poll(false); }
  void Delay(unsigned milliseconds) override {
    now_us_ += std::uint64_t{milliseconds} * 1000;
    RunDueLines();
  }
  void Sound(unsigned) override {}
  void NoSound() override {}
  void PointerMovedByProgram(int, int) override {}
  void ScreenChanged() override {}

 private:
  static bool InputTaken() { return KeyboardEmpty() && !TheMouse().release_after_read; }

  void NoteQuiet(bool idle_poll) {
    const auto writes = TheMachine().screen.writes;
    const bool quiet = idle_poll && writes == last_writes_ && InputTaken();
    last_writes_ = writes;
    if (!quiet) {
      quiet_polls_ = 0;
    } else if (quiet_polls_++ == 0) {
      quiet_since_us_ = now_us_;
    }
  }

  bool Settled() const {
    return quiet_polls_ >= kQuietPollsToSettle && now_us_ - quiet_since_us_ >= kQuietSpanToSettleUs;
  }

  void RunDueLines() {
    if (in_service_) return;  // a shot or hook must not run lines of its own
    in_service_ = true;
    while (LineIsDue()) RunLine();
    in_service_ = false;
  }

  bool LineIsDue() {
    if (waiting_) return now_us_ >= wait_until_us_;
    if (has_next_ && next_.kind == ScriptLine::Kind::kWait && InputTaken() &&
        !ArrangementRequested()) {
      return true;
    }
    if (Settled()) {
      if (ArrangementRequested()) {
        OpenInAMenu(open_line_);
      }
      if (hooks_.on_settled) hooks_.on_settled();
      return true;
    }
    if (now_us_ - last_line_us_ >= kSettleTimeoutUs) {
      std::cerr << "fieldlab: warning: the program did not settle within 60 s of program time"
                << (has_next_ ? "; going on with script line " + std::to_string(next_.number)
                              : std::string{})
                << "\n";
      return true;
    }
    return false;
  }

  void RunLine() {
    waiting_ = false;
    const int quiet_before = quiet_polls_;
    const std::uint64_t quiet_since_before = quiet_since_us_;
    quiet_polls_ = 0;
    // Lines that change nothing (a picture, a file, a caption) leave the
    // program as settled as it was.
    const auto unchanged = [&] {
      quiet_polls_ = quiet_before;
      quiet_since_us_ = quiet_since_before;
    };
    last_line_us_ = now_us_;
    if (!has_next_) Halt(3);
    const ScriptLine line = std::move(next_);
    has_next_ = script_.Next(next_);
    switch (line.kind) {
      case ScriptLine::Kind::kKey:
      case ScriptLine::Kind::kType:
        line.ForEachKey(PushKeyCode);
        break;
      case ScriptLine::Kind::kMove:
        HostMovePointer(line.x, line.y);
        break;
      case ScriptLine::Kind::kClick:
        HostMovePointer(line.x, line.y);
        HostClick();
        break;
      case ScriptLine::Kind::kPress:
        HostSetButtons(true, false);
        break;
      case ScriptLine::Kind::kRelease:
        HostSetButtons(false, false);
        break;
      case ScriptLine::Kind::kWait:
        waiting_ = true;
        wait_until_us_ = now_us_ + std::uint64_t{line.milliseconds} * 1000;
        break;
      case ScriptLine::Kind::kShot:
        if (hooks_.on_shot) {
          hooks_.on_shot(line.file);
        } else {
          RunShotLine(line);
        }
        unchanged();
        break;
      case ScriptLine::Kind::kOpen:
        RunOpenLine(line);
        open_line_ = line.number;
        break;
      case ScriptLine::Kind::kSave:
        RunSaveLine(line);
        unchanged();
        break;
      case ScriptLine::Kind::kSay:
        // No caption to show: it is said where the run's messages go.
        std::cerr << "fieldlab: say:" << (line.text.empty() ? "" : " ") << line.text << "\n";
        unchanged();
        break;
      case ScriptLine::Kind::kMeasure:
      case ScriptLine::Kind::kProbe:
      case ScriptLine::Kind::kShow:
      case ScriptLine::Kind::kHide:
      case ScriptLine::Kind::kView:
        RunInstrumentLine(line);
        unchanged();
        break;
    }
  }

  Script& script_;
  const HeadlessHooks& hooks_;
  ScriptLine next_;  // the line to run next, if has_next_
  bool has_next_ = false;
  std::uint64_t now_us_ = 0;
  std::uint64_t last_line_us_ = 0;
  std::uint64_t wait_until_us_ = 0;
  bool waiting_ = false;
  bool in_service_ = false;
  int open_line_ = 0;  // the open line whose request is not taken yet
  std::uint64_t last_writes_ = 0;
  int quiet_polls_ = 0;
  std::uint64_t quiet_since_us_ = 0;
};

}  // namespace

int RunHeadless(const Options& options, Script& script, ProgramMain program,
                const HeadlessHooks& hooks) {
  HeadlessHost host(script, hooks);
  return RunOnMachine(options, host, program);
}

}  // namespace platform
