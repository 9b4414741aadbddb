// SPDX-License-Identifier: MIT
#include "host/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string_view>

#include "host/options.h"

namespace {

using namespace std::string_literals;
using platform::KeyCode;
using platform::ScriptLine;

// A line as Next gives it, with the keys it gives.
struct Parsed : ScriptLine {
  // ForEachKey passes its keys to a callback, so they are copied here, where a test can index and
  // count them after the script is gone.
  std::vector<KeyCode> keys;
};

// The script's lines; none when it is bad, with its error.
std::vector<Parsed> Parse(const std::string& text, std::string* error = nullptr) {
  std::istringstream in(text);
  platform::Script script;
  std::string e;
  const bool ok = script.Load(in, e);
  // Emptied on success too, so a test that reuses one string across calls does not see the message
  // of an earlier bad script.
  if (error != nullptr) *error = ok ? "" : e;
  std::vector<Parsed> lines;
  // The loop runs even when Load failed, which is what lets the check after it notice a bad script
  // that still hands out lines.
  for (ScriptLine line; script.Next(line);) {
    // Parsed is an aggregate with a base: the first initializer copies the line into the
    // ScriptLine part, the second starts the keys empty.
    Parsed p{line, {}};
    // This asks lines of whatever kind for their keys. The lambda holds p by reference, so the
    // keys must be gathered before p is copied into the vector.
    line.ForEachKey([&p](const KeyCode& k) { p.keys.push_back(k); });
    // Only text is cleared; tests read file from the returned lines. A test that checks text loads
    // a script of its own and keeps it alive while it reads.
    p.text = {};  // the script's text goes with the script
    lines.push_back(p);
  }
  // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so does not
  // compile in a function that returns one.
  EXPECT_TRUE(ok || lines.empty()) << "a bad script gave lines: " << text;
  return lines;
}

// A name of one character stands for itself, case kept: "E" gives 'E', not 'e'. Longer names
// ignore case, so "Enter" equals "enter" and "ALT+D" is taken like "alt+q". An extended key
// carries a scan code instead of a character, which is why alt+1 to alt+9 run from 120 to 128 and
// alt+0, last in the keyboard's row, is 129.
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
    // Fatal, so that k is not compared after a name was refused.
    ASSERT_TRUE(platform::ParseKeyName(c.name, k)) << c.name;
    EXPECT_EQ(k.extended, c.extended) << c.name;
    EXPECT_EQ(k.code, c.code) << c.name;
  }
  // These mark the edges of the accepted names: function keys stop at f10 and start at f1, alt+
  // needs a letter or digit though "-" is a key by itself, and a word of two characters that is no
  // name is not split into two keys.
  for (const char* bad : {"", "f11", "f0", "alt+", "alt+-", "ctrl+a", "ab", "escape"}) {
    KeyCode k;
    EXPECT_FALSE(platform::ParseKeyName(bad, k)) << bad;
  }
}

TEST(Script, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
  std::string error;
  // Thirteen lines go in and ten come out, for two are comments and one is blank. Skipped lines
  // still count, so the first command is number 3. The shot line ends in \r\n and the save line in
  // a blank, and neither may end up in the file name.
  const auto lines = Parse(
      "# a comment\n\n  key alt+d e\ntype ab c\nmove 10 20\nclick 100 50\npress\nrelease\n"
      "wait 250\nshot out dir/x.png\r\n   # indented comment\nopen a b.txt\nsave c.txt \n",
      &error);
  ASSERT_EQ(error, "");
  // Fatal, because the checks below index up to lines[9].
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].number, 3);
  ASSERT_EQ(lines[0].keys.size(), 2u);
  EXPECT_TRUE(lines[0].keys[0].extended);
  EXPECT_EQ(lines[0].keys[0].code, 32);
  EXPECT_FALSE(lines[0].keys[1].extended);
  EXPECT_EQ(lines[0].keys[1].code, 'e');
  EXPECT_EQ(lines[1].kind, ScriptLine::Kind::kType);
  // A type line gives one key for each character after the single blank that follows the command,
  // unlike a key line, where blanks separate names.
  ASSERT_EQ(lines[1].keys.size(), 4u);  // "ab c": the blank is a key too
  EXPECT_EQ(lines[1].keys[2].code, ' ');
  EXPECT_EQ(lines[2].kind, ScriptLine::Kind::kMove);
  EXPECT_EQ(lines[3].x, 100);
  EXPECT_EQ(lines[3].y, 50);
  EXPECT_EQ(lines[6].milliseconds, 250u);
  EXPECT_EQ(lines[7].file, "out dir/x.png");
  EXPECT_EQ(lines[8].kind, ScriptLine::Kind::kOpen);
  EXPECT_EQ(lines[8].file, "a b.txt");
  EXPECT_EQ(lines[9].kind, ScriptLine::Kind::kSave);
  EXPECT_EQ(lines[9].file, "c.txt");
}

// This test calls Next itself instead of going through Parse, because it compares text, which
// Parse clears. On a view line the last word is the width and what precedes it is the file, so
// "out dir/v.png 1280" splits before 1280 and the blank inside the name stays.
TEST(Script, TheInstrumentLines) {
  std::istringstream in(
      "measure 270 240\nprobe 10 20\nshow vectors\nhide  probes \n"
      "view out dir/v.png 1280\nview v.png\t3840\n");
  platform::Script script;
  std::string error;
  ASSERT_TRUE(script.Load(in, error)) << error;
  // Fields that a kind of line has no use for are expected at zero or empty, so a value that
  // strays into the wrong field is noticed too.
  const struct {
    ScriptLine::Kind kind;
    int x, y;
    const char* text;
    const char* file;
    int width;
  } kExpected[] = {
      {ScriptLine::Kind::kMeasure, 270, 240, "", "", 0},
      {ScriptLine::Kind::kProbe, 10, 20, "", "", 0},
      {ScriptLine::Kind::kShow, 0, 0, "vectors", "", 0},
      {ScriptLine::Kind::kHide, 0, 0, "probes", "", 0},
      {ScriptLine::Kind::kView, 0, 0, "", "out dir/v.png", 1280},
      {ScriptLine::Kind::kView, 0, 0, "", "v.png", 3840},
  };
  for (const auto& e : kExpected) {
    // A new line each time round, so nothing left over from the previous one can satisfy the
    // comparisons.
    ScriptLine line;
    ASSERT_TRUE(script.Next(line));
    // Adds the script's line number to the failure messages of this round, which would otherwise
    // not tell the rows apart.
    SCOPED_TRACE(line.number);
    EXPECT_EQ(line.kind, e.kind);
    EXPECT_EQ(line.x, e.x);
    EXPECT_EQ(line.y, e.y);
    EXPECT_EQ(line.text, e.text);
    EXPECT_EQ(line.file, e.file);
    EXPECT_EQ(line.width, e.width);
  }
  ScriptLine line;
  EXPECT_FALSE(script.Next(line));
}

// Every line is checked before the first is handed out: a bad last line
// leaves nothing to run, and its number counts every line before it.
TEST(Script, ABadLineAnywhereLeavesNothingToRun) {
  std::string text;
  // Each round adds a key line and a blank one, so 1000 rounds make 2000 lines and the bad one is
  // number 2001.
  for (int i = 0; i < 1000; ++i) text += "key a\n\n";
  std::istringstream in(text + "key bogus\n");
  platform::Script script;
  std::string error;
  EXPECT_FALSE(script.Load(in, error));
  // rfind with position 0 can match only at the very start, so this tests for a prefix and leaves
  // the rest of the message free. The other tests use the same idiom.
  EXPECT_EQ(error.rfind("script:2001: ", 0), 0u) << error;
  ScriptLine line;
  EXPECT_FALSE(script.Next(line));
  // Loaded again, from a good text, it hands out that text's lines.
  std::istringstream good("# again\nwait 5\n");
  ASSERT_TRUE(script.Load(good, error));
  ASSERT_TRUE(script.Next(line));
  EXPECT_EQ(line.number, 2);
  EXPECT_EQ(line.milliseconds, 5u);
  EXPECT_FALSE(script.Next(line));
}

// A text longer than any one read, with lines across the reads' seams.
TEST(Script, ALongTextGivesEveryLineAndKey) {
  // The first line alone holds 300,000 keys. The key lines after it are nine bytes long, a length
  // that shares no factor with a power of two, so reads of such a size cut successive lines at
  // different places.
  std::string text = "type ";
  for (int i = 0; i < 300'000; ++i) text += static_cast<char>('a' + i % 26);
  text += "\n";
  for (int i = 0; i < 50'000; ++i) text += "key a b\r\n";
  const auto lines = Parse(text);
  ASSERT_EQ(lines.size(), 50'001u);
  ASSERT_EQ(lines[0].keys.size(), 300'000u);
  // Fatal inside the loop, so a shift in the text stops at the first wrong key, with its index,
  // instead of reporting hundreds of thousands.
  for (int i = 0; i < 300'000; ++i) ASSERT_EQ(lines[0].keys[i].code, 'a' + i % 26) << i;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].number, static_cast<int>(i + 1));
    ASSERT_EQ(lines[i].keys.size(), 2u);
    ASSERT_EQ(lines[i].keys[1].code, 'b');
  }
}

// The letter is two bytes in UTF-8 but must arrive as a single key, with its one-byte code 0x87.
TEST(Script, TypeTakesAccentedLettersInTheCodePage) {
  const auto lines = Parse("type ç\n");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].keys.size(), 1u);
  EXPECT_EQ(lines[0].keys[0].code, 0x87);
}

TEST(Script, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    // A std::string, not a const char*, because some scripts hold a NUL. Those literals need the s
    // suffix, which keeps their full length; without it the text would end at the NUL and the case
    // would test something else.
    std::string script;
    const char* error_start;
  } cases[] = {
      {"jump 1\n", "script:1: "},
      {"key\n", "script:1: "},
      {"# x\nkey alt+%\n", "script:2: "},
      {"move 10\n", "script:1: "},
      {"click a b\n", "script:1: "},
      {"move -1 5\n", "script:1: "},
      {"wait\n", "script:1: "},
      {"wait -5\n", "script:1: "},
      {"wait 1.5\n", "script:1: "},
      {"shot\n", "script:1: "},
      {"shot \t\f\n", "script:1: "},
      {"open\n", "script:1: "},
      {"save  \n", "script:1: "},
      {"Open a.txt\n", "script:1: "},
      {"press now\n", "script:1: "},
      {"type\n", "script:1: "},
      {"type 😀\n", "script:1: "},
      {"key a\nkey a\n\nkey bogus\n", "script:4: "},
      // A NUL would become a 0 key, the start of an extended key, or cut a name short.
      {"type a\0b\n"s, "script:1: "},
      {"key a\nkey a\0\n"s, "script:2: "},
      {"shot a.png\0/../x\n"s, "script:1: "},
      {"# a comment\0\n"s, "script:1: "},
      // Bytes that are not UTF-8, such as the overlong forms of NUL and of Enter.
      {"type \xE0\x80\x80\n", "script:1: "},
      {"type \xC0\x8D\n", "script:1: "},
      {"type \xC0\x80\n", "script:1: "},
      {"type \xA0\n", "script:1: "},              // a stray continuation byte
      {"type \xC3\n", "script:1: "},              // cut short
      {"type \xED\xA0\x80\n", "script:1: "},      // a surrogate
      {"type \xF4\x90\x80\x80\n", "script:1: "},  // beyond U+10FFFF
      {"type \xF8\x88\x80\x80\x80\n", "script:1: "},
      {"key a\nshot \xFF.png\n", "script:2: "},
      {"# caf\xE9\n", "script:1: "},
      {"measure 10\n", "script:1: "},
      {"measure -1 5\n", "script:1: "},
      {"probe a b\n", "script:1: "},
      {"show\n", "script:1: "},
      {"show arrows\n", "script:1: "},
      {"hide vectors probes\n", "script:1: "},
      {"view\n", "script:1: "},
      {"view 1280\n", "script:1: "},
      {"view v.png\n", "script:1: "},
      {"view v.png 159\n", "script:1: "},
      {"view v.png 7681\n", "script:1: "},
      {"view v.png 12.5\n", "script:1: "},
  };
  for (const auto& c : cases) {
    std::string error;
    // Parse also expects that the bad script gives no lines, so each row checks that besides the
    // message.
    Parse(c.script, &error);
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.script << " gave '" << error << "'";
  }
}

TEST(Script, LinesOfWhiteSpaceOfAnyKindAreBlank) {
  const struct {
    const char* start;
    int key_line;  // the number of the key line after it
  } cases[] = {
      {"\f\n", 2},   {"\v\n", 2},        {" \t\f\v \n", 2}, {"\f\v# a comment\n", 2},
      {"\r\r\n", 3}, {"key a\n\v\n", 3}, {"\r", 2},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto lines = Parse(std::string(c.start) + "key b\n", &error);
    EXPECT_EQ(error, "") << c.start;
    ASSERT_FALSE(lines.empty()) << c.start;
    // The last line is looked at, not the first, because one of the starts holds a key line of its
    // own.
    EXPECT_EQ(lines.back().number, c.key_line) << c.start;
    EXPECT_EQ(lines.back().kind, ScriptLine::Kind::kKey) << c.start;
  }
}

TEST(Script, EachKindOfLineEndEndsALine) {
  // An old Mac file, ending its lines with a lone \r, is no single long line.
  std::string error;
  const auto lines = Parse("key a\rshot x.png\r\nkey c\nshot y.png\r\r\nkey d", &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(lines.size(), 5u);
  const int numbers[] = {1, 2, 3, 4, 6};
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].number, numbers[i]) << i;
  EXPECT_EQ(lines[1].file, "x.png");
  EXPECT_EQ(lines[3].file, "y.png");
}

TEST(Script, AByteOrderMarkIsSkippedAtTheStartOnly) {
  std::string error;
  // The literal can run straight on into the command because k is no hexadecimal digit; a letter
  // from a to f there would be read as part of the escape.
  const auto lines = Parse("\xEF\xBB\xBFkey a\n", &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].number, 1);
  // The mark's bytes are valid UTF-8, so the encoding check does not refuse them here. On a later
  // line they are simply part of the first word, which then matches no command.
  Parse("key a\n\xEF\xBB\xBFkey a\n", &error);
  EXPECT_EQ(error.rfind("script:2: ", 0), 0u) << error;
}

TEST(Script, APicturesNameIsTheRestOfTheLineWithoutSurroundingBlanks) {
  // Blanks inside a name are kept and those around it dropped, with \f and \v counting as blanks.
  // A name stays in UTF-8: the two bytes of the accented letter come back as they were, where a
  // type line would turn them into one key.
  const struct {
    const char* line;
    const char* file;
  } cases[] = {
      {"shot  name.png", "name.png"},
      {"shot\tout dir/x.png \t", "out dir/x.png"},
      {"  shot a.png\f\v", "a.png"},
      {"shot \xC3\xA7.png", "\xC3\xA7.png"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto lines = Parse(std::string(c.line) + "\n", &error);
    ASSERT_EQ(error, "") << c.line;
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0].file, c.file) << c.line;
  }
}

// A caption is the rest of the line without the blanks around it, in UTF-8;
// a say line without one clears it.
TEST(Script, ASaysCaptionIsTheRestOfTheLineTrimmed) {
  const struct {
    const char* line;
    const char* caption;
  } cases[] = {
      {"say O dipolo", "O dipolo"},
      {"say \t  Linhas de força \f", "Linhas de força"},
      {"  say   a  b  ", "a  b"},
      {"say", ""},
      {"say \t ", ""},
      {"say # not a comment", "# not a comment"},
      {"pause Prevejam a linha", "Prevejam a linha"},
      {"pause", ""},
  };
  // The script is declared inside the loop and outlives the checks on line.text, which refers to
  // the script's own text. The rows also show that a # starts a comment only at the beginning of a
  // line, and that a run of blanks inside a caption is kept.
  for (const auto& c : cases) {
    std::istringstream in(std::string(c.line) + "\n");
    platform::Script script;
    std::string error;
    ASSERT_TRUE(script.Load(in, error)) << c.line << ": " << error;
    ScriptLine line;
    ASSERT_TRUE(script.Next(line)) << c.line;
    // Enough to tell the two commands apart, as the pause rows have no blanks in front.
    const bool pause = std::string_view(c.line).starts_with("pause");
    EXPECT_EQ(line.kind, pause ? ScriptLine::Kind::kPause : ScriptLine::Kind::kSay) << c.line;
    EXPECT_EQ(line.text, c.caption) << c.line;
  }
  // Checked on loading as every line: a caption of bytes that are not UTF-8
  // would reach a window's title or a page as garbage.
  for (const std::string& bad :
       {"says hello\n"s, "Say hello\n"s, "say caf\xE9\n"s, "say a\0b\n"s}) {
    std::string error;
    Parse("key a\n" + bad, &error);
    EXPECT_EQ(error.rfind("script:2: ", 0), 0u) << bad << " gave '" << error << "'";
  }
}

TEST(Script, AWaitTooLongNamesTheLargestAllowed) {
  std::string error;
  // The limit itself is accepted: 86,400,000 milliseconds are 24 hours of 3,600,000 each.
  const auto lines = Parse("wait 86400000\n", &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(lines.at(0).milliseconds, 86'400'000u);
  // One more than the limit, a number that still fits in 32 bits, and one of twenty digits that
  // overflows even 64 bits. The last must not wrap round to a small wait, and it gets the same
  // message naming the limit.
  for (const char* bad : {"wait 86400001\n", "wait 1000000000\n", "wait 99999999999999999999\n"}) {
    Parse(bad, &error);
    EXPECT_EQ(error.rfind("script:1: ", 0), 0u) << bad;
    EXPECT_NE(error.find("86400000"), std::string::npos) << bad << " gave '" << error << "'";
  }
}

TEST(Options, ParsesTheCommandLine) {
  platform::Options o;
  std::string error;
  ASSERT_EQ(platform::ParseOptions(
                {"--display", "herc", "--no-mouse", "--headless", "--script", "s.txt", "--mute"}, o,
                error),
            platform::OptionsOutcome::kRun);
  // The card is reached through a pointer, so the fatal check above has to come first: after a
  // failed parse there might be nothing to look at.
  EXPECT_EQ(o.card->driver, 7);
  EXPECT_FALSE(o.mouse);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script_file, "s.txt");
  EXPECT_TRUE(o.mute);
  EXPECT_EQ(o.open_file, "");
  ASSERT_EQ(platform::ParseOptions({"--open", "dipole.txt"}, o, error),
            platform::OptionsOutcome::kRun);
  EXPECT_EQ(o.open_file, "dipole.txt");
  // A script without --headless plays in the window, at the pace given.
  platform::Options played;
  // Read before the first parse, so this is the default pace; the calls below then take both ends
  // of the range, 0 and 10000.
  EXPECT_EQ(played.pace_ms, 400);
  ASSERT_EQ(platform::ParseOptions({"--script", "aula.txt", "--pace", "0"}, played, error),
            platform::OptionsOutcome::kRun);
  EXPECT_FALSE(played.headless);
  EXPECT_EQ(played.script_file, "aula.txt");
  EXPECT_EQ(played.pace_ms, 0);
  ASSERT_EQ(
      platform::ParseOptions({"--pace", "10000", "--headless", "--script", "a.txt"}, played, error),
      platform::OptionsOutcome::kRun);
  EXPECT_EQ(played.pace_ms, 10000);
  // The first element spells out its type because a nested brace list has none to deduce the
  // loop's range from; the others follow it. "--pace 50" fails for want of a script, not for its
  // value, while 1.5 and 10001 fail with a script present.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--display", "mda"},
                                              {"--display"},
                                              {"--scale", "0"},
                                              {"--scale", "x"},
                                              {"--frobnicate"},
                                              {"--pace", "50"},
                                              {"--script", "s.txt", "--pace", "1.5"},
                                              {"--script", "s.txt", "--pace", "10001"},
                                              {"--script", "s.txt", "--pace"},
                                              {"--headless", "--script", ""},
                                              {"--open"},
                                              {"--open", ""},
                                              {"extra"}}) {
    // New options for each row, so no script or other setting from an earlier row can change the
    // outcome.
    platform::Options fresh;
    EXPECT_EQ(platform::ParseOptions(bad, fresh, error), platform::OptionsOutcome::kError)
        << bad[0];
    EXPECT_FALSE(error.empty());
  }
  // Help and version have outcomes of their own, which lets a caller tell them from a run and from
  // an error.
  EXPECT_EQ(platform::ParseOptions({"--help"}, o, error), platform::OptionsOutcome::kHelp);
  EXPECT_EQ(platform::ParseOptions({"--version"}, o, error), platform::OptionsOutcome::kVersion);
}

// GNU style: a long option's value after "=" as well as in the next argument,
// and "--" ending the options.
TEST(Options, TakeTheirValueAfterAnEqualsSignAndEndAtTwoDashes) {
  // The split is at the first "=", so "--open=a=b.txt" gives the name "a=b.txt" and
  // "--display=ega=1" the unknown card "ega=1". An empty value after "=" counts as given but bad.
  // Whatever follows a closing "--" is an argument and not an option, so "--help" there is
  // reported as unexpected instead of giving help.
  const struct {
    std::vector<std::string> args;
    platform::OptionsOutcome outcome;
    const char* error_part;  // in the error, or "" where none
  } cases[] = {
      {{"--display=cga", "--palette=paper", "--scale=3", "--open=a=b.txt", "--script=s.txt",
        "--pace=0", "--headless"},
       platform::OptionsOutcome::kRun,
       ""},
      {{"--script=", "--headless"}, platform::OptionsOutcome::kError, "--script: ''"},
      {{"--display="}, platform::OptionsOutcome::kError, "--display: ''"},
      {{"--display=ega=1"}, platform::OptionsOutcome::kError, "'ega=1'"},
      {{"--scale=17"}, platform::OptionsOutcome::kError, "--scale: '17'"},
      {{"--mute=1"}, platform::OptionsOutcome::kError, "--mute takes no value"},
      {{"--help=me"}, platform::OptionsOutcome::kError, "--help takes no value"},
      {{"--frobnicate=1"}, platform::OptionsOutcome::kError, "'--frobnicate=1'"},
      // The "=" belongs to long options only.
      {{"-h=1"}, platform::OptionsOutcome::kError, "'-h=1'"},
      // The value that follows an option is its own even when it begins with dashes.
      {{"--open", "--", "--headless"}, platform::OptionsOutcome::kRun, ""},
      {{"--headless", "--"}, platform::OptionsOutcome::kRun, ""},
      {{"--", "--help"}, platform::OptionsOutcome::kError, "unexpected argument '--help'"},
      {{"--headless", "--", "s.txt"}, platform::OptionsOutcome::kError, "'s.txt'"},
      {{"--script", "s.txt", "--", "--pace", "1"}, platform::OptionsOutcome::kError, "'--pace'"},
  };
  for (const auto& c : cases) {
    platform::Options o;
    std::string error;
    EXPECT_EQ(platform::ParseOptions(c.args, o, error), c.outcome) << c.args[0];
    // The empty part needs a branch of its own: find("") succeeds in any string, so the search
    // below would pass whatever the message said.
    if (*c.error_part == '\0') {
      EXPECT_EQ(error, "") << c.args[0];
    } else {
      EXPECT_NE(error.find(c.error_part), std::string::npos) << c.args[0] << ": " << error;
    }
  }
  platform::Options o;
  std::string error;
  // The first row is parsed again because the loop's options are gone by now and only the outcome
  // was checked there.
  ASSERT_EQ(platform::ParseOptions(cases[0].args, o, error), platform::OptionsOutcome::kRun);
  EXPECT_EQ(o.card, platform::CardNamed("cga"));
  EXPECT_EQ(o.palette, platform::Palette::kPaper);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.open_file, "a=b.txt");
  EXPECT_EQ(o.script_file, "s.txt");
  EXPECT_EQ(o.pace_ms, 0);
  EXPECT_TRUE(o.headless);
  platform::Options dashes;
  // The "--" is taken as the value of --open, so it does not end the options and --headless after
  // it still has its effect.
  ASSERT_EQ(platform::ParseOptions({"--open", "--", "--headless"}, dashes, error),
            platform::OptionsOutcome::kRun);
  EXPECT_EQ(dashes.open_file, "--");
  EXPECT_TRUE(dashes.headless);
}

// A script is bounded as arrangements are, read from a stream or given whole:
// beyond the bound nothing is kept, and the reason is the size, not a line.
TEST(Script, AScriptBeyondTheBoundIsRefusedUnread) {
  constexpr std::size_t kBound = platform::Script::kMaxBytes;
  // The tail "\nkey a\n" is seven bytes, so the text comes to exactly the bound. The rest is one
  // huge comment, which leaves a single command to hand out.
  const std::string largest = std::string(kBound - 7, '#') + "\nkey a\n";
  ASSERT_EQ(largest.size(), kBound);
  for (const bool whole : {false, true}) {
    // The one extra "#" would be a valid comment line, so nothing but the size can make the longer
    // text fail.
    for (const std::string& text : {largest, largest + "#"}) {
      platform::Script script;
      std::string error;
      std::istringstream in(text);
      const bool loaded =
          whole ? script.Load(std::string_view(text), error) : script.Load(in, error);
      const bool fits = text.size() <= kBound;
      EXPECT_EQ(loaded, fits) << text.size();
      EXPECT_EQ(script.TooLarge(), !fits);
      // There is no "script:" and line number in front, since the refusal concerns the whole text.
      EXPECT_EQ(error, fits ? "" : "larger than 16777216 bytes");
      ScriptLine line;
      // For the text that fits this is the closing "key a"; for the other it shows that the lines
      // before the bound were not kept.
      EXPECT_EQ(script.Next(line), fits);
    }
  }
  // An endless stream is read no further than the bound.
  struct Endless : std::streambuf {
    char bytes[4096];
    // Counts the bytes offered to the reader, whether or not it took them, a whole buffer at a
    // time.
    std::size_t given = 0;
    // Called by the stream when its buffer is used up. It refills it, makes the whole of it
    // readable and returns the first character without consuming it, as a streambuf must. End of
    // file is not returned, so the reader has to stop by itself.
    int underflow() override {
      std::fill(std::begin(bytes), std::end(bytes), '#');
      given += sizeof bytes;
      setg(bytes, bytes, bytes + sizeof bytes);
      return '#';
    }
  } endless;
  std::istream in(&endless);
  platform::Script script;
  std::string error;
  EXPECT_FALSE(script.Load(in, error));
  EXPECT_TRUE(script.TooLarge());
  // The bound is 4096 of these buffers. The reader needs one more to learn that the text goes on,
  // and a second is allowed as slack.
  EXPECT_LE(endless.given, kBound + 2 * sizeof endless.bytes);
}

// A caption fits a title: up to 500 characters (not bytes), no more.
TEST(Script, ACaptionHoldsAtMostFiveHundredCharacters) {
  std::string accents;
  // Two bytes for one character, so 500 of them make 1000 bytes. A limit counted in bytes would
  // refuse this caption.
  for (int i = 0; i < 500; ++i) accents += "\xC3\xA9";
  const struct {
    std::string caption;
    bool taken;
  } cases[] = {
      {std::string(500, 'a'), true},
      {std::string(501, 'a'), false},
      {accents, true},
      {accents + "a", false},
      {"  " + std::string(500, 'a') + "  \t", true},  // the blanks around it are no part of it
  };
  for (const auto& c : cases) {
    std::string error;
    const auto lines = Parse("say " + c.caption + "\nkey a\n", &error);
    // Two lines when the caption is taken, the say and the key after it; none otherwise, since one
    // bad line empties the whole script.
    EXPECT_EQ(lines.size(), c.taken ? 2u : 0u) << c.caption.size();
    EXPECT_EQ(error, c.taken ? "" : "script:1: say: a caption of more than 500 characters");
  }
}

// A word quoted in a message is cut short and its control characters written out.
TEST(Script, AMessageQuotesAShortExcerptOfTheWord) {
  std::string error;
  // The escape byte would act on a terminal if it were printed raw, and the word is over 70,000
  // characters long.
  Parse("key \x1B[2J" + std::string(70000, 'k') + "\n", &error);
  // The excerpt covers 60 characters of the word: the escape, "[2J" and 56 of the k's. The escape
  // is written out as the four characters \x1B, so 63 are shown before the dots.
  EXPECT_EQ(error, "script:1: unknown key name '\\x1B[2J" + std::string(56, 'k') + "...'");
}

}  // namespace
