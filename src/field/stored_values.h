// SPDX-License-Identifier: MIT
// The physics' short chains of operations whose result is stored as a Real48
// (a distance, a charge's field or potential, a running sum, a step), each as
// its operations give it but computed on doubles: a double's few roundings
// leave the result within a bound far below a six-byte real's unit, and
// Real48::TryStoreNear stores it where that bound cannot reach a tie. Only
// there are the operations themselves done (in the capacitor's field lines,
// one store in about 340).
//
// The bounds, in units of a double's last place (2^-53 of the value) and of
// the 64-bit one (2^-64): a product, quotient or square root adds at most
// one of each, and 1 / r taken once for several quotients one more of a
// double's; each bound below is at least twice what its chain can reach.
#pragma once

#include <cmath>

#include "machine/real48.h"

namespace stored_detail {
// The operations themselves, for the calls whose bound reaches a tie.
[[gnu::cold]] Real48 Distance(double a, double b);
[[gnu::cold]] Real48 Quotient(Real48 value, Real48 r, double inverse_r);
[[gnu::cold]] Real48 Potential(Real48 value, Real48 r);
[[gnu::cold]] Real48 Sum(Real48 a, Real48 b);
[[gnu::cold]] Real48 ShareSum(Real48 a, Real48 d, Real48 r, double inverse_r, Real48 e);
[[gnu::cold]] Real48 Step(Real48 x, Real48 speed, Real48 f, Real48 e, double inverse_e);
}  // namespace stored_detail

// Stored(Sqrt(a * a + b * b)) for a and b held exactly in doubles.
inline Real48 StoredDistance(double a, double b) {
  const double approx = std::sqrt(a * a + b * b);  // within 2 and 2 units
  Real48 result;
  if (Real48::TryStoreNear(approx, approx * 0x1p-50, result)) return result;
  return stored_detail::Distance(a, b);
}

// Stored(value / r / r), for inverse_r = 1 / r's double.
inline Real48 StoredQuotient(Real48 value, Real48 r, double inverse_r) {
  const double approx = E(value).Hi() * inverse_r * inverse_r;  // within 4 and 2 units
  Real48 result;
  if (Real48::TryStoreNear(approx, std::fabs(approx) * 0x1p-49, result)) return result;
  return stored_detail::Quotient(value, r, inverse_r);
}

// One operation, its exact result rounded to a double: no tie lies between
// the two, for the ties are doubles, and a bound of 0 is enough.

// Stored(value / r).
inline Real48 StoredPotential(Real48 value, Real48 r) {
  const double approx = E(value).Hi() / E(r).Hi();
  Real48 result;
  if (Real48::TryStoreNear(approx, 0, result)) return result;
  return stored_detail::Potential(value, r);
}

// Stored(a + b).
inline Real48 StoredSum(Real48 a, Real48 b) {
  const double approx = E(a).Hi() + E(b).Hi();
  Real48 result;
  if (Real48::TryStoreNear(approx, 0, result)) return result;
  return stored_detail::Sum(a, b);
}

// Stored(a + d / r * e), for inverse_r = 1 / r's double.
inline Real48 StoredShareSum(Real48 a, Real48 d, Real48 r, double inverse_r, Real48 e) {
  const double share = E(d).Hi() * inverse_r * E(e).Hi();  // within 3 and 2 units of it
  const double sum = E(a).Hi() + share;                    // and 1 and 1 of the sum
  Real48 result;
  if (Real48::TryStoreNear(sum, (std::fabs(share) + std::fabs(sum)) * 0x1p-50, result))
    return result;
  return stored_detail::ShareSum(a, d, r, inverse_r, e);
}

// Stored(x + speed * f / e), for inverse_e = 1 / e's double.
inline Real48 StoredStep(Real48 x, Real48 speed, Real48 f, Real48 e, double inverse_e) {
  const double step = E(speed).Hi() * E(f).Hi() * inverse_e;  // within 3 and 2 units of it
  const double sum = E(x).Hi() + step;                        // and 1 and 1 of the sum
  Real48 result;
  if (Real48::TryStoreNear(sum, (std::fabs(step) + std::fabs(sum)) * 0x1p-50, result))
    return result;
  return stored_detail::Step(x, speed, f, e, inverse_e);
}
