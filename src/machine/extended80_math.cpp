// SPDX-License-Identifier: MIT
#include "machine/extended.h"

namespace {

Extended80 AbsOf(Extended80 v) {
  return Abs(v);
}
Extended80 SqrtOf(Extended80 v) {
  return Sqrt(v);
}
#if LDBL_MANT_DIG == 64
long double AbsOf(long double v) {
  return std::fabs(v);
}
long double SqrtOf(long double v) {
  return std::sqrt(v);
}
#endif

// The C library's algorithm for hypot of extended reals (a square root, then
// one correction of it) on any type with the x87's arithmetic; its cut-off
// 2^-65 leaves a negligible smaller side out.
template <typename T>
T HypotOf(T x, T y) {
  x = AbsOf(x);
  y = AbsOf(y);
  const T ax = x < y ? y : x, ay = x < y ? x : y;
  if (ay <= ax * T(0x1p-65)) return ax + ay;
  const T h = SqrtOf(ax * ax + ay * ay);
  T t1, t2;
  if (h <= 2 * ay) {
    const T delta = h - ay;
    t1 = ax * (2 * delta - ax);
    t2 = (delta - 2 * (ax - ay)) * delta;
  } else {
    const T delta = h - ax;
    t1 = 2 * delta * (ax - 2 * ay);
    t2 = (4 * delta - ay) * ay + delta * delta;
  }
  return h - (t1 + t2) / (2 * h);
}

Extended80 FromTableOr(Extended80Table table, Extended80 v, long double (*f)(long double)) {
  if (const Extended80Value* e = Tabulated(table, v)) return Extended80::FromParts(e->hi, e->lo);
  return Extended80(f(static_cast<long double>(v)));
}

}  // namespace

const Extended80Value* Tabulated(Extended80Table table, Extended80 v) {
  for (int k = 0; k < table.count; ++k) {
    const Extended80Value& e = table.values[k];
    if (e.arg_hi == v.Hi() && e.arg_lo == v.Lo()) return &e;
  }
  return nullptr;
}

Extended80 Cos(Extended80 v) {
  return FromTableOr(CosTable(), v, [](long double x) { return std::cos(x); });
}

Extended80 Sin(Extended80 v) {
  return FromTableOr(SinTable(), v, [](long double x) { return std::sin(x); });
}

Extended80 Atan(Extended80 v) {
  return FromTableOr(AtanTable(), v, [](long double x) { return std::atan(x); });
}

Extended80 Hypot(Extended80 a, Extended80 b) {
  return HypotOf(a, b);
}

#if LDBL_MANT_DIG == 64
// The same algorithm on the machine's own extended reals, for the test that
// it is the C library's.
long double HypotLikeTheLibrary(long double a, long double b) {
  return HypotOf(a, b);
}
#endif
