// SPDX-License-Identifier: MIT
#include "machine/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

long double P2(int e) {
  return std::ldexp(1.0L, e);
}

TEST(Real48, KeepsFortySignificantBitsRoundingTiesToEven) {
  struct Case {
    long double in, out;
  } cases[] = {
      {1.0L + P2(-39), 1.0L + P2(-39)},            // the last fraction bit survives
      {1.0L + P2(-40), 1.0L},                      // half an ulp, tie to the even 1.0
      {1.0L + 3 * P2(-40), 1.0L + P2(-38)},        // half an ulp, tie to the even neighbour above
      {1.0L + P2(-40) + P2(-60), 1.0L + P2(-39)},  // just above half: up
      {-(1.0L + P2(-40)), -1.0L},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<long double>(Real48(c.in)), c.out) << static_cast<double>(c.in);
  }
}

TEST(Real48, StoringRoundsButExpressionsStayExtended) {
  const Real48 tenth = 0.1L;
  EXPECT_NE(static_cast<long double>(tenth), 0.1L);
  EXPECT_LT(std::fabs(static_cast<long double>(tenth) - 0.1L), 0.1L * P2(-40));
  // The sum is formed in long double and rounded only where it is stored.
  const long double sum = static_cast<long double>(tenth) + tenth;
  EXPECT_EQ(sum, 2 * static_cast<long double>(tenth));
}

TEST(Real48, ExponentRangeUnderflowsToZeroAndClampsOverflow) {
  EXPECT_EQ(static_cast<long double>(Real48(P2(-128))), P2(-128));
  EXPECT_EQ(static_cast<long double>(Real48(P2(-129))), 0.0L);
  EXPECT_EQ(static_cast<long double>(Real48(-P2(-130))), 0.0L);
  EXPECT_EQ(static_cast<long double>(Real48(1e39L)), Real48::Max());
  EXPECT_EQ(static_cast<long double>(Real48(-1e39L)), -Real48::Max());
  EXPECT_NEAR(static_cast<double>(Real48::Max()), 1.7014118346e38, 1e28);
  // Rounding up at the top of the range must not step past it.
  EXPECT_EQ(static_cast<long double>(Real48(Real48::Max() * (1 + P2(-45)))), Real48::Max());
}

TEST(Real48, SixByteLayout) {
  const auto one = Real48(1.0L).Bytes();
  EXPECT_EQ(one[0], 129);  // exponent biased by 129
  for (int i = 1; i < 6; ++i) EXPECT_EQ(one[i], 0) << i;
  const auto minus_three = Real48(-3.0L).Bytes();
  EXPECT_EQ(minus_three[0], 130);
  EXPECT_EQ(minus_three[5], 0x80 | 0x40);  // sign, then the first fraction bit (1.5 * 2)
  EXPECT_EQ(Real48(0.0L).Bytes()[0], 0);
  for (long double v : {1.0L, -2.5L, 9.1e-31L, 1e38L, 14.4L}) {
    const Real48 r = v;
    EXPECT_EQ(static_cast<long double>(Real48::FromBytes(r.Bytes())), static_cast<long double>(r));
  }
}

TEST(Rounding, HalvesToEvenOrAwayFromZero) {
  struct Case {
    long double in, even, away;
  } cases[] = {{0.5L, 0, 1},   {1.5L, 2, 2},       {2.5L, 2, 3}, {-2.5L, -2, -3},
               {-0.5L, 0, -1}, {174.5L, 174, 175}, {2.4L, 2, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.in), c.even) << static_cast<double>(c.in);
    EXPECT_EQ(RoundHalfAway(c.in), c.away) << static_cast<double>(c.in);
  }
}

}  // namespace

namespace {

TEST(Real48, FastRoundingAgreesWithThePortableOne) {
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int> exponent(-140, 140);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 200000; ++i) {
    // Random significands, and ones that sit exactly on or next to a tie.
    long double m = 1.0L + static_cast<long double>(bits(rng) >> 1) * std::ldexp(1.0L, -63);
    if (i % 3 != 0) m = 1.0L + static_cast<long double>(bits(rng) >> 24) * std::ldexp(1.0L, -40);
    if (i % 3 == 2) m = std::nextafter(m, i % 2 == 0 ? 2.0L : 0.0L);
    long double v = std::ldexp(m, exponent(rng));
    if (i % 2 == 1) v = -v;
    ASSERT_EQ(Real48::Round(v), Real48::RoundPortably(v)) << static_cast<double>(v);
  }
}

// Storing the emulated type rounds as storing a long double does, the range
// limits included.
TEST(Real48, StoringTheEmulatedTypeRoundsAsStoringALongDouble) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 200000; ++i) {
    const int exponent = static_cast<int>(random() % 280) - 140;
    long double v = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), exponent - 63);
    if (i % 2 == 0) v = -v;
    if (i % 5 == 0)
      v = std::ldexp(1 + (i % 3) * std::ldexp(1.0L, -39) + std::ldexp(1.0L, -40),
                     exponent);  // ties
    const Real48 stored(v), emulated{Extended80(v)};
    ASSERT_EQ(static_cast<long double>(emulated), static_cast<long double>(stored))
        << static_cast<double>(v);
  }
  EXPECT_EQ(static_cast<long double>(Real48(Extended80(P2(-129)))), 0.0L);
  EXPECT_EQ(static_cast<long double>(Real48(Extended80(P2(200)))), Real48::Max());
  EXPECT_EQ(static_cast<long double>(Real48(Extended80(-P2(200)))), -Real48::Max());
}

// The emulated type's rounding (the one every stored expression takes) at
// ties, the tie's neighbours and the ends of the range, against the portable
// rounding and against the value it must give.
TEST(Real48, EmulatedRoundingAtTiesAndTheRangesEnds) {
  const long double unit = P2(-39), half = P2(-40), step = P2(-63);  // at 1.0: kept, half, last
  const long double max = Real48::Max();
  struct Case {
    long double in, out;
  } cases[] = {
      {1 + half, 1},                 // a tie to the even significand below
      {1 + 3 * half, 1 + 2 * unit},  // and above
      {1 + half + step, 1 + unit},   // a tie's neighbours, above and below
      {1 + half - step, 1},
      {2 - half, 2},  // a tie below a power of two carries into it
      {2 - half - step, 2 - unit},
      {max, max},                   // the largest magnitude
      {max + half * P2(126), max},  // the tie above it would carry out of range
      {max + half * P2(126) - step * P2(126), max},
      {P2(127), max},                     // the first value out of range
      {P2(-128), P2(-128)},               // the smallest magnitude
      {(2 - half) * P2(-129), P2(-128)},  // a tie below it rounds up into range
      {(2 - 3 * half) * P2(-129), 0},     // a tie below it that rounds down: zero
      {(2 - half - step) * P2(-129), 0},
      {P2(-129), 0},
      {P2(-940), 0},  // where the emulated type's integer paths begin
      {P2(977), max},
  };
  for (const auto& c : cases) {
    for (const long double v : {c.in, -c.in}) {
      const long double got = static_cast<long double>(Real48(Extended80(v)));
      EXPECT_EQ(got, v < 0 ? -c.out : c.out) << static_cast<double>(v);
      EXPECT_EQ(got, Real48::RoundPortably(v)) << static_cast<double>(v);
      EXPECT_FALSE(std::signbit(got) && got == 0)
          << "a negative zero from " << static_cast<double>(v);
    }
  }
}

// Storing a value known only within a bound of a double: wherever the short
// way answers, it gives what storing the value itself gives, at ties and a
// few 64-bit steps beside them, at the ends of binades (where the units halve)
// and at the ends of the range; and away from ties it does answer.
TEST(Real48, StoringAnApproximationAgreesWithStoringTheValue) {
  std::mt19937_64 random(5);
  constexpr int kEnds[] = {Real48::kMinExponent - 1, Real48::kMinExponent,
                           Real48::kMinExponent + 1, Real48::kMaxExponent - 1,
                           Real48::kMaxExponent,     Real48::kMaxExponent + 1};
  int plain = 0, plain_answered = 0;
  for (int i = 0; i < 400000; ++i) {
    // A 64-bit significand: anywhere; at a tie or a few steps beside one, in
    // its binade or at its top (where the tie carries into the next); or a few
    // steps from a power of two, either side.
    const int kind = i % 4;
    std::uint64_t kept = random() >> 24 | std::uint64_t{1} << 39;
    if (kind == 2) kept = (std::uint64_t{1} << 40) - 1;
    const auto beside = static_cast<long double>(static_cast<int>(random() % 9) - 4);
    long double significand = static_cast<long double>(random() | std::uint64_t{1} << 63);
    if (kind == 1 || kind == 2)
      significand = static_cast<long double>(kept << 24 | std::uint64_t{1} << 23) + beside;
    if (kind == 3) significand = P2(63) + beside;
    const int exponent = i % 7 == 0 ? kEnds[random() % 6] : static_cast<int>(random() % 250) - 124;
    long double lv = std::ldexp(significand, exponent - 63);
    if (random() % 2 == 0) lv = -lv;
    const Extended80 v = lv;  // 64 bits: exact
    // approx: within bound of v, bound from far below a 64-bit unit to
    // beyond a six-byte real's.
    const double relative = std::ldexp(1.0, -38 - static_cast<int>(random() % 28));
    const double offset =
        std::fabs(v.Hi()) * relative * (static_cast<double>(random() % 2001) / 1000 - 1);
    const double approx = v.Hi() + offset;
    const double bound = std::fabs(v.Lo()) + std::fabs(offset) + std::fabs(approx) * 0x1p-53;
    Real48 got;
    const bool answered = Real48::TryStoreNear(approx, bound, got);
    if (answered) {
      const Real48 stored = v;
      ASSERT_EQ(E(got).Hi(), E(stored).Hi()) << std::hexfloat << "v " << static_cast<long double>(v)
                                             << " approx " << approx << " bound " << bound;
    }
    if (kind == 0 && relative <= 0x1p-50 && std::abs(exponent) < 120) {
      ++plain;
      plain_answered += answered;
    }
  }
  EXPECT_GT(plain_answered, plain * 0.95) << plain_answered << " of " << plain;
}

// The short way never answers across a tie, nor at zero, nor at the range's ends.
TEST(Real48, StoringAnApproximationLeavesTiesAndTheEndsToTheOperations) {
  Real48 got;
  const double tie = 1 + 0x1p-40;
  EXPECT_FALSE(Real48::TryStoreNear(tie, 0, got));
  EXPECT_FALSE(Real48::TryStoreNear(tie + 0x1p-52, 0x1p-51, got));
  EXPECT_TRUE(Real48::TryStoreNear(tie + 0x1p-47, 0x1p-51, got));
  EXPECT_EQ(E(got).Hi(), 1 + 0x1p-39);
  // Just above 2, where the units below are half as large: a bound that
  // reaches the tie below 2 must not answer.
  EXPECT_FALSE(Real48::TryStoreNear(2 + 0x1p-50, 0x1p-40, got));
  // A value of more bits that rounds to a midpoint in 64 bits, its rest towards
  // approx: approx is within bound of it, and storing gives the even neighbour.
  for (const int exponent : {-100, -3, 0, 1, 60, 120}) {
    for (const double kept : {1.0, 1 + 0x1p-39, 2 - 0x1p-39}) {
      const double midpoint = std::ldexp(kept + 0x1p-40, exponent);
      const Real48 even = Extended80(static_cast<long double>(midpoint));
      for (int j = -8; j <= 8; ++j) {
        if (j == 0) continue;
        const double approx = midpoint + j * std::ldexp(1.0, exponent - 52);
        const double rest = std::ldexp(j < 0 ? -0.875 : 0.875, exponent - 64);
        const double bound = std::fabs(approx - midpoint) - std::fabs(rest);
        if (Real48::TryStoreNear(approx, bound, got)) {
          EXPECT_EQ(E(got).Hi(), E(even).Hi()) << std::hexfloat << approx;
        }
      }
    }
  }
  EXPECT_FALSE(Real48::TryStoreNear(0, 0, got));
  EXPECT_FALSE(Real48::TryStoreNear(std::ldexp(1.5, Real48::kMaxExponent), 0, got));
  EXPECT_FALSE(Real48::TryStoreNear(std::ldexp(1.5, Real48::kMinExponent), 0, got));
  EXPECT_FALSE(Real48::TryStoreNear(std::nan(""), 0, got));
  EXPECT_TRUE(Real48::TryStoreNear(std::ldexp(-1.5, Real48::kMaxExponent - 1), 0, got));
  EXPECT_EQ(E(got).Hi(), std::ldexp(-1.5, Real48::kMaxExponent - 1));
}

}  // namespace
