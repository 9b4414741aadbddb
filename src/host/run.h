// SPDX-License-Identifier: MIT
// Starting the program on a host: the command line, the machine it finds, and
// the exit status it ends with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/script.h"
#include "machine/host.h"

namespace platform {

using ProgramMain = void (*)();  // returns when the program ends with status 0

// What puts the program's own state back as a new process has it, so that it
// may run again (a lesson played again from its start); none by default.
// ResetProgram puts the host layer's state (state.h) back too.
void SetProgramReset(void (*reset)());
void ResetProgram();

using WindowRunner = int (*)(const Options& options, ProgramMain program);

// Parses the command line and runs the program in the host it asks for: headless
// here, or in a window through run_window.
int RunProgram(int argc, char** argv, ProgramMain program, WindowRunner run_window);

// Sets up the machine for the options, runs the program on the host and
// returns its exit status. A host that cannot show the screen says why in
// display_failure: the display driver is then refused at start-up.
int RunOnMachine(const Options& options, Host& host, ProgramMain program,
                 const std::string& display_failure = {});

struct HeadlessHooks {
  // Called each time the program has settled, waiting for input, before the next line runs.
  std::function<void()> on_settled;
  // When set, a shot line calls this with its file name instead of writing the file.
  std::function<void(const std::string& file)> on_shot;
};

// Reads and checks the script in file (standard input when empty); false, having
// said why on standard error, when it cannot be read or holds a bad line (a
// line that works the mouse, for a run without one).
bool LoadScript(const std::string& file, Script& script, bool mouse);

// Runs the program through the script's lines, from its next one on.
int RunHeadless(const Options& options, Script& script, ProgramMain program,
                const HeadlessHooks& hooks = {});
// The window host (a library of its own, so that the platform does not need SDL2;
// with SDL2 it loads the window's module, window_module.h). With a script file
// in the options, it plays the script (script_player.h), checked before
// anything is shown.
int RunWindow(const Options& options, ProgramMain program);

}  // namespace platform
