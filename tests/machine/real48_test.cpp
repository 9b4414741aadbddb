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

}  // namespace
