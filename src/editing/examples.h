// SPDX-License-Identifier: MIT
// The four ready-made charge configurations.
#pragma once

#include "field/charges.h"

enum class Example { kDipole, kHydrogenChloride, kFourCharges, kCapacitor };

// The examples' panel: a chosen example replaces the charges, and the drawing
// area is cleared in any case.
void ShowExamples();

// Appends the example's charges to list, placed around the drawing area's
// centre (centre_x, centre_y) in the order the panel builds them.
void BuildExample(Example example, int centre_x, int centre_y, Charge*& list);
