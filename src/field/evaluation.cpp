// SPDX-License-Identifier: MIT
#include "field/evaluation.h"

#include <cmath>
#include <type_traits>

#include "field/stored_values.h"

namespace {

const Extended kPi = kPiLongDouble;
constexpr int kDirectionSlots = 16;  // DirectionsUsed holds directions 0..15

// What a value of the sum is held in, rounded from the arithmetic.
template <typename Held>
Held Stored(Extended v) {
  return static_cast<Held>(v);
}
template <>
Real48 Stored<Real48>(Extended v) {
  return v;
}

Extended DistanceTo(const Charge& c, Real48 x, Real48 y) {
  const Extended dy = E(c.Y) - y, dx = E(c.X) - x;
  return Sqrt(dy * dy + dx * dx);
}

bool Marked(const Charge& c, int k) {
  return k >= 0 && k < kDirectionSlots && (c.DirectionsUsed >> k & 1U) != 0;
}

void Mark(Charge& c, int k) {
  if (k < 0 || k >= kDirectionSlots) return;  // outside the set: no effect
  c.DirectionsUsed = static_cast<std::uint16_t>(c.DirectionsUsed | (1U << k));
}

}  // namespace

Real48 PotentialOfCharge(const Charge& c, Real48 x, Real48 y) {
  const Real48 r = DistanceTo(c, x, y);
  // A point on the charge itself adds nothing, which also avoids a division by zero.
  if (E(r) == 0) return {};
  return E(c.Value) / r;
}

Real48 FieldOfCharge(const Charge& c, Real48 x, Real48 y) {
  const Real48 r = DistanceTo(c, x, y);
  if (E(r) == 0) return {};
  return E(c.Value) / r / r;
}

Real48 PotentialAt(const Charge* list, std::int16_t x, std::int16_t y) {
  Real48 sum;
  for (const Charge* c = list; c != nullptr; c = c->Next) {
    // PotentialOfCharge's operations, from offsets that are whole numbers.
    const Real48 r = StoredDistance(c->Y - y, c->X - x);
    if (E(r) == 0) continue;  // adds nothing
    sum = StoredSum(sum, StoredPotential(c->Value, r));
  }
  return sum;
}

namespace {

// x - whole, as Extended gives it, when the doubles' difference is exact.
bool ExactDifference(double x, double whole, double& difference) {
  const double d = x - whole, dd = d - x;
  difference = d;
  return (x - (d - dd)) + (-whole - dd) == 0;
}

// One charge's share of the field at a point held exactly as a Real48, the
// same as FieldAt's operations give it, by the stored chains' short ways.
// False, with nothing added, where the point's offsets are not doubles.
bool AddShareOfCharge(const Charge& c, double x, double y, Real48& ex, Real48& ey) {
  double full_dx = 0, full_dy = 0;
  if (!ExactDifference(x, c.X, full_dx) || !ExactDifference(y, c.Y, full_dy)) return false;
  const Real48 dx = Extended(full_dx), dy = Extended(full_dy);
  const Real48 r = StoredDistance(E(dx).Hi(), E(dy).Hi());
  if (E(r) == 0) return true;
  const double inverse_r = 1 / E(r).Hi();
  Real48 e;
  if (E(dx).Hi() == full_dx && E(dy).Hi() == full_dy) {
    e = StoredQuotient(c.Value, r, inverse_r);
  } else {
    const Real48 distance = StoredDistance(full_dx, full_dy);
    if (E(distance) != 0) e = StoredQuotient(c.Value, distance, 1 / E(distance).Hi());
  }
  ex = StoredShareSum(ex, dx, r, inverse_r, e);
  ey = StoredShareSum(ey, dy, r, inverse_r, e);
  return true;
}

}  // namespace

template <typename Held>
FieldVector<Held> FieldAt(const Charge* list, Extended x, Extended y) {
  Held ex{}, ey{};
  const Real48 px = x, py = y;
  // FieldOfCharge's distance is that of the point stored as a Real48, from
  // offsets not rounded. Where storing the point rounds nothing, those are
  // these offsets (a correctly rounded sum depends on neither order nor sign),
  // and where storing the offsets rounds nothing either, its distance is this r.
  const bool point_exact = E(px) == x && E(py) == y;
  for (const Charge* c = list; c != nullptr; c = c->Next) {
    if constexpr (std::is_same_v<Held, Real48>) {
      if (point_exact && AddShareOfCharge(*c, x.Hi(), y.Hi(), ex, ey)) continue;
    }
    const Extended full_dx = x - c->X, full_dy = y - c->Y;
    const Held dx = Stored<Held>(full_dx), dy = Stored<Held>(full_dy);
    const Held r = Stored<Held>(Sqrt(E(dx) * E(dx) + E(dy) * E(dy)));
    if (E(r) == 0) continue;
    const double inverse_r = 1 / E(r).Hi();  // four quotients by r below, and two by distance
    Real48 e;
    if (!point_exact) {
      e = FieldOfCharge(*c, px, py);
    } else if (std::is_same_v<Held, Real48> && E(dx) == full_dx && E(dy) == full_dy) {
      e = DivideByInverse(DivideByInverse(E(c->Value), E(r), inverse_r), E(r), inverse_r);
    } else {
      const Real48 distance = Sqrt(full_dy * full_dy + full_dx * full_dx);
      if (E(distance) != 0) e = E(c->Value) / distance / distance;
    }
    ex = Stored<Held>(E(ex) + DivideByInverse(E(dx), E(r), inverse_r) * E(e));
    ey = Stored<Held>(E(ey) + DivideByInverse(E(dy), E(r), inverse_r) * E(e));
  }
  return {ex, ey};
}

template FieldVector<Real48> FieldAt<Real48>(const Charge*, Extended, Extended);
template FieldVector<double> FieldAt<double>(const Charge*, Extended, Extended);

bool OutsideArea(Real48 x, Real48 y, int max_x, int max_y) {
  return E(x) < 0 || E(x) > max_x - 100 || E(y) < 0 || E(y) > max_y;
}

Charge* ChargeReached(Charge* list, std::int16_t x, std::int16_t y) {
  // The distance of two pixels, stored as a Real48, is below the radius
  // exactly when the square of the distance is: the offsets and their squares'
  // sum are whole numbers held exactly, and rounding the square root to a
  // nearby representable value never crosses the whole number 8.
  constexpr int kRadiusSquared = kCaptureRadiusPixels * kCaptureRadiusPixels;
  for (Charge* c = list; c != nullptr; c = c->Next) {
    const std::int64_t dx = x - c->X, dy = c->Y - y;
    if (dx * dx + dy * dy < kRadiusSquared && !c->Drawing) return c;
  }
  return nullptr;
}

int ArrivalDirection(const Charge& c, std::int16_t x, std::int16_t y) {
  const Real48 dx = E(x - c.X), dy = E(c.Y - y);
  const Extended n = c.LineCount;
  // Straight above or below, dy / dx would divide by zero, so the quarter turns are given
  // directly.
  if (E(dx) == 0) return static_cast<int>(E(dy) > 0 ? Trunc(n / 4) : Trunc(n * 0.75));
  const Extended a = Atan(Abs(E(dy) / E(dx)));
  Extended turn;  // the angle of the point, in the same units as a
  if (E(dx) > 0 && E(dy) == 0) {
    return 0;
  } else if (E(dx) > 0 && E(dy) > 0) {
    turn = a;
  } else if (E(dx) < 0 && E(dy) > 0) {
    turn = kPi - a;
  } else if (E(dx) < 0) {
    turn = kPi + a;
  } else {
    turn = 2 * kPi - a;
  }
  // With n = 8, dx = 4 and dy = -3, a is about 0.64 and turn 5.64, so 8 * 5.64 / 6.28 = 7.18 gives
  // direction 7.
  return static_cast<int>(Trunc(n * turn / (2 * kPi)));
}

Extended ArrivalRatio(int dx, int dy) {
  const Real48 x = E(dx), y = E(dy);
  return Abs(E(y) / E(x));
}

void MarkArrival(Charge& c, std::int16_t x, std::int16_t y) {
  const int k = ArrivalDirection(c, x, y);
  if (!Marked(c, k)) {
    Mark(c, k);
  } else if (!Marked(c, k + 1)) {
    Mark(c, k + 1);
  } else {
    // This last choice is not tested: if it is taken too, the mark changes nothing.
    Mark(c, k - 1);
  }
}

bool LineCanContinue(Charge* list, std::int16_t x, std::int16_t y) {
  Charge* reached = ChargeReached(list, x, y);
  if (reached == nullptr) return true;
  // Testing the same pixel again can take a further direction, so callers stop at the first false.
  MarkArrival(*reached, x, y);
  return false;
}

std::int16_t PixelOf(Extended v) {
  const Extended r = RoundHalfEven(v);
  // Both limits come before the cast, which is undefined outside 16 bits: 40000 becomes 32767.
  if (!(r > -32768)) return -32768;  // also a NaN
  if (r > 32767) return 32767;
  return static_cast<std::int16_t>(r);
}
