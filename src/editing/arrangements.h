// SPDX-License-Identifier: MIT
// Arrangements as the program holds them: the fixed charges, the two drawing
// settings and the free charge, taken from the screen for saving and put on it
// when one is opened.
#pragma once

#include "files/arrangement.h"

// The arrangement on the screen, with its charges in the order that places
// them into this very list again.
platform::Arrangement CurrentArrangement();

// Replaces the charges as choosing an example does: the old ones released, the
// new ones placed in their order as the fixed-charge dialog places them (so
// the list is ordered by magnitude), the lines' reference set, and the drawing
// area cleared with the charges drawn. The settings and the free charge change
// only where the arrangement gives them. An arrangement without charges leaves
// none defined, as at start-up.
void OpenArrangement(const platform::Arrangement& arrangement);

// Opens the arrangement a host asked for, if there is one (the main screen,
// waiting for input, calls it).
void OpenRequestedArrangement();
