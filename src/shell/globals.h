// The program's global state, its start-up and its shutdown. Each subsystem
// declares the globals it owns in its own header; this header gathers them and
// holds the ones of the application shell.
//
//   MaxX, MaxY, GraphDriver, GraphMode, ColourDisplay,
//   AreaCentreX, AreaCentreY                          toolkit/display.h
//   MouseRegs, MousePresent, PointerX, PointerY,
//   LeftButton, RightButton, LastKey                  toolkit/mouse.h
//   PanelBackground, PanelBackgroundSize              toolkit/widgets.h
//   CrosshairBackground, CrosshairBackgroundSize      toolkit/crosshair.h
//   ChargeList, MaxChargeMagnitude, ChargesDefined    field/charges.h
//   FreeCharge, FreeChargeSprite                      field/launch.h
//   PrecisionPercent, SpeedFactor                     field/settings.h
#pragma once

#include <cstdint>
#include <string>

#include "field/charges.h"
#include "field/launch.h"
#include "field/settings.h"
#include "toolkit/crosshair.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/widgets.h"

// The pointer shape the main loop last selected: 2 over the drawing area, 0 over the side panel.
extern std::uint8_t PointerShape;
// The pointer position for which the coordinate readout was last brought up to date.
extern std::int16_t ShownX, ShownY;
// The texts now shown in the "X", "Y" and potential boxes (code page 437).
extern std::string CoordinateTextX, CoordinateTextY, PotentialText;

// The main routine: start-up, the main loop until the exit is confirmed, shutdown.
void RunFieldLab();
// Blanks the drawing area and draws the charges again.
void ClearDrawingArea();
