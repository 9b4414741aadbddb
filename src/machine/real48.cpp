// SPDX-License-Identifier: MIT
#include "machine/real48.h"

#include <cfloat>
#include <cmath>
#include <cstring>

long double Real48::Max() {
  return std::ldexp(2.0L - std::ldexp(1.0L, -kFractionBits), kMaxExponent);
}

namespace {

// Rounding through the parts of the value: portable, and the reference for the
// fast path below.
[[maybe_unused]] long double RoundByParts(long double v) {
  int exp = 0;
  const long double mant = std::frexp(v, &exp);  // |mant| in [0.5, 1), v = mant * 2^exp
  // 40 significant bits: the significand as an integer of up to 40 bits.
  const long double scaled = std::nearbyint(std::ldexp(mant, Real48::kFractionBits + 1));
  const long double r = std::ldexp(scaled, exp - (Real48::kFractionBits + 1));
  const int e = std::ilogb(r);
  if (e < Real48::kMinExponent) return 0.0L;
  if (e > Real48::kMaxExponent) return std::signbit(r) ? -Real48::Max() : Real48::Max();
  return r;
}

#if LDBL_MANT_DIG == 64
// The x87 extended format: a 64-bit significand with an explicit leading bit,
// then 15 exponent bits biased by 16383 and the sign. Every stored real goes
// through here, so the rounding works on the bits directly.
long double RoundExtended(long double v) {
  struct Extended {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
  } x{};
  static_assert(sizeof(long double) >= 10);
  std::memcpy(&x, &v, 10);
  int exponent = x.sign_exponent & 0x7FFF;
  const bool negative = (x.sign_exponent & 0x8000) != 0;
  if (exponent == 0) return 0.0L;  // zero, or far below the smallest Real48
  if (exponent == 0x7FFF) {        // infinity or not a number
    if ((x.significand << 1) != 0) return 0.0L;
    return negative ? -Real48::Max() : Real48::Max();
  }
  constexpr int kDropped = 64 - (Real48::kFractionBits + 1);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDropped - 1);
  const std::uint64_t rest = x.significand & ((kHalf << 1) - 1);
  std::uint64_t kept = x.significand >> kDropped;
  if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) ++kept;
  if (kept >> (Real48::kFractionBits + 1) != 0) {  // rounding carried into a new bit
    kept >>= 1;
    ++exponent;
  }
  const int unbiased = exponent - 16383;
  if (unbiased < Real48::kMinExponent) return 0.0L;
  if (unbiased > Real48::kMaxExponent) return negative ? -Real48::Max() : Real48::Max();
  x.significand = kept << kDropped;
  x.sign_exponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent);
  long double r = 0.0L;
  std::memcpy(&r, &x, 10);
  return r;
}
#endif

}  // namespace

long double Real48::Round(long double v) {
  if (v == 0.0L || std::isnan(v)) return 0.0L;
  if (std::isinf(v)) return std::signbit(v) ? -Max() : Max();
#if LDBL_MANT_DIG == 64
  return RoundExtended(v);
#else
  return RoundByParts(v);
#endif
}

long double Real48::RoundPortably(long double v) {
  if (v == 0.0L || std::isnan(v)) return 0.0L;
  if (std::isinf(v)) return std::signbit(v) ? -Max() : Max();
  return RoundByParts(v);
}

std::array<std::uint8_t, 6> Real48::Bytes() const {
  std::array<std::uint8_t, 6> b{};
  if (value_ == 0.0L) return b;
  const int e = std::ilogb(value_);
  b[0] = static_cast<std::uint8_t>(e + 129);
  // Fraction bits below the implied one, as a 39-bit integer.
  const long double frac =
      std::ldexp(std::fabs(value_), kFractionBits - e) - std::ldexp(1.0L, kFractionBits);
  auto f = static_cast<std::uint64_t>(frac);
  for (int i = 1; i <= 5; ++i) {
    b[i] = static_cast<std::uint8_t>(f & 0xFF);
    f >>= 8;
  }
  if (std::signbit(value_)) b[5] |= 0x80;
  return b;
}

Real48 Real48::FromBytes(const std::array<std::uint8_t, 6>& bytes) {
  if (bytes[0] == 0) return Real48(0.0L);
  std::uint64_t f = 0;
  for (int i = 5; i >= 1; --i) f = (f << 8) | bytes[i];
  const bool negative = (f >> 39) & 1U;
  f &= (std::uint64_t{1} << 39) - 1;
  long double v = std::ldexp(static_cast<long double>(f | (std::uint64_t{1} << 39)),
                             bytes[0] - 129 - kFractionBits);
  return Real48(negative ? -v : v);
}

long double RoundHalfEven(long double v) {
  return std::rint(v);  // nearbyint's value in the default rounding mode, many times faster
}

long double RoundHalfAway(long double v) {
  return std::round(v);
}
