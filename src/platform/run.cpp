/*
 * Carries one start from the command line to an exit status. RunProgram reads the options, then
 * the arrangement file, then for a headless run the script, and returns 2 before a runner starts
 * if one of them is bad. RunOnMachine is the stage a host is run on: it resets the shared machine
 * state, attaches the host, runs the program and turns a thrown ProgramExit into the status.
 */
#include "platform/run.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "platform/arrangement_link.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace platform {
namespace {
// Null until SetProgramReset is called, and ResetProgram then does nothing.
void (*program_reset)() = nullptr;
}  // namespace

void SetProgramReset(void (*reset)()) {
  program_reset = reset;
}

void ResetProgram() {
  if (program_reset != nullptr) program_reset();
}

int RunOnMachine(const Options& options, Host& host, ProgramMain program,
                 const std::string& display_failure) {
  ResetMachine(*options.card, options.mouse);
  TheMachine().palette = options.palette;
  TheMachine().display_failure = display_failure;
  ResetMouseDriver();
  ClearKeyboard();
  SetHost(&host);
  int status = 0;
  try {
    program();
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  NoSound();
  // The host belongs to the caller and may be gone soon after the return, as a local of RunWindow
  // is, so no pointer to it may stay behind. Sound is stopped first, while the host is still
  // attached.
  SetHost(nullptr);
  DropArrangementRequest();
  return status;
}

bool LoadScript(const std::string& file, Script& script, bool mouse) {
  std::string error;
  bool parsed = false;
  if (file.empty()) {
    parsed = script.Load(std::cin, error, mouse);
  } else {
    std::ifstream in(file, std::ios::binary);
    if (in) parsed = script.Load(in, error, mouse);
    // A folder opens like a file, but reading it fails: it is no empty script.
    if (!in.is_open() || in.bad()) {
      std::cerr << "fieldlab: cannot read the script '" << file << "'\n";
      return false;
    }
  }
  if (!parsed) std::cerr << error << "\n";
  return parsed;
}

int RunProgram(int argc, char** argv, ProgramMain program, WindowRunner run_window) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  switch (ParseOptions(args, options, error)) {
    case OptionsOutcome::kHelp:
      std::cout << UsageText();
      return 0;
    case OptionsOutcome::kVersion:
      std::cout << VersionText();
      return 0;
    case OptionsOutcome::kError:
      std::cerr << "fieldlab: " << error << "\n" << UsageText();
      return 2;
    case OptionsOutcome::kRun:
      break;
  }
  std::optional<Arrangement> arrangement;
  if (!options.open_file.empty()) {
    // Checked against the display asked for, before any window opens.
    const DisplayCard& card = *options.card;
    if (!ReadArrangementFile(options.open_file, LimitsForScreen(card.width, card.height),
                             arrangement.emplace(), error)) {
      std::cerr << "fieldlab: " << error << "\n";
      return 2;
    }
  }
  if (!options.headless) {
    if (arrangement) RequestArrangement(std::move(*arrangement));
    return run_window(options, program);
  }

  Script script;
  if (!LoadScript(options.script_file, script, options.mouse)) return 2;
  // Requested only once the script has parsed, so that leaving with status 2 keeps no request
  // pending.
  if (arrangement) RequestArrangement(std::move(*arrangement));
  return RunHeadless(options, script, program);
}

}  // namespace platform
