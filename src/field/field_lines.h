// SPDX-License-Identifier: MIT
// Field lines: all lines of every charge, or one line through a point.
#pragma once

#include <cstdint>

#include "field/charges.h"
#include "field/plotter.h"
#include "machine/extended.h"
#include "machine/real48.h"

// A line whose pixel is still within this many pixels, in x and in y, of its
// pixel this many steps earlier has run into a point where the field vanishes:
// it ends there instead of stepping on the spot for ever.
constexpr int kStallSteps = 100;
constexpr int kStallReachPixels = 2;

// One step of speed_factor pixels (the SpeedFactor setting) along the field
// (sense +1) or against it (sense -1). A point outside the area of a max_x by
// max_y screen sets stop and does not move; where the field vanishes the point
// does not move either.
void FieldLineStep(const Charge* list, Real48& x, Real48& y, bool& stop, int sense,
                   Real48 speed_factor, int max_x, int max_y);

// How many lines a charge of this value sends out next to the reference
// magnitude: in proportion, rounded to even, at least 2 and never odd.
int FieldLineCount(Real48 value, Real48 reference);

// The angle at which line i of a charge with n lines leaves it, counterclockwise
// on the screen: the middle of direction i, from an angular step of 2 pi / n
// held in single precision.
Extended StartAngle(int n, int i);
// The emulated Extended has the desktop's cosines and sines of the start angles
// (machine/extended.h) for the line counts a drawing gives: even, from 2 to this.
constexpr int kMaxTabulatedLines = 16;

// The lines of every charge of the list, in list order; a line that ends on a
// later charge takes one of that charge's own lines away. A waiting key ends
// the drawing after the current step and stays in the buffer. Every line steps
// speed_factor pixels at a time.
void DrawAllFieldLines(Charge* list, Real48 reference, Real48 speed_factor, Plotter& plotter);

// One line from the picked pixel, away from the charges whose potential
// dominates there.
void DrawFieldLineThrough(Charge* list, std::int16_t x, std::int16_t y, Real48 speed_factor,
                          Plotter& plotter);
