// SPDX-License-Identifier: MIT
// The headless host: no window and no sound. A script drives the program, and
// time is the program's own: polls and delays advance a clock, so a run is as
// fast as the machine and gives the same pixels every time. The script's lines
// run as script_player.h schedules them, unpaced, on that clock.
//
// An open line asks the program for an arrangement, which its main screen takes
// when it next waits; the line after runs once it has been taken. A program
// that settles with the request not taken waits in a menu or dialog, for a key
// the script has not given: the run ends there, as the script is wrong.
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "files/arrangement_link.h"
#include "files/printable.h"
#include "host/run.h"
#include "host/script_player.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace platform {
namespace {

constexpr std::uint64_t kPollCostUs = 100;  // program time one poll stands for

class HeadlessHost final : public Host {
 public:
  HeadlessHost(Script& script, const HeadlessHooks& hooks)
      : player_(script, std::nullopt, PlayerHooks(hooks)) {}

  void Poll(bool working) override {
    now_ += std::chrono::microseconds(kPollCostUs);
    player_.Step(now_, working ? ScriptPlayer::Look::kWorkingPoll : ScriptPlayer::Look::kIdlePoll);
  }
  void WaitForInput() override { Poll(false); }
  void Delay(unsigned milliseconds) override {
    now_ += std::chrono::milliseconds(milliseconds);
    player_.Step(now_, ScriptPlayer::Look::kDelay);
  }
  void Sound(unsigned) override {}
  void NoSound() override {}
  void PointerMovedByProgram(int, int) override {}
  void ScreenChanged() override {}

 private:
  static ScriptPlayer::Hooks PlayerHooks(const HeadlessHooks& hooks) {
    return {
        // No caption to show: it is said where the run's messages go, which may
        // be a terminal that the script must not work.
        .caption =
            [](const std::string& text) {
              std::cerr << "fieldlab: say:" << (text.empty() ? "" : " ") << Printable(text) << "\n";
            },
        .file_line =
            [on_shot = hooks.on_shot](const ScriptLine& line) {
              if (line.kind == ScriptLine::Kind::kOpen) {
                RunOpenLine(line);
              } else if (line.kind == ScriptLine::Kind::kShot && on_shot) {
                on_shot(line.file);
              } else if (line.kind == ScriptLine::Kind::kView) {
                RunInstrumentLineOrEnd(line);
              } else {
                RunWriteLine(line);
              }
            },
        // The script ran out while the program still runs.
        .ended = [](bool) { Halt(3); },
        .settled = hooks.on_settled,
        .restart = {},
    };
  }

  ScriptPlayer player_;
  ScriptPlayer::Clock::time_point now_{};
};

}  // namespace

int RunHeadless(const Options& options, Script& script, ProgramMain program,
                const HeadlessHooks& hooks) {
  HeadlessHost host(script, hooks);
  return RunOnMachine(options, host, program);
}

}  // namespace platform
