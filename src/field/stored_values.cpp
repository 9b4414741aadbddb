// SPDX-License-Identifier: MIT
#include "field/stored_values.h"

namespace stored_detail {

Real48 Distance(double a, double b) {
  return Sqrt(Extended(a) * a + Extended(b) * b);
}

Real48 Quotient(Real48 value, Real48 r, double inverse_r) {
  // Divides by r twice, as FieldOfCharge does; one division by r * r would round differently.
  return DivideByInverse(DivideByInverse(E(value), E(r), inverse_r), E(r), inverse_r);
}

Real48 Potential(Real48 value, Real48 r) {
  return E(value) / E(r);
}

Real48 Sum(Real48 a, Real48 b) {
  return E(a) + E(b);
}

Real48 ShareSum(Real48 a, Real48 d, Real48 r, double inverse_r, Real48 e) {
  return E(a) + DivideByInverse(E(d), E(r), inverse_r) * E(e);
}

Real48 Step(Real48 x, Real48 speed, Real48 f, Real48 e, double inverse_e) {
  // The product speed * f comes before the division by e, and the Real48 rounding happens once, on
  // return.
  return E(x) + DivideByInverse(E(speed) * E(f), E(e), inverse_e);
}

}  // namespace stored_detail
