// SPDX-License-Identifier: MIT
#include "editing/arrangements.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "editing/free_charge.h"
#include "field/charges.h"
#include "files/arrangement_link.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "toolkit/display.h"

platform::Arrangement CurrentArrangement() {
  platform::Arrangement a;
  for (const Charge* c = ChargeList; c != nullptr; c = c->Next) {
    a.charges.push_back({static_cast<int>(std::lround(c->Value)), c->X, MaxY - c->Y});
  }
  // Placing keeps the list in ascending order of magnitude, and the examples'
  // lists are in that order too. Placed from the last to the first, each charge
  // goes ahead of all those placed before it, which builds this list again.
  std::reverse(a.charges.begin(), a.charges.end());
  a.lines_reference = static_cast<int>(std::lround(MaxChargeMagnitude));
  a.precision = PrecisionPercent;
  a.speed = SpeedFactor;
  a.free_charge = platform::ArrangedFreeCharge{FreeCharge.Value, FreeCharge.VX, -FreeCharge.VY,
                                               MassInElectronMasses()};
  return a;
}

void OpenArrangement(const platform::Arrangement& a) {
  ClearChargeList(ChargeList);
  for (const platform::ArrangedCharge& c : a.charges) {
    LinkChargeByMagnitude(ChargeList, NewCharge(c.value, static_cast<std::int16_t>(c.x),
                                                static_cast<std::int16_t>(MaxY - c.y)));
  }
  MaxChargeMagnitude = a.lines_reference;
  ChargesDefined = !a.charges.empty();
  if (a.precision) PrecisionPercent = *a.precision;
  if (a.speed) SpeedFactor = *a.speed;
  if (const auto& f = a.free_charge) {
    FreeCharge.Value = f->charge;
    FreeCharge.VX = f->vx;
    FreeCharge.VY = -f->vy;
    FreeCharge.Mass = static_cast<Extended>(f->mass) * kElectronMass;
  }
  ClearDrawingArea();
}

void OpenRequestedArrangement() {
  if (const auto a = platform::TakeArrangementRequest()) OpenArrangement(*a);
}
