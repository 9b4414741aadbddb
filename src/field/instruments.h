// SPDX-License-Identifier: MIT
// What the instruments over the picture read from the charges: the potential
// and the field at a point in the readouts' units, and a grid of arrows over
// the drawing area. Every value comes from PotentialAt and FieldAt, the
// arithmetic the potential readout and the field lines use.
#pragma once

#include <optional>
#include <vector>

#include "field/charges.h"

// |qe| / (4 pi e0) is 1.44E-9 V m and a pixel stands for 1E-12 m: a charge of
// one |qe| one pixel away makes 1440 V, and a field of 1.44E15 V/m. (14.4
// would be the factor for distances counted in 1E-10 m, a hundred times too
// small.) The potential readout shows volts by the same factor.
constexpr long double kVoltsPerChargeOverPixels = 1440.0L;
constexpr long double kVoltsPerMetrePerChargeOverPixelsSquared = 1.44E15L;
constexpr double kMetresPerPixel = 1E-12;

// The instruments at a pixel (x right, y down the screen). Nothing where a
// value has no meaning: the potential and field on a charge's centre, the
// direction where the field vanishes.
struct ProbeReading {
  std::optional<double> volts;
  std::optional<double> field;  // the field's strength in V/m
  // Degrees counter-clockwise from the direction of increasing x, up the
  // screen positive, from 0 up to 360.
  std::optional<double> angle;
};
ProbeReading ReadProbe(const Charge* list, int x, int y);

// An arrow of the field's grid, at a pixel of the drawing area.
struct FieldArrow {
  int x = 0, y = 0;
  double ux = 0, uy = 0;  // the field's direction, a unit vector in screen axes (y down)
  double field = 0;       // its strength in V/m
  double level = 0;       // 0 to 1: the strength on the logarithmic scale below
};

// The logarithmic scale of strengths: 0 at kWeakestField and below, 1 at
// kStrongestField and above (a charge of 15 at 10 pixels makes 2.2E14 V/m,
// one of 1 at 500 pixels 5.8E9 V/m).
constexpr double kWeakestField = 1E9;
constexpr double kStrongestField = 1E14;
double FieldLevel(double field);

constexpr int kArrowSpacing = 20;  // pixels of the picture between arrows
// How near a grid point may come to a charge's centre and keep its arrow: the
// drawn charge's radius and half the longest arrow.
constexpr int kArrowClearance = 4 + kArrowSpacing / 2;

// The grid over a drawing area of width x height pixels (columns 0 to
// width - 1): a point every kArrowSpacing pixels, the first half a spacing in,
// row by row from the top; none closer than kArrowClearance to a charge, nor
// where the field vanishes.
std::vector<FieldArrow> FieldArrowGrid(const Charge* list, int width, int height);
