// SPDX-License-Identifier: MIT
// The script lines of the instruments over the picture (measure, probe, show,
// hide, view), which every host hands on here. The instruments compute with
// the program's charges, so the program's side sets the runner when it starts;
// until then the lines are passed over.
#pragma once

#include "host/script.h"

namespace platform {

using InstrumentLineRunner = void (*)(const ScriptLine& line);
void SetInstrumentLineRunner(InstrumentLineRunner runner);
void RunInstrumentLine(const ScriptLine& line);

}  // namespace platform
