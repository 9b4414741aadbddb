// SPDX-License-Identifier: MIT
// Extended: the type the program evaluates its real expressions in, the x87's
// extended real with its 64-bit significand, as Extended80, which computes the
// x87's bits on doubles. It is faster than the x87's own long double, and the
// same on every machine: aarch64's long double and WebAssembly's are 128-bit
// reals done in software, slower and rounding elsewhere. Where long double is
// the x87's, the tests compare Extended80 with it.
//
// The functions below take either type, so that one expression serves both.
#pragma once

#include <cfloat>
#include <cmath>

#include "machine/extended80.h"

// Pi as a long double, written out: a standard library may give
// std::numbers::pi_v<long double> only to double precision (Emscripten's
// libc++ 13 does).
inline constexpr long double kPiLongDouble = 3.141592653589793238462643383279502884L;

using Extended = Extended80;

// The same functions on the machine's long double, for the tests' reference.
inline long double Sqrt(long double v) {
  return std::sqrt(v);
}
inline long double Abs(long double v) {
  return std::fabs(v);
}
inline long double Trunc(long double v) {
  return std::trunc(v);
}
inline long double Min(long double a, long double b) {
  return std::fmin(a, b);
}
inline long double Max(long double a, long double b) {
  return std::fmax(a, b);
}
inline long double Cos(long double v) {
  return std::cos(v);
}
inline long double Sin(long double v) {
  return std::sin(v);
}
inline long double Atan(long double v) {
  return std::atan(v);
}
inline long double Hypot(long double a, long double b) {
  return std::hypot(a, b);
}

// A stored value, or a whole number, read for arithmetic.
inline Extended E(Extended v) {
  return v;
}

// The functions of the C library on Extended80, with the x87 C library's
// results: for the arguments the program uses (the start angles of field lines
// and the directions of arrival at a charge), the values that library gives,
// from a table; for other arguments, the value rounded from the machine's long
// double functions, which is the same but in rare cases of a last bit.
Extended80 Cos(Extended80 v);
Extended80 Sin(Extended80 v);
Extended80 Atan(Extended80 v);
// The C library's hypot of extended reals: its correction step after the
// square root, done in extended arithmetic, gives its very bits.
Extended80 Hypot(Extended80 a, Extended80 b);

// The tables behind Cos, Sin and Atan: the argument and the desktop's result.
struct Extended80Value {
  double arg_hi, arg_lo, hi, lo;
};
struct Extended80Table {
  const Extended80Value* values;
  int count;
};
Extended80Table CosTable();
Extended80Table SinTable();
Extended80Table AtanTable();
// The entry for v, or nullptr.
const Extended80Value* Tabulated(Extended80Table table, Extended80 v);
