// SPDX-License-Identifier: MIT
// Extended80: the x87's extended real computed on two doubles, for machines
// whose long double is not the x87's (WebAssembly's is a 128-bit type done in
// software, ten times slower). A value has a 64-bit significand and every
// operation (+, -, *, /, square root and the conversions) rounds its exact
// result to 64 bits, to nearest with ties to even, as the x87 does at its
// default precision; so a computation gives the x87's very bits.
//
// A value is hi + lo exactly: hi is the value rounded to a double and lo the
// rest (at most 11 significant bits). Sums and products are formed exactly or
// with an error far below the 64-bit rounding, which is then made on the
// parts; where the error could still decide the rounding (a result within
// 2^-28 of its unit from a tie), the operation is done again exactly in
// integers. Values below 2^-940 or above 2^976 always take the integer path,
// which keeps the double's exponent range, not the x87's (no value of the
// program comes near either end). Needs a build without fast-math.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

class Extended80 {
 public:
  constexpr Extended80() = default;
  // Whole numbers of up to 32 bits, floats and doubles convert exactly. The
  // constructors are templates so that they take only these types themselves:
  // a type that converts to both a built-in real and Extended80 (Real48) then
  // converts to Extended80 without ambiguity.
  template <typename T>
  requires(std::is_integral_v<T> && sizeof(T) <= 4) || std::is_same_v<T, float> ||
      std::is_same_v<T, double> constexpr Extended80(T v)
      : hi_(static_cast<double>(v)) {}  // NOLINT
  // Rounds to 64 bits; exact when long double is the x87's own type.
  template <typename T>
  requires std::is_same_v<T, long double> Extended80(T v)
      : Extended80(FromLongDouble(v)) {}  // NOLINT: literals of the constants

  // The value hi + lo, which must have at most 64 significant bits, with hi
  // the value rounded to a double.
  static constexpr Extended80 FromParts(double hi, double lo) { return Extended80(hi, lo, 0); }
  static Extended80 FromLongDouble(long double v);
  constexpr double Hi() const { return hi_; }
  constexpr double Lo() const { return lo_; }

  explicit operator double() const { return hi_; }  // hi is the value rounded to a double
  explicit operator float() const;
  explicit operator long double() const;  // exact
  explicit operator int() const;          // toward zero, as for a built-in real
  explicit operator std::int16_t() const {
    return static_cast<std::int16_t>(static_cast<int>(*this));
  }
  explicit operator std::uint8_t() const {
    return static_cast<std::uint8_t>(static_cast<int>(*this));
  }

  // The value rounded to a binary real of the given significant bits (1 to
  // 53), to nearest with ties to even, as a double; the exponent is not limited.
  double RoundedTo(int bits) const;

  Extended80 operator-() const { return Extended80(-hi_, -lo_, 0); }
  Extended80& operator+=(Extended80 b) { return *this = *this + b; }
  Extended80& operator-=(Extended80 b) { return *this = *this - b; }
  Extended80& operator*=(Extended80 b) { return *this = *this * b; }
  Extended80& operator/=(Extended80 b) { return *this = *this / b; }

  friend Extended80 operator+(Extended80 a, Extended80 b);
  friend Extended80 operator-(Extended80 a, Extended80 b) { return a + -b; }
  friend Extended80 operator*(Extended80 a, Extended80 b);
  friend Extended80 operator/(Extended80 a, Extended80 b);
  // a / b, the same bits, from inverse = 1 / b.Hi() rounded: several
  // quotients by one divisor share its one hardware division.
  friend Extended80 DivideByInverse(Extended80 a, Extended80 b, double inverse);
  friend Extended80 Sqrt(Extended80 a);

  // hi is the value rounded to a double: unless two his are equal, they order the values.
  friend bool operator==(Extended80 a, Extended80 b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }
  friend bool operator<(Extended80 a, Extended80 b) {
    return a.hi_ < b.hi_ || (a.hi_ == b.hi_ && a.lo_ < b.lo_);
  }
  friend bool operator>(Extended80 a, Extended80 b) { return b < a; }
  friend bool operator<=(Extended80 a, Extended80 b) { return !(b < a); }
  friend bool operator>=(Extended80 a, Extended80 b) { return !(a < b); }

 private:
  constexpr Extended80(double hi, double lo, int) : hi_(hi), lo_(lo) {}

  // The value x0 + x1 + (a rest of sign rest_sign, smaller than any unit that
  // matters) rounded to 64 bits; x0 is x0 + x1 rounded to a double.
  static Extended80 Round64(double x0, double x1, int rest_sign);
  // The same for an x1 known only to within 2^-36 of the 64-bit unit: false
  // when that is too close to a tie to tell.
  static bool TryRound64(double x0, double x1, Extended80& result);
  // The short way for the common case, where x0 + t lies well inside x0's
  // binade (|t| below 3 units of x0's last bit): false when it does not, or
  // when t is not exact and too close to a tie.
  static bool TryRoundNear(double x0, double t, bool exact, Extended80& result);

  double hi_ = 0, lo_ = 0;
};

Extended80 Abs(Extended80 a);
Extended80 Trunc(Extended80 a);                 // toward zero
inline Extended80 RoundHalfEven(Extended80 a);  // the nearest whole number, halves to the even one
Extended80 Min(Extended80 a, Extended80 b);
Extended80 Max(Extended80 a, Extended80 b);

// ----------------------------------------------------------------------------
// The operations are inline: they are most of the program's arithmetic.

namespace extended80_detail {

struct Pair {
  double s, e;
};

// s + e = a + b exactly, s = a + b rounded.
[[gnu::always_inline]] inline Pair TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b| (or a is 0).
[[gnu::always_inline]] inline Pair FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// p + e = a * b exactly for p = a * b rounded (Dekker's product: no fused
// multiply-add is needed).
[[gnu::always_inline]] inline double ProductError(double a, double b, double p) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ta = kSplit * a, tb = kSplit * b;
  const double a1 = ta - (ta - a), a2 = a - a1;
  const double b1 = tb - (tb - b), b2 = b - b1;
  return ((a1 * b1 - p) + a1 * b2 + a2 * b1) + a2 * b2;
}

// 2^e for the exponent of a normal double's binade.
inline std::uint64_t ExponentField(double x) {
  return __builtin_bit_cast(std::uint64_t, x) >> 52 & 0x7FF;
}
inline double PowerOfTwo(std::int64_t biased) {
  return __builtin_bit_cast(double, static_cast<std::uint64_t>(biased) << 52);
}
// The slow paths are taken too for zeros, infinities and values out of range.
inline bool Ordinary(double x) {
  const std::uint64_t f = ExponentField(x);
  return f > 80 && f < 2000;
}

// 1.5 * 2^52 units of 64 bits in the binade of a double with this exponent field.
inline double MagicFor(std::uint64_t field) {
  return __builtin_bit_cast(double, (field - 11) << 52 | std::uint64_t{1} << 51);
}
inline bool IsPowerOfTwo(double x) {
  return (__builtin_bit_cast(std::uint64_t, x) & 0xFFFFFFFFFFFFFULL) == 0;
}

}  // namespace extended80_detail

[[gnu::always_inline]] inline Extended80 Extended80::Round64(double x0, double x1, int rest_sign) {
  using namespace extended80_detail;
  // x0 is a multiple of 2^11 units of 64 bits, so rounding x1 to a whole
  // number of units rounds the value. Adding and taking away 1.5 * 2^52 units
  // does that, ties to even; a value just below a power of two has units half
  // as large.
  const std::uint64_t field = ExponentField(x0);
  double magic = MagicFor(field);
  if (IsPowerOfTwo(x0) && (x1 != 0 ? (x1 < 0) == (x0 > 0) : rest_sign == (x0 > 0 ? -1 : 1))) {
    magic *= 0.5;
  }
  double r = (x1 + magic) - magic;
  if (rest_sign != 0) {
    // The rest decides a tie that x1 alone would round to even.
    const double half = magic * 0x1p-53 / 1.5;
    const double d = x1 - r;
    if (d == half && rest_sign > 0) {
      r += 2 * half;
    } else if (d == -half && rest_sign < 0) {
      r -= 2 * half;
    }
  }
  const Pair p = FastTwoSum(x0, r);
  return Extended80(p.s, p.e, 0);
}

[[gnu::always_inline]] inline bool Extended80::TryRound64(double x0, double x1,
                                                          Extended80& result) {
  using namespace extended80_detail;
  const std::uint64_t field = ExponentField(x0);
  double magic = MagicFor(field);
  if (IsPowerOfTwo(x0) && (x1 < 0) == (x0 > 0) && x1 != 0) magic *= 0.5;
  const double r = (x1 + magic) - magic;
  // How far x1 lies from the tie between r and its neighbour, in units.
  const double off = std::fabs(std::fabs(x1 - r) - magic * (0x1p-53 / 1.5));
  if (off < magic * (0x1p-28 / (1.5 * 0x1p52))) return false;
  const Pair p = FastTwoSum(x0, r);
  result = Extended80(p.s, p.e, 0);
  return true;
}

[[gnu::always_inline]] inline bool Extended80::TryRoundNear(double x0, double t, bool exact,
                                                            Extended80& result) {
  using namespace extended80_detail;
  const std::uint64_t bits = __builtin_bit_cast(std::uint64_t, x0);
  const double magic = MagicFor(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFFULL;
  // x0 at least 4 of its last bits from either end of its binade, |t| below 3.
  if (fraction - 4 > (std::uint64_t{1} << 52) - 9 || !(std::fabs(t) < magic * 0x1p-39))
    return false;
  const double r = (t + magic) - magic;
  if (!exact &&
      std::fabs(std::fabs(t - r) - magic * (0x1p-53 / 1.5)) < magic * (0x1p-28 / (1.5 * 0x1p52))) {
    return false;
  }
  const Pair p = FastTwoSum(x0, r);
  result = Extended80(p.s, p.e, 0);
  return true;
}

[[gnu::always_inline]] inline double Extended80::RoundedTo(int bits) const {
  using namespace extended80_detail;
  if (!Ordinary(hi_)) return hi_;
  // hi is rounded to a multiple of the unit of `bits` bits; only when it lies
  // exactly halfway does lo, the rest, decide.
  const std::uint64_t field = ExponentField(hi_);
  const double magic =
      __builtin_bit_cast(double, (field + 53 - bits) << 52 | std::uint64_t{1} << 51);
  double r = (hi_ + magic) - magic;
  const double d = hi_ - r;
  if (lo_ != 0 && std::fabs(d) == magic * (0x1p-53 / 1.5)) {
    if ((d > 0) == (lo_ > 0)) r += 2 * d;
  }
  return r;
}

namespace extended80_detail {
// Exact in integers. They take the parts one by one, so that no value of the
// fast paths has to live in memory for them.
[[gnu::cold]] Extended80 SlowAdd(double ahi, double alo, double bhi, double blo);
[[gnu::cold]] Extended80 SlowMultiply(double ahi, double alo, double bhi, double blo);
[[gnu::cold]] Extended80 SlowDivide(double ahi, double alo, double bhi, double blo);
[[gnu::cold]] Extended80 SlowSqrt(double ahi, double alo);
inline Extended80 SlowAdd(Extended80 a, Extended80 b) {
  return SlowAdd(a.Hi(), a.Lo(), b.Hi(), b.Lo());
}
inline Extended80 SlowMultiply(Extended80 a, Extended80 b) {
  return SlowMultiply(a.Hi(), a.Lo(), b.Hi(), b.Lo());
}
inline Extended80 SlowDivide(Extended80 a, Extended80 b) {
  return SlowDivide(a.Hi(), a.Lo(), b.Hi(), b.Lo());
}
inline Extended80 SlowSqrt(Extended80 a) {
  return SlowSqrt(a.Hi(), a.Lo());
}
}  // namespace extended80_detail

[[gnu::always_inline]] inline Extended80 operator+(Extended80 a, Extended80 b) {
  using namespace extended80_detail;
  if (!Ordinary(a.hi_) || !Ordinary(b.hi_)) return SlowAdd(a.hi_, a.lo_, b.hi_, b.lo_);
  const double ma = std::fabs(a.hi_), mb = std::fabs(b.hi_);
  if ((ma < mb ? ma : mb) >= (ma < mb ? mb : ma) * 0x1p-30) {
    // Within 2^31 of each other, every part below is a multiple of b's 64-bit
    // unit and small enough to be summed exactly.
    const Pair s = TwoSum(a.hi_, b.hi_);
    const double z = s.e + (a.lo_ + b.lo_);
    Extended80 result;
    if (Extended80::TryRoundNear(s.s, z, true, result)) return result;
    const Pair x = TwoSum(s.s, z);
    if (!Ordinary(x.s))
      return x.s == 0 ? Extended80() : SlowAdd(a.hi_, a.lo_, b.hi_, b.lo_);  // cancelled out
    return Extended80::Round64(x.s, x.e, 0);
  }
  if (ma < mb) std::swap(a, b);
  // b is tiny beside a: the part of b on a grid of 1/4 of a's 64-bit unit is
  // added exactly; what is left of b only says on which side of a tie the sum lies.
  const auto field = static_cast<std::int64_t>(ExponentField(a.hi_));
  const double grid = PowerOfTwo(field - 52 - 13), inverse = PowerOfTwo(2046 - field + 52 + 13);
  const double bq = std::rint(b.hi_ * inverse) * grid;
  const double br = b.hi_ - bq;
  const Pair s = TwoSum(a.hi_, bq);
  const Pair x = TwoSum(s.s, s.e + a.lo_);
  const double rest = br != 0 ? br : b.lo_;
  return Extended80::Round64(x.s, x.e, (rest > 0) - (rest < 0));
}

[[gnu::always_inline]] inline Extended80 operator*(Extended80 a, Extended80 b) {
  using namespace extended80_detail;
  if (!Ordinary(a.hi_) || !Ordinary(b.hi_)) return SlowMultiply(a.hi_, a.lo_, b.hi_, b.lo_);
  const double p = a.hi_ * b.hi_;
  const double e = ProductError(a.hi_, b.hi_, p);
  if (!Ordinary(p)) return SlowMultiply(a.hi_, a.lo_, b.hi_, b.lo_);
  const bool exact = a.lo_ == 0 && b.lo_ == 0;
  const double t = e + (a.hi_ * b.lo_ + a.lo_ * b.hi_);
  Extended80 result;
  if (Extended80::TryRoundNear(p, t, exact, result)) return result;
  if (exact) return Extended80::Round64(p, e, 0);
  const Pair x = FastTwoSum(p, t);
  if (Extended80::TryRound64(x.s, x.e, result)) return result;
  return SlowMultiply(a.hi_, a.lo_, b.hi_, b.lo_);
}

[[gnu::always_inline]] inline Extended80 operator/(Extended80 a, Extended80 b) {
  return DivideByInverse(a, b, 1 / b.hi_);
}

// The quotient's two approximations need not be the doubles' own: the
// remainder is formed exactly from any first one within an ulp or two, and
// the rounding checks allow far more than the second one's error.
[[gnu::always_inline]] inline Extended80 DivideByInverse(Extended80 a, Extended80 b,
                                                         double inverse) {
  using namespace extended80_detail;
  if (!Ordinary(a.hi_) || !Ordinary(b.hi_)) return SlowDivide(a.hi_, a.lo_, b.hi_, b.lo_);
  const double q0 = a.hi_ * inverse;
  if (!Ordinary(q0)) return SlowDivide(a.hi_, a.lo_, b.hi_, b.lo_);
  const double p = q0 * b.hi_;
  const double e = ProductError(q0, b.hi_, p);
  const double r = ((a.hi_ - p) - e) + (a.lo_ - q0 * b.lo_);
  const double q1 = r * inverse;
  Extended80 result;
  if (Extended80::TryRoundNear(q0, q1, false, result)) return result;
  const Pair x = FastTwoSum(q0, q1);
  if (Extended80::TryRound64(x.s, x.e, result)) return result;
  return SlowDivide(a.hi_, a.lo_, b.hi_, b.lo_);
}

[[gnu::always_inline]] inline Extended80 Sqrt(Extended80 a) {
  using namespace extended80_detail;
  if (!Ordinary(a.hi_) || a.hi_ < 0) return SlowSqrt(a.hi_, a.lo_);
  const double s0 = std::sqrt(a.hi_);
  const double p = s0 * s0;
  const double e = ProductError(s0, s0, p);
  const double r = ((a.hi_ - p) - e) + a.lo_;
  const double s1 = r / (2 * s0);
  Extended80 result;
  if (Extended80::TryRoundNear(s0, s1, false, result)) return result;
  const Pair x = FastTwoSum(s0, s1);
  if (Extended80::TryRound64(x.s, x.e, result)) return result;
  return SlowSqrt(a.hi_, a.lo_);
}

inline Extended80 Abs(Extended80 a) {
  return std::signbit(a.Hi()) ? -a : a;
}

inline Extended80 Min(Extended80 a, Extended80 b) {
  return b < a ? b : a;
}

inline Extended80 Max(Extended80 a, Extended80 b) {
  return a < b ? b : a;
}

namespace extended80_detail {
// RoundHalfEven of a value whose hi is a whole number: lo decides.
Extended80 RoundWholeHi(double hi, double lo);
}  // namespace extended80_detail

// Every step of a drawing rounds its point to a pixel. rint, not nearbyint:
// the same value in the default rounding mode, and inlined, where nearbyint
// must save and restore the floating-point state.
inline Extended80 RoundHalfEven(Extended80 a) {
  const double hi = a.Hi(), lo = a.Lo();
  double n = std::rint(hi);
  if (n == hi) return extended80_detail::RoundWholeHi(hi, lo);
  // A fraction in hi: lo, below half its last bit, decides only a tie.
  const double d = hi - n;
  if (d == 0.5 && lo > 0) {
    n += 1;
  } else if (d == -0.5 && lo < 0) {
    n -= 1;
  }
  return n;
}
