#include "field/evaluation.h"

#include <cmath>
#include <numbers>

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr int kDirectionSlots = 16;  // DirectionsUsed holds directions 0..15

long double L(long double v) {
  return v;
}

long double DistanceTo(const Charge& c, Real48 x, Real48 y) {
  const long double dy = c.Y - y, dx = c.X - x;
  return std::sqrt(dy * dy + dx * dx);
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
  if (r == 0) return 0.0L;
  return c.Value / r;
}

Real48 FieldOfCharge(const Charge& c, Real48 x, Real48 y) {
  const Real48 r = DistanceTo(c, x, y);
  if (r == 0) return 0.0L;
  return c.Value / r / r;
}

Real48 PotentialAt(const Charge* list, std::int16_t x, std::int16_t y) {
  Real48 sum = 0.0L;
  for (const Charge* c = list; c != nullptr; c = c->Next) sum = sum + PotentialOfCharge(*c, x, y);
  return sum;
}

template <typename Held>
FieldVector<Held> FieldAt(const Charge* list, long double x, long double y) {
  Held ex = 0, ey = 0;
  const Real48 px = x, py = y;
  for (const Charge* c = list; c != nullptr; c = c->Next) {
    const Held dx = x - c->X, dy = y - c->Y;
    const Held r = std::sqrt(L(dx) * L(dx) + L(dy) * L(dy));
    if (r == 0) continue;
    const Real48 e = FieldOfCharge(*c, px, py);
    ex = L(ex) + L(dx) / L(r) * L(e);
    ey = L(ey) + L(dy) / L(r) * L(e);
  }
  return {ex, ey};
}

template FieldVector<Real48> FieldAt<Real48>(const Charge*, long double, long double);
template FieldVector<double> FieldAt<double>(const Charge*, long double, long double);

bool OutsideArea(Real48 x, Real48 y, int max_x, int max_y) {
  return x < 0 || x > max_x - 100 || y < 0 || y > max_y;
}

Charge* ChargeReached(Charge* list, std::int16_t x, std::int16_t y) {
  for (Charge* c = list; c != nullptr; c = c->Next) {
    const Real48 dx = x - c->X, dy = c->Y - y;
    const Real48 r = std::sqrt(L(dx) * L(dx) + L(dy) * L(dy));
    if (r < kCaptureRadiusPixels && !c->Drawing) return c;
  }
  return nullptr;
}

int ArrivalDirection(const Charge& c, std::int16_t x, std::int16_t y) {
  const Real48 dx = x - c.X, dy = c.Y - y;
  const long double n = c.LineCount;
  if (dx == 0) return static_cast<int>(dy > 0 ? std::trunc(n / 4) : std::trunc(n * 0.75L));
  const long double a = std::atan(std::fabs(L(dy) / L(dx)));
  long double turn;  // the angle of the point, in the same units as a
  if (dx > 0 && dy == 0) {
    return 0;
  } else if (dx > 0 && dy > 0) {
    turn = a;
  } else if (dx < 0 && dy > 0) {
    turn = kPi - a;
  } else if (dx < 0) {
    turn = kPi + a;
  } else {
    turn = 2 * kPi - a;
  }
  return static_cast<int>(std::trunc(n * turn / (2 * kPi)));
}

void MarkArrival(Charge& c, std::int16_t x, std::int16_t y) {
  const int k = ArrivalDirection(c, x, y);
  if (!Marked(c, k)) {
    Mark(c, k);
  } else if (!Marked(c, k + 1)) {
    Mark(c, k + 1);
  } else {
    Mark(c, k - 1);
  }
}

bool LineCanContinue(Charge* list, std::int16_t x, std::int16_t y) {
  Charge* reached = ChargeReached(list, x, y);
  if (reached == nullptr) return true;
  MarkArrival(*reached, x, y);
  return false;
}

std::int16_t PixelOf(long double v) {
  const long double r = RoundHalfEven(v);
  if (!(r > -32768.0L)) return -32768;  // also a NaN
  if (r > 32767.0L) return 32767;
  return static_cast<std::int16_t>(r);
}
