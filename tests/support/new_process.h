// The program's state as a new process has it, before start-up gives any of
// it a value: a test that runs the program more than once in one process
// starts each run like the first. Each layer's state is one value. Header-only, for the random
// session's tool too.
#pragma once

#include "field/charges.h"
#include "files/state.h"
#include "machine/state.h"
#include "screen/globals.h"
#include "screen/state.h"
#include "shell/state.h"
#include "toolkit/state.h"

namespace testing_support {

// The charges' saved pictures are released first, while the heap still holds
// them; a new machine state frees whatever other blocks a run left.
inline void ResetToNewProcess() {
  ClearChargeList(ChargeList);
  platform::TheMachineState() = platform::MachineState{};
  platform::TheFilesState() = platform::FilesState{};
  TheToolkit = ToolkitState{};
  TheScreen = ScreenState{};
  TheShell = ShellState{};
}

}  // namespace testing_support
