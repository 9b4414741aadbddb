// Field lines: all lines of every charge, or one line through a point.
#pragma once

#include <cstdint>

#include "field/charges.h"

void DrawAllFieldLines(Charge* list, Real48 reference);
void DrawFieldLineThrough(Charge* list, std::int16_t x, std::int16_t y);
