// SPDX-License-Identifier: MIT
#include "host/instrument_link.h"

namespace platform {
namespace {
// Keeps one runner for the whole process and passes script lines to it; while none is set, a line
// gets an empty result.
InstrumentLineRunner runner = nullptr;
}  // namespace

void SetInstrumentLineRunner(InstrumentLineRunner r) {
  runner = r;
}

InstrumentLineResult RunInstrumentLine(const ScriptLine& line) {
  if (runner != nullptr) return runner(line);
  return {};
}

}  // namespace platform
