// Included first in every file of the web build (CMakeLists.txt): what the
// program uses from the standard library and Emscripten's libc++ (version 13)
// lacks, so that the code above the platform builds unchanged for the page.
#pragma once

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000

namespace std {

// from_chars for long double in its general format: an optional '-', digits
// with an optional point and exponent, or inf and nan; no leading blanks, no
// '+', no hexadecimal. musl's strtold reads the point whatever the locale.
inline from_chars_result from_chars(const char* first, const char* last, long double& value) {
  const string text(first, last);
  const char* s = text.c_str();
  const char* digits = s[0] == '-' ? s + 1 : s;
  const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  if (text.empty() || s[0] == '+' || s[0] == ' ' || (s[0] >= '\t' && s[0] <= '\r') || hex) {
    return {first, errc::invalid_argument};
  }
  char* end = nullptr;
  const int saved_errno = errno;
  errno = 0;
  const long double v = strtold(s, &end);
  const bool out_of_range = errno == ERANGE;
  errno = saved_errno;
  if (end == s) return {first, errc::invalid_argument};
  const char* stop = first + (end - s);
  if (out_of_range) return {stop, errc::result_out_of_range};
  value = v;
  return {stop, errc{}};
}

}  // namespace std

#endif
#endif
