// The single equipotential through a point.
#pragma once

#include <cstdint>

#include "field/charges.h"

void DrawEquipotentialThrough(Charge* list, std::int16_t x, std::int16_t y);
