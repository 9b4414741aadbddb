// SPDX-License-Identifier: MIT
// The program's global state that the menus and dialogs share, and the
// starting values start-up gives it: references into the screen layer's
// state (state.h). The globals of the toolkit stay with the toolkit, in its
// state (toolkit/state.h), which only it writes:
//
//   MaxX, MaxY, GraphDriver, GraphMode, ColourDisplay,
//   AreaCentreX, AreaCentreY                          toolkit/display.h
//   MouseRegs, MousePresent, PointerX, PointerY,
//   LeftButton, RightButton, LastKey                  toolkit/mouse.h
//   PanelBackground, PanelBackgroundSize              toolkit/widgets.h
//   CrosshairBackground, CrosshairBackgroundSize      toolkit/crosshair.h
//   ShownX, ShownY, CoordinateTextX, CoordinateTextY,
//   PotentialText                                     screen/readouts.h
//   DrawingChoices (in shell/state.h)                 shell/drawing_menu.h
#pragma once

#include <cstdint>

#include "field/charges.h"
#include "field/launch.h"
#include "machine/heap.h"
#include "machine/real48.h"

// The fixed charges, in ascending order of magnitude as they were placed.
extern Charge*& ChargeList;
// The largest magnitude placed so far: the reference of the field-line counts.
extern Real48& MaxChargeMagnitude;
// The charge list holds charges worth drawing.
extern bool& ChargesDefined;

extern FreeChargeRecord& FreeCharge;
extern ImageBlock& FreeChargeSprite;  // made at start-up, released at shutdown

// The two drawing settings that trade speed against precision.
extern Real48& PrecisionPercent;  // 20 to 100: the single equipotential's step is 100 / it pixels
extern Real48& SpeedFactor;       // 1 to 5: the step of every field line in pixels

// The pointer shape the main loop last selected: 2 over the drawing area, 0 over the side panel.
extern std::uint8_t& PointerShape;

// The starting values of start-up: no charges (the list is emptied, not
// released), the settings and the free charge as a new run has them, the
// button up and the crosshair pointer shape (readouts.h resets the readouts).
void SetStartingValues();
