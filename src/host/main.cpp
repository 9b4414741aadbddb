// SPDX-License-Identifier: MIT
#include "host/instrument_link.h"
#include "host/instruments.h"
#include "host/run.h"
#include "shell/main_routine.h"

// Sets the reset routine and the instrument runner before RunProgram starts, so script lines find
// their runner from the outset.
int main(int argc, char** argv) {
  platform::SetProgramReset(&ResetFieldLab);
  platform::SetInstrumentLineRunner(&platform::RunInstrumentScriptLine);
  return platform::RunProgram(argc, argv, &RunFieldLab, &platform::RunWindow);
}
