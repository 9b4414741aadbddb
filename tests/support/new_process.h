// The program's state as a new process has it, before start-up gives any of
// it a value: a test that runs the program more than once in one process
// starts each run like the first. Each layer's state is one value. Header-only, for the random
// session's tool too.
#pragma once

#include "field/charges.h"
#include "machine/heap.h"
#include "screen/globals.h"
#include "screen/state.h"
#include "shell/state.h"
#include "toolkit/state.h"

namespace testing_support {

// Whatever a run before left (charges, saved pictures) is released first.
inline void ResetToNewProcess() {
  ClearChargeList(ChargeList);
  platform::ReleaseAllBlocks();
  TheToolkit = ToolkitState{};
  TheScreen = ScreenState{};
  TheShell = ShellState{};
}

}  // namespace testing_support
