// Potential and field of the charge list: the numerical core. The potential of
// a charge at distance r pixels is Value / r, its field Value / r^2; no
// physical constant enters here (the readouts scale the potential by 14.4).
#pragma once

#include <cstdint>

#include "field/charges.h"
#include "platform/real48.h"

Real48 PotentialOfCharge(const Charge& c, Real48 x, Real48 y);
// Sum over the list in order, the running sum rounded to Real48 after each addition.
Real48 PotentialAt(const Charge* list, std::int16_t x, std::int16_t y);
