// SPDX-License-Identifier: MIT
// Real48's rounding: the fast paths (over the bits of the x87 format, and on
// Extended80, the one every stored expression takes) against the portable
// rounding through the value's parts, which must agree bit for bit on every
// long double, and what any rounding to a Real48 must give; and storing from
// an approximation within a bound (Real48::TryStoreNear), wherever it answers,
// against storing the value itself.
//
// Input: one byte choosing how the rest makes a long double.
//   0: the bytes of the long double itself (made a valid encoding);
//   1: a random significand with an exponent near the Real48 range;
//   2: a limit of the type (or of Real48) stepped a few representable values away;
//   3: a tie between two Real48 significands, or a few steps beside one, near
//      or at the ends of the Real48 range.
// The input's last two bytes place the approximation: how far from the value
// (2^-38 to 2^-69 of it) and on which side.
#include "machine/real48.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using Limits = std::numeric_limits<long double>;

// The bytes that carry a long double's value (x87: 10, the rest is padding).
constexpr std::size_t kValueBytes = LDBL_MANT_DIG == 64 ? 10 : sizeof(long double);

void Check(bool ok, const char* what, long double v, long double r = 0) {
  if (ok) return;
  std::fprintf(stderr, "real48: %s: input %La, result %La\n", what, v, r);
  std::abort();
}

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, kValueBytes) == 0;
}

long double FromBits(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bits[sizeof(long double)] = {};
  std::memcpy(bits, data, size < kValueBytes ? size : kValueBytes);
  if constexpr (LDBL_MANT_DIG == 64) {
    // The x87 format has an explicit leading bit; the encodings where it
    // disagrees with the exponent (unnormals, pseudo-denormals) are no values
    // that arithmetic gives.
    const bool normal = ((bits[9] & 0x7F) | bits[8]) != 0;
    bits[7] = static_cast<std::uint8_t>(normal ? bits[7] | 0x80 : bits[7] & 0x7F);
  }
  long double v = 0;
  std::memcpy(&v, bits, sizeof v);
  return v;
}

long double NearRange(const std::uint8_t* data, std::size_t size) {
  std::uint64_t significand = std::uint64_t{1} << 63;
  for (std::size_t i = 0; i < 8 && i < size; ++i) significand |= std::uint64_t{data[i]} << (8 * i);
  // From 2^-151 to 2^150: the Real48 range and some way beyond both ends.
  const int exponent = size > 9 ? (data[8] | data[9] << 8) % 301 - 150 : 0;
  const bool negative = size > 10 && (data[10] & 1) != 0;
  // The significand as a fraction in [0.5, 1), placed at the exponent.
  const long double v = std::ldexp(static_cast<long double>(significand), exponent - 64);
  return negative ? -v : v;
}

long double NearLimit(const std::uint8_t* data, std::size_t size) {
  const long double limits[] = {
      0.0L,
      Limits::min(),
      Limits::max(),
      Limits::denorm_min(),
      Limits::epsilon(),
      Limits::infinity(),
      Limits::quiet_NaN(),
      Limits::signaling_NaN(),
      Real48::Max(),
      std::ldexp(1.0L, Real48::kMinExponent),
      std::ldexp(1.0L, Real48::kMaxExponent + 1),
      1.0L + std::ldexp(1.0L, -Real48::kFractionBits - 1),  // a tie
      1.0L,
  };
  constexpr std::size_t kCount = sizeof limits / sizeof limits[0];
  long double v = size > 0 ? limits[data[0] % kCount] : 0.0L;
  if (size > 1 && (data[1] & 1) != 0) v = -v;
  // Up to 64 steps up or down to the neighbouring long doubles.
  const int steps = size > 2 ? static_cast<std::int8_t>(data[2]) / 2 : 0;
  const long double towards = steps < 0 ? -Limits::infinity() : Limits::infinity();
  for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, towards);
  return v;
}

long double NearTie(const std::uint8_t* data, std::size_t size) {
  constexpr int kDropped = 63 - Real48::kFractionBits;  // of the 64-bit significand
  std::uint64_t kept = 0;
  for (std::size_t i = 0; i < 5 && i < size; ++i) kept |= std::uint64_t{data[i]} << (8 * i);
  kept = (kept & ((std::uint64_t{1} << Real48::kFractionBits) - 1)) | std::uint64_t{1}
                                                                          << Real48::kFractionBits;
  const std::uint8_t how = size > 5 ? data[5] : 0;
  // The significands at the ends of a binade: the tie carries into the next
  // one, or lies just above a power of two.
  if ((how & 3) == 1) kept = (std::uint64_t{1} << (Real48::kFractionBits + 1)) - 1;
  if ((how & 3) == 2) kept = std::uint64_t{1} << Real48::kFractionBits;
  // Up to 3 of the 64-bit steps beside the tie, or the tie itself.
  const int steps = (how >> 2 & 7) - 3;
  const std::uint64_t significand =
      (kept << kDropped | std::uint64_t{1} << (kDropped - 1)) + static_cast<std::uint64_t>(steps);
  // Half the time at the ends of the range: the binade below the smallest
  // Real48, the smallest's, the largest's and the one above it.
  constexpr int kEnds[] = {Real48::kMinExponent - 1, Real48::kMinExponent, Real48::kMaxExponent,
                           Real48::kMaxExponent + 1};
  const int pick = size > 6 ? data[6] : 0;
  const int exponent = (how & 0x20) != 0 ? kEnds[pick % 4] : pick % 301 - 150;
  const long double v = std::ldexp(static_cast<long double>(significand), exponent - 63);
  return (how & 0x40) != 0 ? -v : v;
}

// An approximation of v within a bound, from the input's last two bytes:
// wherever storing from it answers, the Real48 that storing v gives.
void CheckApproximation(long double v, long double stored, const std::uint8_t* data,
                        std::size_t size) {
  if (size < 3) return;
  const Extended80 x = v;  // exact within Extended80's range, where the answers lie
  const int scale = -38 - data[size - 2] % 32;
  const double offset =
      std::ldexp(std::fabs(x.Hi()), scale) * (static_cast<std::int8_t>(data[size - 1]) / 128.0);
  const double approx = x.Hi() + offset;
  // |approx - v| is at most x's low part, the offset and the sum's rounding.
  const double bound = std::fabs(x.Lo()) + std::fabs(offset) + std::fabs(approx) * 0x1p-53;
  Real48 got;
  if (!Real48::TryStoreNear(approx, bound, got)) return;
  Check(SameBits(static_cast<long double>(got), stored),
        "storing from an approximation differs from storing the value", v,
        static_cast<long double>(got));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  long double v = 0;
  switch (data[0] % 4) {
    case 0:
      v = FromBits(data + 1, size - 1);
      break;
    case 1:
      v = NearRange(data + 1, size - 1);
      break;
    case 2:
      v = NearLimit(data + 1, size - 1);
      break;
    default:
      v = NearTie(data + 1, size - 1);
      break;
  }

  const long double r = Real48::Round(v);
  const long double portable = Real48::RoundPortably(v);
  Check(SameBits(r, portable), "fast and portable rounding differ", v, r);
  // Every long double converts to Extended80 exactly but below 2^-940 and
  // above 2^976, where the value rounds to 0 or to the largest magnitude all the same.
  const long double emulated = static_cast<long double>(Real48(Extended80(v)));
  Check(SameBits(emulated, portable), "Extended80's and the portable rounding differ", v, emulated);
  CheckApproximation(v, emulated, data, size);

  // What any correct rounding gives: a finite Real48 in range, stable when
  // rounded again, that survives its six bytes.
  Check(std::isfinite(r), "not finite", v, r);
  const long double max = Real48::Max();
  const long double smallest = std::ldexp(1.0L, Real48::kMinExponent);
  Check(r == 0 || (std::fabs(r) >= smallest && std::fabs(r) <= max), "out of range", v, r);
  Check(SameBits(Real48::Round(r), r), "rounding again changes it", v, r);
  const Real48 stored = v;
  Check(SameBits(static_cast<long double>(Real48::FromBytes(stored.Bytes())), r),
        "the six bytes give another value", v, r);

  if (std::isnan(v)) {
    Check(SameBits(r, 0.0L), "NaN does not give 0", v, r);
  } else if (std::fabs(v) > max) {
    // Beyond the largest magnitude (the nearest Real48 may still be the largest).
    Check(r == std::copysign(max, v), "overflow not held at the largest magnitude", v, r);
  } else if (r == 0) {
    Check(std::fabs(v) < smallest, "a value in range gives 0", v, r);
  } else {
    // The nearest of the 40-bit significands, so at most half a unit of v's
    // last kept place away (v - r is exact: the two are within a factor 2).
    Check(std::signbit(r) == std::signbit(v), "sign lost", v, r);
    const long double half_unit = std::ldexp(1.0L, std::ilogb(v) - Real48::kFractionBits - 1);
    const long double error = std::fabs(v - r);
    Check(error <= half_unit, "not the nearest", v, r);
    if (error == half_unit) {
      // A tie goes to the even significand: its last kept bit is 0.
      const long double last = std::ldexp(r, Real48::kFractionBits - std::ilogb(r));
      Check(std::fmod(last, 2.0L) == 0, "a tie not rounded to even", v, r);
    }
  }
  return 0;
}
