// SPDX-License-Identifier: MIT
#include "machine/extended80.h"

#include <cfloat>
#include <utility>

static_assert(LDBL_MANT_DIG >= 64, "a long double must hold every 64-bit significand");

namespace extended80_detail {

namespace {

__extension__ typedef unsigned __int128
    U128;  // GCC and Clang have it on every 64-bit and wasm target

// A value as sign, 64-bit significand (top bit set) and exponent: m * 2^e.
struct Unpacked {
  bool negative;
  std::uint64_t m;
  int e;
};

int BitLength(U128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) return 128 - __builtin_clzll(high);
  return 64 - __builtin_clzll(static_cast<std::uint64_t>(v) | 1);
}

// For a finite value other than zero.
Unpacked Unpack(Extended80 x) {
  const double hi = x.Hi(), lo = x.Lo();
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(hi), &exponent);  // hi = fraction * 2^exponent
  // In units of 2^(exponent - 65), where the low part is a whole number.
  const auto top = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const auto low = static_cast<std::int64_t>(std::ldexp(hi < 0 ? -lo : lo, 65 - exponent));
  const U128 v = (static_cast<U128>(top) << 12) + static_cast<U128>(low);  // low may be negative
  const int drop = BitLength(v) - 64;  // the value has at most 64 significant bits
  return {hi < 0, static_cast<std::uint64_t>(v >> drop), exponent - 65 + drop};
}

// m * 2^e (top bit of m set) as hi + lo.
Extended80 Pack(bool negative, std::uint64_t m, int e) {
  std::uint64_t top = m >> 11;
  const std::uint64_t low = m & 0x7FF;
  if (low > 0x400 || (low == 0x400 && (top & 1) != 0)) ++top;
  const auto rest = static_cast<std::int64_t>(m - (top << 11));  // within +-2^10, wrapping is fine
  double hi = std::ldexp(static_cast<double>(top), e + 11);
  double lo = std::ldexp(static_cast<double>(rest), e);
  if (negative) hi = -hi, lo = -lo;
  return Extended80::FromParts(hi, lo);
}

// Rounds v * 2^e (v above 2^64) to 64 bits; sticky: a further rest beyond v.
Extended80 RoundAndPack(bool negative, U128 v, int e, bool sticky) {
  const int drop = BitLength(v) - 64;
  if (drop <= 0) return Pack(negative, static_cast<std::uint64_t>(v << -drop), e + drop);
  auto m = static_cast<std::uint64_t>(v >> drop);
  const U128 rest = v & ((U128{1} << drop) - 1), half = U128{1} << (drop - 1);
  if (rest > half || (rest == half && (sticky || (m & 1) != 0))) {
    if (++m == 0) return Pack(negative, std::uint64_t{1} << 63, e + drop + 1);
  }
  return Pack(negative, m, e + drop);
}

bool Finite(double x) {
  return std::isfinite(x);
}

}  // namespace

Extended80 SlowAdd(double ahi, double alo, double bhi, double blo) {
  const Extended80 a = Extended80::FromParts(ahi, alo), b = Extended80::FromParts(bhi, blo);
  if (a.Hi() == 0) return b;
  if (b.Hi() == 0) return a;
  if (!Finite(a.Hi()) || !Finite(b.Hi())) return a.Hi() + b.Hi();
  Unpacked x = Unpack(a), y = Unpack(b);
  if (x.e < y.e || (x.e == y.e && x.m < y.m)) std::swap(x, y);
  // The larger with its top bit at bit 125, the smaller shifted to match.
  const U128 big = static_cast<U128>(x.m) << 62;
  const int shift = x.e - y.e;
  U128 small = 0;
  bool sticky = false;
  if (shift < 126) {
    const U128 full = static_cast<U128>(y.m) << 62;
    small = full >> shift;
    sticky = shift > 0 && (full & ((U128{1} << shift) - 1)) != 0;
  } else {
    sticky = true;
  }
  U128 v;
  if (x.negative == y.negative) {
    v = big + small;
  } else {
    // The exact difference lies between big - small - 1 and big - small.
    v = big - small - (sticky ? 1 : 0);
    if (v == 0) return 0.0;
  }
  return RoundAndPack(x.negative, v, x.e - 62, sticky);
}

Extended80 SlowMultiply(double ahi, double alo, double bhi, double blo) {
  const Extended80 a = Extended80::FromParts(ahi, alo), b = Extended80::FromParts(bhi, blo);
  if (a.Hi() == 0 || b.Hi() == 0 || !Finite(a.Hi()) || !Finite(b.Hi())) return a.Hi() * b.Hi();
  const Unpacked x = Unpack(a), y = Unpack(b);
  const U128 p = static_cast<U128>(x.m) * y.m;
  return RoundAndPack(x.negative != y.negative, p, x.e + y.e, false);
}

Extended80 SlowDivide(double ahi, double alo, double bhi, double blo) {
  const Extended80 a = Extended80::FromParts(ahi, alo), b = Extended80::FromParts(bhi, blo);
  if (a.Hi() == 0 || b.Hi() == 0 || !Finite(a.Hi()) || !Finite(b.Hi())) return a.Hi() / b.Hi();
  const Unpacked x = Unpack(a), y = Unpack(b);
  const U128 n = static_cast<U128>(x.m) << 64;
  const U128 q = n / y.m, r = n % y.m;
  // q has 64 or 65 bits; a remainder is a rest below q's last bit, and the
  // quotient of two 64-bit significands is never exactly halfway.
  const U128 wide = (q << 2) | (2 * r > y.m ? 3U : r != 0 ? 1U : 0U);
  return RoundAndPack(x.negative != y.negative, wide, x.e - y.e - 64 - 2, false);
}

Extended80 SlowSqrt(double ahi, double alo) {
  const Extended80 a = Extended80::FromParts(ahi, alo);
  if (a.Hi() == 0 || !Finite(a.Hi()) || a.Hi() < 0) return std::sqrt(a.Hi());
  const Unpacked x = Unpack(a);
  // m * 2^e = n * 2^(2k) with n of 127 or 128 bits.
  const int shift = (x.e % 2 == 0) ? 64 : 63;
  const U128 n = static_cast<U128>(x.m) << shift;
  const int k = (x.e - shift) / 2;
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  const double estimate = std::sqrt(static_cast<double>(n));
  std::uint64_t r = estimate >= 0x1p64 ? kMax : static_cast<std::uint64_t>(estimate);
  r = static_cast<std::uint64_t>((r + n / r) / 2 > kMax ? kMax : (r + n / r) / 2);
  while (static_cast<U128>(r) * r > n) --r;
  while (r < kMax && static_cast<U128>(r + 1) * (r + 1) <= n) ++r;
  // The root lies in [r, r + 1) and is never exactly halfway: up when
  // n > r^2 + r + 1/4, that is n - r^2 > r.
  const U128 rest = n - static_cast<U128>(r) * r;
  const U128 wide = (static_cast<U128>(r) << 2) | (rest > r ? 3U : rest != 0 ? 1U : 0U);
  return RoundAndPack(false, wide, k - 2, false);
}

}  // namespace extended80_detail

Extended80 Extended80::FromLongDouble(long double v) {
  const double hi = static_cast<double>(v);
  if (hi == 0 || !extended80_detail::Ordinary(hi)) return Extended80(hi, 0, 0);
  const long double rest = v - hi;  // exact
  const double r1 = static_cast<double>(rest);
  const long double r2 = rest - r1;
  return Round64(hi, r1, (r2 > 0) - (r2 < 0));
}

Extended80::operator long double() const {
  return static_cast<long double>(hi_) + lo_;
}

Extended80::operator int() const {
  double t = std::trunc(hi_);
  if (t == hi_) {
    if (lo_ < 0 && hi_ > 0) {
      t -= 1;
    } else if (lo_ > 0 && hi_ < 0) {
      t += 1;
    }
  }
  return static_cast<int>(t);
}

Extended80::operator float() const {
  return static_cast<float>(RoundedTo(24));
}

Extended80 Trunc(Extended80 a) {
  const double hi = a.Hi(), lo = a.Lo();
  const double t = std::trunc(hi);
  if (t != hi) return t;  // a fraction in hi: lo cannot reach the next whole number
  const double k = hi > 0 ? std::floor(lo) : std::ceil(lo);
  const auto s = extended80_detail::FastTwoSum(hi, k);
  return Extended80::FromParts(s.s, s.e);
}

namespace extended80_detail {
Extended80 RoundWholeHi(double hi, double lo) {
  const double f = std::floor(lo), fraction = lo - f;
  double k = f;
  if (fraction > 0.5) {
    k = f + 1;
  } else if (fraction == 0.5 && std::fmod(std::fmod(hi, 2.0) + std::fmod(f, 2.0), 2.0) != 0) {
    k = f + 1;  // hi + f is odd: the tie goes to hi + f + 1
  }
  const auto s = FastTwoSum(hi, k);
  return Extended80::FromParts(s.s, s.e);
}
}  // namespace extended80_detail
