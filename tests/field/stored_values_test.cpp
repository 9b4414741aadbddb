// SPDX-License-Identifier: MIT
#include "field/stored_values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <type_traits>

namespace {

// The reference the chains are compared with: the x87's own long double
// where the machine has it.
using T = std::conditional_t<LDBL_MANT_DIG == 64, long double, Extended80>;

double H(Real48 r) {
  return E(r).Hi();
}

// How far v lies from a tie between two six-byte reals, in their units.
long double FromTie(long double v) {
  if (v == 0 || !std::isfinite(v)) return 1;
  const long double units = std::ldexp(std::fabs(v), Real48::kFractionBits - std::ilogb(v));
  return std::fabs(units - std::floor(units) - 0.5L);
}

class Values {
 public:
  explicit Values(unsigned seed) : random_(seed) {}
  // A six-byte real of either sign, mostly near 1, now and then at the ends
  // of the range.
  Real48 Any() {
    const auto significand = static_cast<long double>(random_() >> 24 | std::uint64_t{1} << 40);
    int exponent = static_cast<int>(random_() % 41) - 20;
    if (random_() % 64 == 0) exponent = static_cast<int>(random_() % 260) - 130;
    const long double v = std::ldexp(significand, exponent - 40);
    return random_() % 2 == 0 ? v : -v;
  }
  // A double of 53 bits.
  double Wide() {
    const double v = std::ldexp(static_cast<double>(random_() >> 11 | std::uint64_t{1} << 52),
                                static_cast<int>(random_() % 21) - 62);
    return random_() % 2 == 0 ? v : -v;
  }
  // Now and then a value that nearly cancels against v.
  Real48 Against(long double v) {
    if (random_() % 4 != 0) return Any();
    return -v * (1 + std::ldexp(static_cast<long double>(random_() % 1000), -50));
  }

 private:
  std::mt19937_64 random_;
};

struct Chain {
  const char* name;
  // Sets want to the value the operations give before it is stored and
  // returns what the short way stores.
  std::function<Real48(Values&, T& want)> run;
};

const Chain kChains[] = {
    {"distance",
     [](Values& v, T& want) {
       const double a = H(v.Any()), b = v.Wide();
       want = Sqrt(T(a) * T(a) + T(b) * T(b));
       return StoredDistance(a, b);
     }},
    {"quotient",
     [](Values& v, T& want) {
       const Real48 value = v.Any(), r = v.Any();
       want = T(value) / T(r) / T(r);
       return StoredQuotient(value, r, 1 / H(r));
     }},
    {"potential",
     [](Values& v, T& want) {
       const Real48 value = v.Any(), r = v.Any();
       want = T(value) / T(r);
       return StoredPotential(value, r);
     }},
    {"sum",
     [](Values& v, T& want) {
       const Real48 a = v.Any(), b = v.Against(a);
       want = T(a) + T(b);
       return StoredSum(a, b);
     }},
    {"share sum",
     [](Values& v, T& want) {
       const Real48 d = v.Any(), r = v.Any(), e = v.Any();
       const Real48 a = v.Against(T(d) / T(r) * T(e));
       want = T(a) + T(d) / T(r) * T(e);
       return StoredShareSum(a, d, r, 1 / H(r), e);
     }},
    {"step",
     [](Values& v, T& want) {
       const Real48 speed = v.Any(), f = v.Any(), e = v.Any();
       const Real48 x = v.Against(T(speed) * T(f) / T(e));
       want = T(x) + T(speed) * T(f) / T(e);
       return StoredStep(x, speed, f, e, 1 / H(e));
     }},
};

// Each chain stores what its operations one by one store, at random values,
// where the result nearly cancels, at the range's ends, and most of all where
// the operations' result lies within 1/256 of a unit from a tie.
TEST(StoredValues, EachChainStoresWhatItsOperationsStore) {
  for (const Chain& chain : kChains) {
    Values values(31);
    int beside_ties = 0;
    for (int i = 0; i < 300000; ++i) {
      T want;
      const Real48 got = chain.run(values, want);
      const bool beside = FromTie(static_cast<long double>(want)) < 0x1p-8L;
      if (!beside && i % 16 != 0) continue;
      beside_ties += beside;
      const Real48 stored = want;
      ASSERT_EQ(H(got), H(stored))
          << chain.name << ": " << std::hexfloat << static_cast<long double>(want);
    }
    EXPECT_GT(beside_ties, 1000) << chain.name;
  }
}

}  // namespace
