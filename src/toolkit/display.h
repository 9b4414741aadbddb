// SPDX-License-Identifier: MIT
// Opening the display, the screen geometry every screen is laid out from, the
// colour mapping for two-colour displays, and the fatal exit.
#pragma once

#include <cstdint>
#include <string_view>

extern std::int16_t &GraphDriver, &GraphMode;
extern bool& ColourDisplay;
extern std::int16_t &MaxX, &MaxY;
extern std::int16_t &AreaCentreX, &AreaCentreY;  // centre of the drawing area

// The side panel takes the screen's last 100 columns; the drawing area the rest.
std::int16_t DrawingAreaRight();  // its last column
std::int16_t SidePanelLeft();     // its first column
// The column of the side panel's buttons and readout boxes.
std::int16_t SidePanelColumn();
// The last column a charge or a picked point takes: clicks further right are
// moved back to it (or, for a deletion, ignored).
std::int16_t LastPlaceColumn();
// A place worked out in int, as the drawing calls take it.
inline std::int16_t At(int v) {
  return static_cast<std::int16_t>(v);
}

// The buttons' sizes in pixels: square buttons, and text buttons 70 wide.
constexpr std::int16_t kSquareSize = 20, kTextButtonWidth = 70, kButtonHeight = 20;

// The rows of the side panel's three buttons.
constexpr std::int16_t kOperationsButtonY = 10, kDataButtonY = 35;
std::int16_t ExitButtonY();

void OpenDisplay();
[[noreturn]] void FatalGraphicsError(std::string_view name);
// colour on colour displays, mono_colour on two-colour ones.
int ColourFor(int colour, int mono_colour);
// The lit pixel of a two-colour display, as a mono_colour.
constexpr int kMonoLit = 1;
