// SPDX-License-Identifier: MIT
#include "host/run.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "files/arrangement_link.h"
#include "files/printable.h"
#include "files/whole_file.h"
#include "host/state.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace platform {
namespace {
void (*program_reset)() = nullptr;
}  // namespace

void SetProgramReset(void (*reset)()) {
  program_reset = reset;
}

void ResetProgram() {
  if (program_reset != nullptr) program_reset();
  // The instruments too: a script's show, hide and probe lines find them as
  // they were when it first ran.
  TheHostState() = HostState{};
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
  SetHost(nullptr);
  DropArrangementRequest();
  return status;
}

bool LoadScript(const std::string& file, Script& script, bool mouse) {
  std::string error;
  bool parsed = false;
  const std::string name = file.empty() ? "from standard input" : Printable(file);
  if (file.empty()) {
    parsed = script.Load(std::cin, error, mouse);
  } else {
    // A pipe, a device or a folder is no script: it could hold the program for ever.
    std::string text;
    bool too_large = false;
    if (const auto reason = ReadRegularFile(file, Script::kMaxBytes, text, too_large)) {
      std::cerr << "fieldlab: cannot read the script " << name << ": " << *reason << "\n";
      return false;
    }
    if (too_large) {
      std::cerr << "fieldlab: cannot read the script " << name << ": larger than "
                << Script::kMaxBytes << " bytes\n";
      return false;
    }
    parsed = script.Load(text, error, mouse);
  }
  if (!parsed && script.TooLarge()) {
    std::cerr << "fieldlab: cannot read the script " << name << ": " << error << "\n";
    return false;
  }
  if (!parsed) std::cerr << error << "\n";
  return parsed;
}

namespace {

// Standard output that cannot take the text (a full disk, a closed pipe) is a
// failure, with the status of any other file that cannot be written.
int WriteOut(const std::string& text, const char* what) {
  std::cout << text << std::flush;
  if (std::cout) return 0;
  const int reason = errno;
  std::cerr << "fieldlab: cannot write " << what << ": "
            << (reason != 0 ? std::strerror(reason) : "write error") << "\n";
  return 4;
}

}  // namespace

int RunProgram(int argc, char** argv, ProgramMain program, WindowRunner run_window) {
  SetFileSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  switch (ParseOptions(args, options, error)) {
    case OptionsOutcome::kHelp:
      return WriteOut(UsageText(), "the help");
    case OptionsOutcome::kVersion:
      return WriteOut(VersionText(), "the version");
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
  if (arrangement) RequestArrangement(std::move(*arrangement));
  return RunHeadless(options, script, program);
}

}  // namespace platform
