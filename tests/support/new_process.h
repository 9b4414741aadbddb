// SPDX-License-Identifier: MIT
// The program's state as a new process has it, before start-up gives any of
// it a value: a test that runs the program more than once in one process
// starts each run like the first, as a lesson played again in the window does
// (ResetFieldLab). Header-only, for the random session's tool too.
#pragma once

#include "files/state.h"
#include "host/state.h"
#include "machine/state.h"
#include "shell/main_routine.h"

namespace testing_support {

// The program's layers first (their charges' saved pictures released while
// the heap still holds them), then the machine and the files' link, whose new
// state frees whatever other blocks a run left, and the hosts' instruments.
inline void ResetToNewProcess() {
  ResetFieldLab();
  platform::TheMachineState() = platform::MachineState{};
  platform::TheFilesState() = platform::FilesState{};
  platform::TheHostState() = platform::HostState{};
}

}  // namespace testing_support
