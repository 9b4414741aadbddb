// SPDX-License-Identifier: MIT
// The script lines of the instruments over the picture (measure, probe, show,
// hide, view), which every host hands on here. The instruments compute with
// the program's charges, so the program's side sets the runner when it starts;
// until then the lines are passed over.
#pragma once

#include <optional>
#include <string>

#include "host/script.h"

namespace platform {

// What a line leaves its host to show or decide.
struct InstrumentLineResult {
  std::string measured;                // a measure line's reading, as it printed it
  std::optional<std::string> failure;  // a view not written: "cannot write FILE: REASON"
};

using InstrumentLineRunner = InstrumentLineResult (*)(const ScriptLine& line);
void SetInstrumentLineRunner(InstrumentLineRunner runner);
InstrumentLineResult RunInstrumentLine(const ScriptLine& line);

}  // namespace platform
