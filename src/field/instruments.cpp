// SPDX-License-Identifier: MIT
#include "field/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "field/evaluation.h"

namespace {

// Compares whole pixels, so just a charge's exact centre counts.
bool OnACharge(const Charge* list, int x, int y) {
  for (const Charge* c = list; c != nullptr; c = c->Next) {
    if (c->X == x && c->Y == y) return true;
  }
  return false;
}

// The field at a pixel in screen axes, V/m, as the field lines compute it.
void FieldVoltsPerMetre(const Charge* list, int x, int y, double& ex, double& ey) {
  const FieldVector<Real48> f = FieldAt<Real48>(list, Extended(x), Extended(y));
  ex = static_cast<double>(static_cast<long double>(f.Ex) *
                           kVoltsPerMetrePerChargeOverPixelsSquared);
  ey = static_cast<double>(static_cast<long double>(f.Ey) *
                           kVoltsPerMetrePerChargeOverPixelsSquared);
}

}  // namespace

ProbeReading ReadProbe(const Charge* list, int x, int y) {
  ProbeReading r;
  // On a centre all three values stay empty. Without this test the sums would skip the charge at
  // distance 0 and report the field of the others alone.
  if (OnACharge(list, x, y)) return r;
  // PotentialAt takes 16-bit pixels, so x and y must fit that range.
  const auto px = static_cast<std::int16_t>(x), py = static_cast<std::int16_t>(y);
  r.volts = static_cast<double>(static_cast<long double>(PotentialAt(list, px, py)) *
                                kVoltsPerChargeOverPixels);
  double ex = 0, ey = 0;
  FieldVoltsPerMetre(list, x, y, ex, ey);
  r.field = std::hypot(ex, ey);
  if (*r.field > 0) {
    // ey grows downwards, so it is negated: ex = 0, ey = -1 gives 90 degrees.
    double degrees = std::atan2(-ey, ex) * 180 / std::numbers::pi;
    if (degrees < 0) degrees += 360;
    // Adding 360 to a tiny negative angle can round to 360 itself, which folds to 0.
    if (degrees >= 360 || degrees == 0) degrees = 0;  // and never -0
    r.angle = degrees;
  }
  return r;
}

double FieldLevel(double field) {
  // Written negated so that a NaN also gives 0.
  if (!(field > kWeakestField)) return 0;
  // The scale spans five decades: 1E11 V/m lies two above the weakest, so its level is 2 / 5 =
  // 0.4.
  const double level =
      std::log10(field / kWeakestField) / std::log10(kStrongestField / kWeakestField);
  return std::min(level, 1.0);
}

std::vector<FieldArrow> FieldArrowGrid(const Charge* list, int width, int height) {
  std::vector<FieldArrow> arrows;
  constexpr int kClearanceSquared = kArrowClearance * kArrowClearance;
  for (int y = kArrowSpacing / 2; y < height; y += kArrowSpacing) {
    for (int x = kArrowSpacing / 2; x < width; x += kArrowSpacing) {
      bool covers = false;
      for (const Charge* c = list; c != nullptr && !covers; c = c->Next) {
        const long dx = x - c->X, dy = y - c->Y;
        // The clearance is 14 pixels, its square 196: offsets (10, 10) give 200 and keep the
        // arrow, (8, 11) give 185 and drop it.
        covers = dx * dx + dy * dy < kClearanceSquared;
      }
      if (covers) continue;
      double ex = 0, ey = 0;
      FieldVoltsPerMetre(list, x, y, ex, ey);
      const double field = std::hypot(ex, ey);
      // A zero field has no direction, and the divisions below would be 0 / 0.
      if (!(field > 0)) continue;
      arrows.push_back({x, y, ex / field, ey / field, field, FieldLevel(field)});
    }
  }
  return arrows;
}
