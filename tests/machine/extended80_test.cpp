// SPDX-License-Identifier: MIT
// The emulated extended real against the machine's own: every result must be
// the x87's bit for bit. Operands are drawn to reach every path: full 64-bit
// significands, short ones (whole numbers, six-byte reals, doubles) whose
// results are often exact ties, exponents close together and far apart, and
// near-cancellations.
#include "machine/extended80.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#if LDBL_MANT_DIG == 64

namespace {

using Slow = std::function<Extended80(Extended80, Extended80)>;

std::string Hex(long double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", v);
  return text;
}

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0 || (a == 0 && b == 0);
}

// A value whose long double and Extended80 forms are the same number.
class Operands {
 public:
  explicit Operands(unsigned seed) : random_(seed) {}

  long double Next() {
    const int kind = Pick(0, 9);
    long double v = 0;
    switch (kind) {
      case 0:  // a small whole number
        v = Pick(-700, 700);
        break;
      case 1:  // a power of two
        v = std::ldexp(1.0L, Pick(-60, 60));
        break;
      case 2:  // a six-byte real's 40 bits
        v = std::ldexp(static_cast<long double>(Bits(40) | (1ULL << 39)), Pick(-70, 20));
        break;
      case 3:  // a double
        v = std::ldexp(static_cast<long double>(Bits(53) | (1ULL << 52)), Pick(-90, 10));
        break;
      case 4:  // close to the previous value: cancellation
        v = previous_ * (1 + std::ldexp(static_cast<long double>(Pick(-9, 9)), -Pick(1, 66)));
        break;
      case 5:  // a few bits at both ends
        v = std::ldexp(static_cast<long double>((1ULL << 63) | Bits(4) | Bits(4) << 40),
                       Pick(-80, 10));
        break;
      default:  // a full 64-bit significand
        v = std::ldexp(static_cast<long double>(Bits(64) | (1ULL << 63)), Pick(-70 - 63, 70 - 63));
        break;
    }
    if (Pick(0, 1) == 1) v = -v;
    previous_ = v;
    return v;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  unsigned long long Bits(int n) { return n == 64 ? random_() : random_() & ((1ULL << n) - 1); }
  std::mt19937_64 random_;
  long double previous_ = 1;
};

// The parts hold the value: hi rounded to a double, lo the exact rest.
void ExpectForm(Extended80 e, long double expected, const std::string& what) {
  ASSERT_TRUE(SameBits(static_cast<long double>(e), expected))
      << what << ": " << Hex(static_cast<long double>(e)) << " instead of " << Hex(expected);
  ASSERT_EQ(e.Hi(), static_cast<double>(expected)) << what;
}

void CheckOperation(const char* name, long double (*native)(long double, long double),
                    Extended80 (*emulated)(Extended80, Extended80), const Slow& slow,
                    unsigned seed) {
  Operands operands(seed);
  for (int i = 0; i < 400000; ++i) {
    const long double a = operands.Next(), b = operands.Next();
    const long double expected = native(a, b);
    if (!std::isfinite(expected) || expected == 0) continue;
    const std::string what = std::string(name) + "(" + Hex(a) + ", " + Hex(b) + ")";
    ExpectForm(emulated(a, b), expected, what);
    ExpectForm(slow(a, b), expected, what + " done in integers");
  }
}

TEST(Extended80, SumsAreTheX87s) {
  CheckOperation(
      "add", [](long double a, long double b) { return a + b; },
      [](Extended80 a, Extended80 b) { return a + b; },
      [](Extended80 a, Extended80 b) { return extended80_detail::SlowAdd(a, b); }, 1);
  CheckOperation(
      "subtract", [](long double a, long double b) { return a - b; },
      [](Extended80 a, Extended80 b) { return a - b; },
      [](Extended80 a, Extended80 b) { return extended80_detail::SlowAdd(a, -b); }, 2);
}

TEST(Extended80, ProductsAreTheX87s) {
  CheckOperation(
      "multiply", [](long double a, long double b) { return a * b; },
      [](Extended80 a, Extended80 b) { return a * b; },
      [](Extended80 a, Extended80 b) { return extended80_detail::SlowMultiply(a, b); }, 3);
}

TEST(Extended80, QuotientsAreTheX87s) {
  CheckOperation(
      "divide", [](long double a, long double b) { return a / b; },
      [](Extended80 a, Extended80 b) { return a / b; },
      [](Extended80 a, Extended80 b) { return extended80_detail::SlowDivide(a, b); }, 4);
}

TEST(Extended80, SquareRootsAreTheX87s) {
  CheckOperation(
      "sqrt", [](long double a, long double) { return std::sqrt(std::fabs(a)); },
      [](Extended80 a, Extended80) { return Sqrt(Abs(a)); },
      [](Extended80 a, Extended80) { return extended80_detail::SlowSqrt(Abs(a)); }, 5);
}

// Products and sums whose exact value is a tie or a hair beside one: the
// rounding must come out as the x87's, not as the nearest double-double's.
TEST(Extended80, TiesAndNearTiesRoundAsTheX87Does) {
  const long double one = 1.0L, ulp = std::ldexp(1.0L, -63);
  const long double cases[][2] = {
      {one, ulp / 2},                                // exactly halfway: to the even 1
      {one + ulp, ulp / 2},                          // halfway: up to the even neighbour
      {one, ulp / 2 + std::ldexp(1.0L, -120)},       // a hair above halfway: up
      {one, ulp / 2 - std::ldexp(1.0L, -120)},       // a hair below: down
      {one, -std::ldexp(1.0L, -130)},                // just below a power of two: stays
      {one, -ulp / 4},                               // halfway in the binade below
      {one, -ulp / 4 - std::ldexp(1.0L, -140)},      // a hair beyond it
      {std::ldexp(1.0L, 40), std::ldexp(1.0L, -24)}  // far apart, exactly halfway
  };
  for (const auto& c : cases) {
    ExpectForm(Extended80(c[0]) + Extended80(c[1]), c[0] + c[1], Hex(c[0]) + " + " + Hex(c[1]));
  }
  // 45 binades apart, each low part far from the other's: the sum lies a hair
  // above a tie that only a sum of every bit sees.
  for (const long double sign : {1.0L, -1.0L}) {
    const long double a = sign * (1 + std::ldexp(1.0L, -53));
    const long double b = std::ldexp(1.0L, -45) + std::ldexp(1.0L, -64) + std::ldexp(1.0L, -108);
    ExpectForm(Extended80(a) + Extended80(b), a + b, Hex(a) + " + " + Hex(b));
    ExpectForm(Extended80(b) + Extended80(a), b + a, Hex(b) + " + " + Hex(a));
  }
  // Products of 64-bit significands whose exact value lies within a few
  // 2^-63 units of a tie.
  for (int d1 = -3; d1 <= 3; ++d1) {
    for (int d2 = -3; d2 <= 3; ++d2) {
      const long double a = std::ldexp(std::ldexp(1.0L, 63) + std::ldexp(1.0L, 31) + d1, -63);
      const long double b = std::ldexp(std::ldexp(1.0L, 63) + std::ldexp(1.0L, 31) + d2, -63);
      ExpectForm(Extended80(a) * Extended80(b), a * b, Hex(a) + " * " + Hex(b));
      ExpectForm(Extended80(a) * Extended80(-b), a * -b, Hex(a) + " * -" + Hex(b));
    }
  }
  // The same with low parts whose products a double cannot hold, so the fast
  // product is inexact: p q lies within p/2 of 2^62, often far closer.
  for (std::uint64_t p = 3037000000; p < 3037100000; ++p) {
    const std::uint64_t q = ((std::uint64_t{1} << 62) + p / 2) / p;
    const long double a = std::ldexp(std::ldexp(1.0L, 63) + p, -63);
    const long double b = std::ldexp(std::ldexp(1.0L, 63) + q, -63);
    ExpectForm(Extended80(a) * Extended80(b), a * b, Hex(a) + " * " + Hex(b));
  }
  // 1 / (1 - 2^-64) = 1 + 2^-64 + 2^-128 + ...: just above the tie 1 + 2^-64.
  for (int k = 0; k < 8; ++k) {
    const long double b = 1 - std::ldexp(1.0L, -64) + k * std::ldexp(1.0L, -63);
    ExpectForm(Extended80(1.0L) / Extended80(b), 1 / b, "1 / " + Hex(b));
    ExpectForm(Extended80(b) / Extended80(b * b), b / (b * b), Hex(b) + " / its square");
  }
  // sqrt(1 + k 2^-63) = 1 + k 2^-64 - ...: just below a tie for odd k.
  for (int k = 1; k < 16; ++k) {
    const long double a = 1 + k * std::ldexp(1.0L, -63);
    ExpectForm(Sqrt(Extended80(a)), std::sqrt(a), "sqrt " + Hex(a));
    ExpectForm(Sqrt(Extended80(4 * a)), std::sqrt(4 * a), "sqrt " + Hex(4 * a));
  }
  // (2^32 + 1)^2 = 2^64 + 2^33 + 1 needs 65 bits: a product just above a tie.
  const long double x = std::ldexp(1.0L, 32) + 1, y = std::ldexp(1.0L, 32) - 1;
  ExpectForm(Extended80(x) * Extended80(x), x * x, "(2^32 + 1)^2");
  ExpectForm(Extended80(x) * Extended80(y), x * y, "(2^32 + 1)(2^32 - 1)");
  ExpectForm(Extended80(x * 3) * Extended80(x), x * 3 * x, "3 (2^32 + 1)^2");
}

TEST(Extended80, ConversionsRoundOnceFromTheWholeValue) {
  Operands operands(6);
  for (int i = 0; i < 200000; ++i) {
    const long double v = operands.Next();
    const Extended80 e(v);
    ASSERT_EQ(static_cast<double>(e), static_cast<double>(v)) << Hex(v);
    ASSERT_EQ(static_cast<float>(e), static_cast<float>(v)) << Hex(v);
    ASSERT_EQ(static_cast<long double>(Trunc(e)), std::trunc(v)) << Hex(v);
    ASSERT_EQ(static_cast<long double>(RoundHalfEven(e)), std::nearbyint(v)) << Hex(v);
    const long double small = std::fmod(v, 40000.0L);
    ASSERT_EQ(static_cast<int>(Extended80(small)), static_cast<int>(small)) << Hex(small);
  }
  // Rounding to fewer bits (a six-byte real's 40) from the whole value: once,
  // not first to the double and then again.
  for (int i = 0; i < 200000; ++i) {
    const long double v = operands.Next();
    int exponent = 0;
    const long double fraction = std::frexp(v, &exponent);
    const long double expected =
        std::ldexp(std::nearbyint(std::ldexp(fraction, 40)), exponent - 40);
    ASSERT_EQ(Extended80(v).RoundedTo(40), expected) << Hex(v);
  }
  const long double tie40 = 1 + std::ldexp(1.0L, -40);
  EXPECT_EQ(Extended80(tie40).RoundedTo(40), 1.0);
  EXPECT_EQ(Extended80(tie40 + std::ldexp(1.0L, -63)).RoundedTo(40), 1 + std::ldexp(1.0, -39));
  EXPECT_EQ(Extended80(-tie40 - std::ldexp(1.0L, -63)).RoundedTo(40), -1 - std::ldexp(1.0, -39));
  EXPECT_EQ(Extended80(tie40 - std::ldexp(1.0L, -63)).RoundedTo(40), 1.0);
  // A double exactly halfway between two floats, with a rest that tips it.
  const long double tie = 1.0L + std::ldexp(1.0L, -24);
  EXPECT_EQ(static_cast<float>(Extended80(tie)), 1.0f);
  EXPECT_EQ(static_cast<float>(Extended80(tie + std::ldexp(1.0L, -60))),
            static_cast<float>(tie + std::ldexp(1.0L, -60)));
  EXPECT_EQ(static_cast<long double>(RoundHalfEven(Extended80(2.5L))), 2.0L);
  EXPECT_EQ(static_cast<long double>(RoundHalfEven(Extended80(-3.5L))), -4.0L);
  EXPECT_EQ(static_cast<long double>(RoundHalfEven(Extended80(std::ldexp(1.0L, 54) + 0.5L))),
            std::ldexp(1.0L, 54));
  EXPECT_EQ(static_cast<int>(Extended80(3.0L - std::ldexp(1.0L, -62))), 2);
  EXPECT_EQ(static_cast<int>(Extended80(-3.0L + std::ldexp(1.0L, -62))), -2);
}

TEST(Extended80, ComparisonsOrderTheValues) {
  Operands operands(7);
  for (int i = 0; i < 200000; ++i) {
    const long double a = operands.Next(), b = i % 3 == 0 ? a : operands.Next();
    const Extended80 x(a), y(b);
    ASSERT_EQ(x < y, a < b) << Hex(a) << " " << Hex(b);
    ASSERT_EQ(x == y, a == b) << Hex(a) << " " << Hex(b);
    ASSERT_EQ(x <= y, a <= b) << Hex(a) << " " << Hex(b);
  }
}

// Long chains keep agreeing: a rounding slip anywhere would spread.
TEST(Extended80, ChainsOfOperationsStayTheX87s) {
  std::mt19937 random(8);
  std::uniform_real_distribution<double> coordinate(-50.0, 700.0);
  long double x = 123.25L, y = 201.5L;
  Extended80 ex = x, ey = y;
  for (int i = 0; i < 100000; ++i) {
    const double cx = std::round(coordinate(random)), cy = std::round(coordinate(random));
    const long double dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
    const Extended80 edx = ex - cx, edy = ey - cy, er = Sqrt(edx * edx + edy * edy);
    x = x + dx / r * 0.75L + 1 / (r * r);
    y = y - dy / r / 3.0L;
    ex = ex + edx / er * Extended80(0.75L) + 1 / (er * er);
    ey = ey - edy / er / 3.0;
    ASSERT_TRUE(SameBits(static_cast<long double>(ex), x)) << i;
    ASSERT_TRUE(SameBits(static_cast<long double>(ey), y)) << i;
    if (std::fabs(x) > 1e6L) x = 17.125L, ex = x;
    if (std::fabs(y) > 1e6L) y = -3.5L, ey = y;
  }
}

}  // namespace

#endif
