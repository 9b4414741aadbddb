// SPDX-License-Identifier: MIT
// A file's text as messages print it: nothing that a terminal takes as a
// control passes, nothing printable changes, and a long text is cut short at a
// character's boundary.
#include "files/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, ControlsAreWrittenOutAndTheRestIsKept) {
  const struct {
    std::string text;
    std::string printed;
  } cases[] = {
      {"lesson.txt", "lesson.txt"},
      {"a\x1B]0;title\x07z", "a\\x1B]0;title\\x07z"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"del\x7F", "del\\x7F"},
      {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80"},
      {"csi\xC2\x9B"
       "2J",
       "csi\\xC2\\x9B2J"},  // U+009B, a terminal's CSI
      {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
      {"lone\x9B"
       "2J",
       "lone\\x9B2J"},  // no UTF-8: a CSI to a Latin-1 terminal
      {"cut\xC3", "cut\\xC3"},
      {std::string("nul\0end", 7), "nul\\x00end"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Printable(c.text), c.printed) << c.printed;
}

TEST(Printable, ALongTextIsCutAtACharacter) {
  EXPECT_EQ(platform::Printable("abcdef", 6), "abcdef");
  EXPECT_EQ(platform::Printable("abcdefg", 6), "abcdef...");
  EXPECT_EQ(platform::Printable("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9...");
  EXPECT_EQ(platform::Printable("\x1B\x1B\x1B", 2), "\\x1B\\x1B...");
  EXPECT_EQ(platform::QuotedExcerpt(std::string(61, 'w')), "'" + std::string(60, 'w') + "...'");
  EXPECT_EQ(platform::QuotedExcerpt(std::string(60, 'w')), "'" + std::string(60, 'w') + "'");
}

}  // namespace
