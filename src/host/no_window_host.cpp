// SPDX-License-Identifier: MIT
// Builds without SDL2 have no window: the display driver is refused at start-up.
#include "host/run.h"

namespace platform {

int RunWindow(const Options& options, ProgramMain program) {
  Script script;
  if (!options.script_file.empty() && !LoadScript(options.script_file, script, options.mouse))
    return 2;
  QuietHost host;
  return RunOnMachine(options, host, program, "no window in this build of fieldlab");
}

}  // namespace platform
