// The program's state as a new process has it, before start-up gives any of
// it a value: a test that runs the program more than once in one process
// starts each run like the first, as a lesson played again in the window does
// (ResetFieldLab). Header-only, for the random session's tool too.
#pragma once

#include "shell/main_routine.h"

namespace testing_support {

// Whatever a run before left (charges, saved pictures) is released first.
inline void ResetToNewProcess() {
  ResetFieldLab();
}

}  // namespace testing_support
