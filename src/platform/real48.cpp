#include "platform/real48.h"

#include <cfenv>
#include <cmath>
#include <limits>

long double Real48::Max() {
  return std::ldexp(2.0L - std::ldexp(1.0L, -kFractionBits), kMaxExponent);
}

long double Real48::Round(long double v) {
  if (v == 0.0L || std::isnan(v)) return 0.0L;
  if (std::isinf(v)) return std::signbit(v) ? -Max() : Max();
  int exp = 0;
  const long double mant = std::frexp(v, &exp);  // |mant| in [0.5, 1), v = mant * 2^exp
  // 40 significant bits: scale the significand to an integer of up to 40 bits.
  long double scaled = std::ldexp(mant, kFractionBits + 1);
  scaled = std::nearbyint(scaled);  // the default rounding mode: to nearest, ties to even
  long double r = std::ldexp(scaled, exp - (kFractionBits + 1));
  // Exponent range, with r = 1.f * 2^e: e from kMinExponent to kMaxExponent.
  const int e = std::ilogb(r);
  if (e < kMinExponent) return 0.0L;
  if (e > kMaxExponent) return std::signbit(r) ? -Max() : Max();
  return r;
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
  return std::nearbyint(v);
}

long double RoundHalfAway(long double v) {
  return std::round(v);
}
