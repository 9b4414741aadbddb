// SPDX-License-Identifier: MIT
// The instruments over the picture as the hosts keep them: the field's arrows
// and the two probes, each off until asked for, and what they show of the
// charges on the screen. They read the program's charges and write nothing to
// its screen; script lines reach them through instrument_link.h, whose runner
// main sets.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/instrument_drawing.h"
#include "host/instrument_link.h"
#include "host/script.h"

namespace platform {

struct InstrumentSettings {
  bool vectors = false, probes = false;
  std::optional<std::pair<int, int>> probe[2];  // A and B, at screen pixels
  int next_probe = 0;                           // the one the next placing moves
};
// Part of the host layer's state (state.h).
InstrumentSettings& Instruments();

// Places the next probe (A, then B, then A again) at the screen pixel.
void PlaceProbe(int x, int y);

// A press of the user's (with Shift held, or of the right button, or a tap in
// the page's probe mode) at the screen pixel (x, y) while the probes are shown places the
// nearer probe; true when it did, and the press is not the program's.
bool PlaceProbeByPress(int x, int y);
// F3, F4: the arrows, the probes on or off.
void ToggleVectors();
void ToggleProbes();

// The arrows and probes shown, and the probes' panel, for the charges on the screen.
InstrumentOverlay CurrentOverlay();

// A measure, probe, show, hide or view line: a measure's reading, printed on
// standard output too, or why a view could not be written, which the host
// says and takes as it takes a shot that could not be.
InstrumentLineResult RunInstrumentScriptLine(const ScriptLine& line);

}  // namespace platform
