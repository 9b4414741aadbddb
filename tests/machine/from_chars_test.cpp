// SPDX-License-Identifier: MIT
#include "machine/from_chars.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <string>

namespace {

// Checks platform::FromChars for long double against std::from_chars, the reference for value, end
// position and error code. One table of texts runs through both readers, mixing plain numbers,
// broken exponents, hex prefixes, infinities, NaNs and values near the limits of the range. Two
// further tests cover what the table can't show: the reader stops at the end pointer, and it
// leaves the thread's locale and errno alone.
constexpr long double kUntouched = 123.25L;

// The standard library's own reading, where it has one, is the reference: the
// entry field's numbers must read the same on the page as on the desktop.
TEST(FromChars, ReadsAsTheStandardLibraryDoes) {
  const std::string cases[] = {"0",
                               "-0",
                               "1",
                               "1.5",
                               ".5",
                               "5.",
                               ".",
                               "-",
                               "",
                               " 1",
                               "+1",
                               "-.5",
                               "1e5",
                               "1E+5",
                               "1e-5",
                               "1e",
                               "1e+",
                               "1e-x",
                               "1ex",
                               "2.5E1",
                               "1,5",
                               "12abc",
                               "007",
                               "1e38",
                               "-32767",
                               "1.2.3",
                               "--1",
                               "e5",
                               "1-e5",
                               "0x1A",
                               "-0x1A",
                               "0x",
                               "0X.8p1",
                               "inf",
                               "-INF",
                               "infinity",
                               "Infinit",
                               "nan",
                               "-NaN",
                               "nan(123)",
                               "nan(",
                               "nan(a_b",
                               "nan()",
                               "0.1",
                               "3.14159265358979323846264338327950288419716939937510",
                               "123456789012345678901234567890123456789",
                               "1e4932",
                               "1e4933",
                               "-1e4933",
                               "1e-4940",
                               "1e-4951",
                               "1e-4960",
                               "4.9406564584124654e-324",
                               "1.18973149535723176502e+4932",
                               "000000000000000000000000000000.000000000000000000000000001e30"};
  for (const std::string& text : cases) {
    // Both results start from the same odd value. std::from_chars leaves its argument alone when
    // nothing matches, so for "-" the check below compares 123.25 with 123.25 and fails if our
    // reader wrote something else.
    long double ours = kUntouched, theirs = kUntouched;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [our_end, our_error] = platform::FromChars(first, last, ours);
    const auto [their_end, their_error] = std::from_chars(first, last, theirs);
    EXPECT_EQ(our_error, their_error) << '"' << text << '"';
    // Offsets show how much was consumed: "1e+" must stop after 1 character, as an exponent
    // without digits is not part of the number.
    EXPECT_EQ(our_end - first, their_end - first) << '"' << text << '"';
    // NaN is unequal even to itself, so it needs its own branch.
    if (std::isnan(theirs)) {
      EXPECT_TRUE(std::isnan(ours)) << '"' << text << '"';
      EXPECT_EQ(std::signbit(ours), std::signbit(theirs)) << '"' << text << '"';
    } else {
      EXPECT_EQ(ours, theirs) << '"' << text << '"';
      // -0 == 0 holds, so only the sign bit tells them apart.
      EXPECT_EQ(std::signbit(ours), std::signbit(theirs)) << '"' << text << '"';
    }
  }
}

TEST(FromChars, ReadsOnlyTheRangeItIsGiven) {
  const std::string text = "12345";
  long double value = 0;
  // The digits go on past the end pointer: a reader that ran to the terminator would give 12345.
  const auto [end, error] = platform::FromChars(text.data(), text.data() + 2, value);
  EXPECT_EQ(error, std::errc{});
  EXPECT_EQ(end, text.data() + 2);
  EXPECT_EQ(value, 12);
}

TEST(FromChars, LeavesTheThreadsLocaleAndErrnoAsItFoundThem) {
  const locale_t mine = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{});
  ASSERT_NE(mine, locale_t{});
  const locale_t before = uselocale(mine);
  // EDOM differs from the ERANGE that strtold sets on overflow, so a leaked errno would show.
  errno = EDOM;
  long double value = 0;
  const std::string text = "1e99999";  // out of range: strtold sets errno
  platform::FromChars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(errno, EDOM);
  // uselocale returns the locale it replaces, so this call both checks that mine was still in
  // force and restores the old one. It must precede freelocale, as a locale in use must not be
  // freed.
  EXPECT_EQ(uselocale(before), mine);
  freelocale(mine);
}

}  // namespace
