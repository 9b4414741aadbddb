// SPDX-License-Identifier: MIT
// The single equipotential through a point.
#pragma once

#include <cstdint>

#include "field/charges.h"
#include "field/plotter.h"
#include "machine/real48.h"

// The line is traced within these pixels, whatever the display.
constexpr int kTracingAreaMaxX = 529;
constexpr int kTracingAreaMaxY = 479;
// Every this many steps both ends are pulled back onto the starting potential.
constexpr int kCorrectionSteps = 50;

// One step of 100 / precision_percent pixels (the PrecisionPercent setting) at
// right angles to the field: a quarter turn counterclockwise on the screen for
// sense +1, clockwise for -1. Where the field vanishes the point stays.
void EquipotentialStep(const Charge* list, double& x, double& y, int sense,
                       Real48 precision_percent);

// Traces the line both ways from the pixel until the ends meet, both have left
// the tracing area or a key is waiting (the key stays in the buffer). Nothing
// is drawn when the pixel lies within reach of a charge, which gets a mark.
void DrawEquipotentialThrough(Charge* list, std::int16_t x, std::int16_t y,
                              Real48 precision_percent, Plotter& plotter);
