// SPDX-License-Identifier: MIT
// Reading a number into the extended real the same way on every build and
// whatever the locale: std::from_chars for long double, which not every
// standard library has (Emscripten's lacks it).
#pragma once

#include <charconv>

namespace platform {

// As std::from_chars(first, last, value) in its general format: an optional
// '-', digits with an optional point and exponent, or inf, infinity and nan; no
// leading blanks, no '+', no hexadecimal. value changes only when a number in
// range was read.
std::from_chars_result FromChars(const char* first, const char* last, long double& value);

}  // namespace platform
