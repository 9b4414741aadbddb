// SPDX-License-Identifier: MIT
#include "machine/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp437, KnownCharactersBecomeTheirBytes) {
  const struct {
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {"Operaçoes", "Opera\x87oes"},
      {"Próxima", "Pr\xA2xima"},
      {"\xC2\xA0", "\xFF"},
      {"\xE2\x96\x88", "\xDB"},
      {"\t~", "\t~"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Cp437(c.utf8), c.bytes) << c.utf8;
    EXPECT_EQ(platform::Cp437Exact(c.utf8), c.bytes) << c.utf8;
  }
  EXPECT_EQ(platform::Cp437("a😀b"), "a?b");
  EXPECT_EQ(platform::Cp437Exact("a😀b"), std::nullopt);
}

// Bytes that are not UTF-8 stand for no character: an overlong form must not
// smuggle in a control code (C0 8D would be Enter, E0 80 80 a NUL).
TEST(Cp437, BytesThatAreNotUtf8AreRefused) {
  for (const char* bad : {
           "\xC0\x8D",              // overlong Enter
           "\xC0\x80",              // overlong NUL
           "\xE0\x80\x80",          // overlong NUL, three bytes
           "\xF0\x80\x80\xA0",      // overlong space, four bytes
           "\xC1\xBF",              // overlong DEL
           "\xE0\x9F\xBF",          // overlong U+07FF
           "\xA0",                  // a continuation byte alone (Latin-1 no-break space)
           "\xE9",                  // a lead byte alone (Latin-1 é)
           "\xC3",                  // cut short at the end
           "\xC3x",                 // cut short by an ASCII byte
           "\xED\xA0\x80",          // a surrogate
           "\xF4\x90\x80\x80",      // beyond U+10FFFF
           "\xF8\x88\x80\x80\x80",  // five bytes
           "\xFF",
       }) {
    const std::string text = std::string("a") + bad + "b";
    EXPECT_EQ(platform::Cp437Exact(text), std::nullopt) << text;
    const std::string lenient = platform::Cp437(text);
    EXPECT_EQ(lenient.find_first_not_of("?x", 1), lenient.size() - 1) << text << ": " << lenient;
  }
}

}  // namespace
