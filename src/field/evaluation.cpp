#include "field/evaluation.h"

#include <cmath>

Real48 PotentialOfCharge(const Charge& c, Real48 x, Real48 y) {
  const long double dy = c.Y - y, dx = c.X - x;
  const Real48 r = std::sqrt(dy * dy + dx * dx);
  if (r == 0) return 0.0L;
  return c.Value / r;
}

Real48 PotentialAt(const Charge* list, std::int16_t x, std::int16_t y) {
  Real48 sum = 0.0L;
  for (const Charge* c = list; c != nullptr; c = c->Next) sum = sum + PotentialOfCharge(*c, x, y);
  return sum;
}
