// Opening the display, the screen geometry every screen is laid out from, the
// colour mapping for two-colour displays, and the fatal exit.
#pragma once

#include <cstdint>
#include <string_view>

extern std::int16_t GraphDriver, GraphMode;
extern bool ColourDisplay;
extern std::int16_t MaxX, MaxY;
extern std::int16_t AreaCentreX, AreaCentreY;  // centre of the drawing area

void OpenDisplay();
[[noreturn]] void FatalGraphicsError(std::string_view name);
// colour on colour displays, mono_colour on two-colour ones.
int ColourFor(int colour, int mono_colour);
