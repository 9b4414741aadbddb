// SPDX-License-Identifier: MIT
// Real48: the program's six-byte real. A value keeps a 40-bit significand (the
// implied bit and 39 fraction bits) and an exponent biased by 129, so it is
// rounded (to nearest, ties to even) and brought into range every time it is
// stored. Arithmetic is done in extended precision: a Real48 converts to
// Extended (machine/extended.h) and to long double implicitly, and every
// expression is rounded only where it is stored again. It holds its value in a
// double (40 bits fit).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "machine/extended.h"

class Real48 {
 public:
  // Largest magnitude: (2 - 2^-39) * 2^126; smallest: 2^-128.
  static constexpr int kFractionBits = 39;
  static constexpr int kMinExponent = -128;
  static constexpr int kMaxExponent = 126;

  Real48() = default;
  Real48(long double v) : value_(Round(v)) {}  // NOLINT: storing rounds, as the language does
  Real48& operator=(long double v) {
    value_ = Round(v);
    return *this;
  }
  operator long double() const { return value_; }  // NOLINT: reading is exact
  Real48(Extended80 v) : value_(Round(v)) {}       // NOLINT: storing rounds
  Real48& operator=(Extended80 v) {
    value_ = Round(v);
    return *this;
  }
  operator Extended80() const { return value_; }  // NOLINT: reading is exact
  // The emulated type rounded to the nearest Real48, as Round does.
  static double Round(Extended80 v);
  // Storing a value v known only as a double within bound of it, for a v
  // computed to 64 bits and then stored: true, with the Real48 that storing v
  // gives, when approx lies far enough from a tie of the six-byte real for v
  // to round the same whichever it is; false when it may not, or when the
  // value may lie outside the range or at zero.
  static bool TryStoreNear(double approx, double bound, Real48& result);

  // The stored six bytes: exponent byte, then fraction, sign in the top bit of the last.
  std::array<std::uint8_t, 6> Bytes() const;
  static Real48 FromBytes(const std::array<std::uint8_t, 6>& bytes);

  static long double Max();
  // Rounds to the nearest Real48: underflow gives 0, overflow the largest magnitude
  // (the language would stop with a run-time error; a teaching program must not).
  static long double Round(long double v);
  // The same rounding, computed from the value's parts rather than its bits.
  static long double RoundPortably(long double v);

 private:
  double value_ = 0.0;
};

inline double Real48::Round(Extended80 v) {
  const double r = v.RoundedTo(kFractionBits + 1);
  const std::uint64_t field = __builtin_bit_cast(std::uint64_t, r) >> 52 & 0x7FF;
  constexpr std::uint64_t kLowest = 1023 + kMinExponent, kRange = kMaxExponent - kMinExponent;
  if (field - kLowest <= kRange) return r;    // in range, the common case
  if (field < kLowest || r != r) return 0.0;  // underflow, zero and not a number
  return r < 0 ? -static_cast<double>(Max()) : static_cast<double>(Max());
}

inline bool Real48::TryStoreNear(double approx, double bound, Real48& result) {
  const std::uint64_t field = __builtin_bit_cast(std::uint64_t, approx) >> 52 & 0x7FF;
  // A binade inside the range on both sides, so that neither the rounding nor
  // v can leave it; zero and not-a-number fall outside too.
  constexpr std::uint64_t kLowest = 1023 + kMinExponent + 1,
                          kRange = kMaxExponent - kMinExponent - 2;
  if (field - kLowest > kRange) return false;
  // 1.5 * 2^52 units of the six-byte real in approx's binade: adding and
  // taking it away rounds to a whole number of units.
  const double magic =
      __builtin_bit_cast(double, (field + 52 - kFractionBits) << 52 | std::uint64_t{1} << 51);
  const double r = (approx + magic) - magic;
  const double half = magic * (0x1p-53 / 1.5);  // half a unit
  // v is within bound of approx, and v rounded to 64 bits within half its
  // last unit (2^-64 of it) more. Below a power of two the units halve, so
  // the margin is kept under a quarter of the half unit.
  const double margin = bound + std::fabs(approx) * 0x1p-62;
  if (!(margin < half * 0.25) || !(half - std::fabs(approx - r) > margin)) return false;
  result.value_ = r;
  return true;
}

// Rounding of reals to whole numbers as the language's two functions do.
// RoundHalfEven: the nearest integer, halves to the even neighbour (the FPU's default).
long double RoundHalfEven(long double v);
// RoundHalfAway: the nearest integer, halves away from zero.
long double RoundHalfAway(long double v);
