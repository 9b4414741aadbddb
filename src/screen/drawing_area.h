// SPDX-License-Identifier: MIT
// The drawing area on the left of the screen: clearing it, the charges drawn
// on it, and the small disc that shows the free charge in flight.
#pragma once

#include "field/charges.h"
#include "machine/heap.h"

// Blanks the drawing area and draws the charges again (when ChargesDefined).
void ClearDrawingArea();
// The pointer (or the keyboard crosshair) is over the drawing area.
bool PointerOverDrawingArea();

// Each charge as a disc in its colour (red positive, blue negative; lit on
// two-colour displays) with its sign in black.
void DrawCharges(const Charge* list);

// Draws the 7 x 7 disc, saves it into sprite and clears the screen again.
void MakeFreeChargeSprite(ImageBlock& sprite);
// Releases it with the size of the rectangle it was taken from.
void ReleaseFreeChargeSprite(ImageBlock& sprite);
