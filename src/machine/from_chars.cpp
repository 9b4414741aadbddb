// SPDX-License-Identifier: MIT
#include "machine/from_chars.h"

#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWithWord(const char* p, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - p) < word.size()) return false;
  for (const char w : word) {
    const char c = *p++;
    if (c != w && c != w - 'a' + 'A') return false;
  }
  return true;
}

// How much of [first, last) the general format reads as a number; 0 for none.
// strtold then reads exactly that much: it never sees a blank, a '+' or the x
// of a hexadecimal number.
std::size_t NumberLength(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  if (StartsWithWord(p, last, "inf")) {
    p += 3;
    if (StartsWithWord(p, last, "inity")) p += 5;
    return static_cast<std::size_t>(p - first);
  }
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    if (p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last &&
             (IsDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) {
        ++q;
      }
      if (q < last && *q == ')') p = q + 1;
    }
    return static_cast<std::size_t>(p - first);
  }
  const char* digits = p;
  while (p < last && IsDigit(*p)) ++p;
  bool any_digit = p > digits;
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    while (p < last && IsDigit(*p)) ++p;
    any_digit = any_digit || p > fraction;
  }
  if (!any_digit) return 0;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && IsDigit(*q)) {
      while (q < last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  return static_cast<std::size_t>(p - first);
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, long double& value) {
  const std::size_t length = NumberLength(first, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, length);
  // strtold takes its decimal point from the locale: the C locale's, for this
  // thread, while it reads.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const locale_t caller_locale = uselocale(c_locale);
  const int caller_errno = errno;
  errno = 0;
  char* end = nullptr;
  const long double read = std::strtold(text.c_str(), &end);
  const bool out_of_range = errno == ERANGE;
  errno = caller_errno;
  uselocale(caller_locale);
  const char* stop = first + (end - text.c_str());
  if (out_of_range) return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc{}};
}

}  // namespace platform
