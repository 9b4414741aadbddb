// SPDX-License-Identifier: MIT
// The C library's functions on the emulated extended type give this
// desktop's results: the tables hold what its cos, sin and atan return, for
// every start angle and every direction of arrival the drawings use, and
// hypot follows the library's algorithm to the bit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "field/evaluation.h"
#include "field/field_lines.h"
#include "machine/extended.h"

#if LDBL_MANT_DIG == 64

long double HypotLikeTheLibrary(long double a, long double b);  // machine/extended80_math.cpp

namespace {

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

void ExpectTabulated(Extended80Table table, long double arg, long double expected,
                     const char* what) {
  const Extended80Value* entry = Tabulated(table, Extended80(arg));
  ASSERT_NE(entry, nullptr) << what << " of " << static_cast<double>(arg) << " is not in the table";
  const Extended80 value = Extended80::FromParts(entry->hi, entry->lo);
  EXPECT_TRUE(SameBits(static_cast<long double>(value), expected))
      << what << " of " << static_cast<double>(arg) << ": the table's value is not this library's";
}

TEST(ExtendedFunctions, TablesHoldThisLibrarysValueForEveryStartAngle) {
  for (int n = 2; n <= kMaxTabulatedLines; n += 2) {
    for (int i = 0; i < n; ++i) {
      const auto theta = static_cast<long double>(StartAngle(n, i));
      ExpectTabulated(CosTable(), theta, std::cos(theta), "cos");
      ExpectTabulated(SinTable(), theta, std::sin(theta), "sin");
    }
  }
}

TEST(ExtendedFunctions, TablesHoldThisLibrarysValueForEveryDirectionOfArrival) {
  for (int dx = -kMaxTabulatedOffset; dx <= kMaxTabulatedOffset; ++dx) {
    for (int dy = -kMaxTabulatedOffset; dy <= kMaxTabulatedOffset; ++dy) {
      if (dx == 0 || dy == 0) continue;
      const auto ratio = static_cast<long double>(ArrivalRatio(dx, dy));
      ExpectTabulated(AtanTable(), ratio, std::atan(ratio), "atan");
    }
  }
}

TEST(ExtendedFunctions, OtherArgumentsFallBackToTheLibrary) {
  EXPECT_EQ(Tabulated(CosTable(), Extended80(0.3L)), nullptr);
  EXPECT_TRUE(SameBits(static_cast<long double>(Cos(Extended80(0.3L))), std::cos(0.3L)));
  EXPECT_TRUE(SameBits(static_cast<long double>(Atan(Extended80(17.5L))), std::atan(17.5L)));
}

TEST(ExtendedFunctions, PiIsTheLibrarysPi) {
  EXPECT_TRUE(SameBits(kPiLongDouble, std::numbers::pi_v<long double>));
}

// The free charge's test of passing through a charge's reach compares hypot
// with the radius, so points at distance 8 within a rounding are drawn too.
TEST(ExtendedFunctions, HypotIsTheLibrarysToTheBit) {
  std::mt19937_64 random(9);
  const auto next = [&](int spread) {
    return std::ldexp(static_cast<long double>(random() | 1ULL << 63),
                      -63 + static_cast<int>(random() % spread) - spread / 2);
  };
  for (int i = 0; i < 300000; ++i) {
    long double a = next(20), b = next(20);
    if (i % 3 == 0) b = std::ldexp(static_cast<long double>(random() % 20000), -int(random() % 8));
    if (i % 4 == 0) {
      // Near the radius: a point of a segment at distance 8 from a whole pixel.
      const long double t = static_cast<long double>(random() % 1000) / 999;
      a = 8 * std::cos(t) + std::ldexp(static_cast<long double>(random() % 7) - 3, -62);
      b = 8 * std::sin(t);
    }
    const long double expected = std::hypot(a, b);
    ASSERT_TRUE(SameBits(HypotLikeTheLibrary(a, b), expected))
        << static_cast<double>(a) << " " << static_cast<double>(b);
    ASSERT_TRUE(SameBits(static_cast<long double>(Hypot(Extended80(a), Extended80(b))), expected))
        << static_cast<double>(a) << " " << static_cast<double>(b);
  }
}

}  // namespace

#endif
