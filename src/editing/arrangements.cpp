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

namespace {

constexpr long double kMinMass = 1, kMaxMass = 300;  // electron masses, as the dialog allows

// The decimals a mass in electron masses needs to be written and read back
// (as a file's or the dialog's number is read), or more than any need.
int DecimalsOf(Real48 m) {
  constexpr int kMostDecimals = 13;
  long double scale = 1;
  for (int decimals = 0; decimals < kMostDecimals; ++decimals, scale *= 10) {
    if (Real48(std::round(static_cast<long double>(m) * scale) / scale) == m) return decimals;
  }
  return kMostDecimals;
}

// The number of electron masses that the dialog turns into this mass again (it
// stores their product, rounded), within the dialog's range where one is.
// Neighbouring numbers can give the same product: the one written with the
// fewest decimals is the one a file or the dialog gave, so 1.8 stays 1.8 and
// 7 stays 7 rather than a neighbour a unit in the last place away.
Real48 ElectronMasses(Real48 mass) {
  const Real48 quotient = static_cast<Extended>(mass) / kElectronMass;
  if (quotient == 0) return quotient;
  const long double step =
      std::ldexp(1.0L, std::ilogb(static_cast<long double>(quotient)) - Real48::kFractionBits);
  std::optional<Real48> best;
  for (const int k : {0, -1, 1, -2, 2}) {
    const Real48 m = quotient + k * step;
    if (m >= kMinMass && m <= kMaxMass &&
        Real48(static_cast<Extended>(m) * kElectronMass) == mass &&
        (!best || DecimalsOf(m) < DecimalsOf(*best))) {
      best = m;
    }
  }
  return best.value_or(quotient);
}

}  // namespace

Real48 MassInElectronMasses() {
  return ElectronMasses(FreeCharge.Mass);
}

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
