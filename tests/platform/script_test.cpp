/*
 * Checks the two kinds of text the user gives the program: scripts and command-line options. A
 * script is parsed whole into ScriptLine records, with key names and typed text turned into the
 * codes a console read would give, or it fails with an error naming the line. Options are parsed
 * into an Options record, and the outcome says whether to run, print something or report an error.
 */
#include "platform/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/options.h"

namespace {

using platform::KeyCode;
using platform::ScriptLine;

// Gives the lines and, if asked, the error text, which is empty on success. A caller that passes
// no pointer is not told of a failure and has to check the lines.
std::vector<ScriptLine> Parse(const std::string& text, std::string* error = nullptr) {
  std::istringstream in(text);
  std::vector<ScriptLine> lines;
  std::string e;
  const bool ok = platform::ParseScript(in, lines, e);
  if (error != nullptr) *error = ok ? "" : e;
  return lines;
}

// Extended keys carry the code that follows a 0 byte in a console read, so up is 72 and not a
// character. Names ignore case, as in Enter and ALT+D, but a single letter keeps its own: E stays
// 'E'.
TEST(Script, KeyNamesBecomeWhatTheConsoleGives) {
  struct Case {
    const char* name;
    bool extended;
    int code;
  } cases[] = {
      {"a", false, 'a'},     {"E", false, 'E'},    {"5", false, '5'},    {"-", false, '-'},
      {"space", false, ' '}, {"enter", false, 13}, {"esc", false, 27},   {"backspace", false, 8},
      {"tab", false, 9},     {"up", true, 72},     {"left", true, 75},   {"right", true, 77},
      {"down", true, 80},    {"home", true, 71},   {"end", true, 79},    {"pgup", true, 73},
      {"pgdn", true, 81},    {"ins", true, 82},    {"del", true, 83},    {"f1", true, 59},
      {"f10", true, 68},     {"alt+q", true, 16},  {"alt+p", true, 25},  {"alt+a", true, 30},
      {"alt+l", true, 38},   {"alt+z", true, 44},  {"alt+m", true, 50},  {"ALT+D", true, 32},
      {"alt+O", true, 24},   {"alt+1", true, 120}, {"alt+9", true, 128}, {"alt+0", true, 129},
      {"Enter", false, 13},
  };
  for (const auto& c : cases) {
    KeyCode k;
    ASSERT_TRUE(platform::ParseKeyName(c.name, k)) << c.name;
    EXPECT_EQ(k.extended, c.extended) << c.name;
    EXPECT_EQ(k.code, c.code) << c.name;
  }
  // Function keys stop at f10, Alt takes no '-', and a name must match in full: escape is not
  // accepted for esc.
  for (const char* bad : {"", "f11", "f0", "alt+", "alt+-", "ctrl+a", "ab", "escape"}) {
    KeyCode k;
    EXPECT_FALSE(platform::ParseKeyName(bad, k)) << bad;
  }
}

TEST(Script, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
  std::string error;
  const auto lines = Parse(
      "# a comment\n\n  key alt+d e\ntype ab c\nmove 10 20\nclick 100 50\npress\nrelease\n"
      "wait 250\nshot out dir/x.png\r\n   # indented comment\n",
      &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].number, 3);
  EXPECT_EQ(lines[0].keys.size(), 2u);
  EXPECT_EQ(lines[1].keys.size(), 4u);  // "ab c": the blank is a key too
  EXPECT_EQ(lines[1].keys[2].code, ' ');
  EXPECT_EQ(lines[2].kind, ScriptLine::Kind::kMove);
  EXPECT_EQ(lines[3].x, 100);
  EXPECT_EQ(lines[3].y, 50);
  EXPECT_EQ(lines[6].milliseconds, 250u);
  // A shot takes the rest of its line as the file name, inner blanks included, without the
  // carriage return.
  EXPECT_EQ(lines[7].file, "out dir/x.png");
}

// The letter is two bytes in UTF-8 but must become one key, 0x87, its place in code pages 437 and
// 850.
TEST(Script, TypeTakesAccentedLettersInTheCodePage) {
  const auto lines = Parse("type ç\n");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].keys.size(), 1u);
  EXPECT_EQ(lines[0].keys[0].code, 0x87);
}

TEST(Script, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* script;
    const char* error_start;
  } cases[] = {
      {"jump 1\n", "script:1: "},         {"key\n", "script:1: "},
      {"# x\nkey alt+%\n", "script:2: "}, {"move 10\n", "script:1: "},
      {"click a b\n", "script:1: "},      {"move -1 5\n", "script:1: "},
      {"wait\n", "script:1: "},           {"wait -5\n", "script:1: "},
      {"wait 1.5\n", "script:1: "},       {"shot\n", "script:1: "},
      {"press now\n", "script:1: "},      {"type\n", "script:1: "},
      {"type 😀\n", "script:1: "},         {"key a\nkey a\n\nkey bogus\n", "script:4: "},
  };
  for (const auto& c : cases) {
    std::string error;
    Parse(c.script, &error);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. A
    // script wrongly accepted leaves the error empty and fails here too.
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.script << " gave '" << error << "'";
  }
}

TEST(Options, ParsesTheCommandLine) {
  platform::Options o;
  std::string error;
  ASSERT_EQ(platform::ParseOptions(
                {"--display", "herc", "--no-mouse", "--headless", "--script", "s.txt", "--mute"}, o,
                error),
            platform::OptionsOutcome::kRun);
  // 7 is the number of the Hercules driver in the BGI graphics library.
  EXPECT_EQ(o.card->driver, 7);
  EXPECT_FALSE(o.mouse);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script_file, "s.txt");
  EXPECT_TRUE(o.mute);
  // Covers missing, unknown and empty values, unknown options and stray words. A script without
  // --headless is refused as well, though the same file name was accepted above.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--display", "mda"},
                                              {"--display"},
                                              {"--scale", "0"},
                                              {"--scale", "x"},
                                              {"--frobnicate"},
                                              {"--script", "s.txt"},
                                              {"--headless", "--script", ""},
                                              {"extra"}}) {
    // A new record for each case, so no setting from an earlier one can affect the outcome.
    platform::Options fresh;
    EXPECT_EQ(platform::ParseOptions(bad, fresh, error), platform::OptionsOutcome::kError)
        << bad[0];
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(platform::ParseOptions({"--help"}, o, error), platform::OptionsOutcome::kHelp);
  EXPECT_EQ(platform::ParseOptions({"--version"}, o, error), platform::OptionsOutcome::kVersion);
}

}  // namespace
