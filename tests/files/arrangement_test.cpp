// SPDX-License-Identifier: MIT
#include "files/arrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace std::string_literals;
using platform::ArrangedCharge;
using platform::ArrangedFreeCharge;
using platform::Arrangement;
using platform::ArrangementLimits;

// The two limits differ in the lowest row a charge may take, 479 here and 199 on CGA, so a text
// with y 200 is read with one and refused with the other. Helpers below take kVga unless a test
// names other limits.
const ArrangementLimits kVga = platform::LimitsForScreen(640, 480);
const ArrangementLimits kCga = platform::LimitsForScreen(640, 200);

// The text read on VGA, failing the test when it is refused.
Arrangement Read(const std::string& text, const ArrangementLimits& limits = kVga) {
  Arrangement a;
  std::string error;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
  // an Arrangement cannot do. After a refusal the failure is recorded with the parser's message
  // and the test goes on with whatever a holds.
  EXPECT_TRUE(platform::ParseArrangement(text, "t.txt", limits, a, error)) << error;
  return a;
}

// The message for a refused text, or "" when it was read.
std::string Refusal(const std::string& text, const ArrangementLimits& limits = kVga) {
  Arrangement a;
  // The 7 is a mark that the check after the parse looks for. A parser that filled in the caller's
  // arrangement line by line, and only then met the wrong one, would be caught here for every
  // refused text that goes through this helper.
  a.lines_reference = 7;  // a refused text leaves it as it was
  std::string error;
  if (platform::ParseArrangement(text, "t.txt", limits, a, error)) return "";
  EXPECT_EQ(a.lines_reference, 7) << text;
  return error;
}

// The expected numbers follow from the last column and row: 640 wide gives 639 - 105 = 534, 720
// wide gives 719 - 105 = 614, and 480 or 200 rows give 479 or 199.
TEST(Arrangement, LimitsAreWhereTheDialogPlacesChargesInTheReadoutsUnits) {
  EXPECT_EQ(kVga.max_x, 534);  // MaxX - 105
  EXPECT_EQ(kVga.max_y, 479);
  EXPECT_EQ(kCga.max_y, 199);
  EXPECT_EQ(platform::LimitsForScreen(720, 348).max_x, 614);
}

TEST(Arrangement, ReadsEveryItem) {
  // One text mixes what the reader must tolerate: a UTF-8 byte-order mark, lines ended by CR LF,
  // by LF and by a lone CR, indentation, a tab between fields, a comment after an item, and signs
  // written with +. The third charge stands on the far corner of the VGA limits, which is still
  // inside.
  const Arrangement a = Read(
      "\xEF\xBB\xBF# a lesson\r\n"
      "\r\n"
      "  fieldlab-arrangement 1   # the version\r\n"
      "charge +15 170 239\n"
      "charge\t-3 0 0\r"
      "charge 0 534 479\n"
      "# ação: comments may hold any UTF-8\n"
      "lines-reference 15\n"
      "precision 55.5\n"
      "speed 2.5\n"
      "free-charge -2.5 +19.5 -20 300\n");
  const std::vector<ArrangedCharge> charges = {{15, 170, 239}, {-3, 0, 0}, {0, 534, 479}};
  EXPECT_EQ(a.charges, charges);
  EXPECT_EQ(a.lines_reference, 15);
  // This must be fatal, since the lines after it dereference the three optionals.
  ASSERT_TRUE(a.precision && a.speed && a.free_charge);
  // 55.5, like the 2.5 and 19.5 below, has an exact binary form, so it can be compared with a long
  // double. A value such as 33.3 has to be rounded to a Real48 first.
  EXPECT_EQ(*a.precision, 55.5L);
  EXPECT_EQ(*a.speed, 2.5L);
  EXPECT_EQ(a.free_charge->charge, -2.5L);
  EXPECT_EQ(a.free_charge->vx, 19.5L);
  EXPECT_EQ(a.free_charge->vy, -20.0L);
  EXPECT_EQ(a.free_charge->mass, 300.0L);
}

TEST(Arrangement, ItemsLeftOutKeepWhatTheProgramHasAndTheReferenceIsThatOfPlacing) {
  const Arrangement a = Read("fieldlab-arrangement 1\ncharge -4 10 10\ncharge 2 20 20\n");
  // The sign is dropped before comparing: of -4 and 2 the reference is 4, not 2.
  EXPECT_EQ(a.lines_reference, 4);  // the largest magnitude placed
  // An item left out stays an empty optional, so whoever uses the arrangement can tell it from one
  // that was given.
  EXPECT_FALSE(a.precision || a.speed || a.free_charge);
  // Without charges, the reference of a new run.
  EXPECT_EQ(Read("fieldlab-arrangement 1\n").lines_reference, 1);
  // A charge of 0 has magnitude 0, which is below the smallest reference allowed, so the result is
  // 1 as if there were no charges.
  EXPECT_EQ(Read("fieldlab-arrangement 1\ncharge 0 1 1\n").lines_reference, 1);
  EXPECT_TRUE(Read("fieldlab-arrangement 1\n").charges.empty());
}

TEST(Arrangement, ValuesReadAsTheDialogsStoreThem) {
  // The six-byte real's rounding, as the numeric field stores what is typed.
  const Arrangement a = Read("fieldlab-arrangement 1\nprecision 33.3\nspeed 1e0\n");
  // 33.3 has no finite binary form, and the long double nearest to it differs from the six-byte
  // real nearest to it. Comparing with 33.3L itself would fail.
  EXPECT_EQ(*a.precision, Real48(33.3L));
  EXPECT_EQ(*a.speed, 1.0L);
  // The exponent may be written with E or e, and 2E1 is 20, the lowest precision accepted.
  EXPECT_EQ(*Read("fieldlab-arrangement 1\nprecision 2E1\n").precision, 20.0L);
}

TEST(Arrangement, EachWrongLineIsRefusedWithTheFileTheLineAndWhatIsWrong) {
  const std::string v = "fieldlab-arrangement 1\n";
  std::string many = v;
  for (int i = 0; i < 1000; ++i) many += "charge 1 10 10\n";
  const struct {
    // A std::string and not a char pointer, because one case holds a NUL byte in the middle, which
    // would end a C string early.
    std::string text;
    const char* place;  // how the message begins
    const char* what;   // a part of what it says
  } cases[] = {
      {"", "t.txt: ", "not an arrangement"},
      {"# nothing but a comment\n\n", "t.txt: ", "not an arrangement"},
      {"charge 1 10 10\n" + v, "t.txt:1: ", "must begin with the line 'fieldlab-arrangement 1'"},
      {"fieldlab-arrangement\n", "t.txt:1: ", "needs its version number"},
      {"fieldlab-arrangement one\n", "t.txt:1: ", "needs its version number"},
      {"fieldlab-arrangement 1 2\n", "t.txt:1: ", "needs its version number"},
      {"fieldlab-arrangement 2\n", "t.txt:1: ", "version 2 is newer than 1"},
      {v + v, "t.txt:2: ", "a second version line"},
      {v + "\n# x\ncolour red\n", "t.txt:4: ", "unknown item 'colour'"},
      {v + "Charge 1 10 10\n", "t.txt:2: ", "unknown item 'Charge'"},
      {v + "charge 1 10\n", "t.txt:2: ", "charge needs VALUE X Y"},
      {v + "charge 1 10 10 10\n", "t.txt:2: ", "charge needs VALUE X Y"},
      {v + "charge 16 10 10\n",
       "t.txt:2: ", "the charge '16' is not a whole number from -15 to 15"},
      {v + "charge -16 10 10\n", "t.txt:2: ", "from -15 to 15"},
      {v + "charge 1.5 10 10\n", "t.txt:2: ", "'1.5' is not a whole number"},
      {v + "charge ++1 10 10\n", "t.txt:2: ", "'++1' is not a whole number"},
      {v + "charge 99999999999 10 10\n", "t.txt:2: ", "is not a whole number"},
      {v + "charge 1 x 10\n", "t.txt:2: ", "x 'x' is not a whole number"},
      {v + "charge 1 -1 10\n", "t.txt:2: ", "x -1 lies outside the drawing area (0 to 534"},
      {v + "charge 1 535 10\n", "t.txt:2: ", "x 535 lies outside the drawing area"},
      {v + "charge 1 10 480\n", "t.txt:2: ", "y 480 lies outside the drawing area (0 to 479"},
      {v + "charge 1 10 2.0\n", "t.txt:2: ", "y '2.0' is not a whole number"},
      {many + "charge 1 10 10\n", "t.txt:1002: ", "more than 1000 charges"},
      {v + "lines-reference 0\n", "t.txt:2: ", "not a whole number from 1 to 15"},
      {v + "lines-reference 16\n", "t.txt:2: ", "not a whole number from 1 to 15"},
      {v + "lines-reference 7.5\n", "t.txt:2: ", "not a whole number from 1 to 15"},
      {v + "lines-reference\n", "t.txt:2: ", "lines-reference needs MAGNITUDE"},
      {v + "lines-reference 5\nlines-reference 5\n",
       "t.txt:3: ", "a second lines-reference (the first at t.txt:2)"},
      {v + "lines-reference 5\ncharge 1 1 1\ncharge -9 1 1\n",
       "t.txt:2: ", "the lines' reference 5 is below the magnitude 9 of the charge at t.txt:4"},
      {v + "precision 19.99\n",
       "t.txt:2: ", "the precision '19.99' is not a number from 20 to 100"},
      {v + "precision 100.5\n", "t.txt:2: ", "from 20 to 100"},
      {v + "precision .5\n", "t.txt:2: ", "'.5' is not a number"},
      {v + "precision 50.\n", "t.txt:2: ", "'50.' is not a number"},
      {v + "precision 5e\n", "t.txt:2: ", "'5e' is not a number"},
      {v + "precision inf\n", "t.txt:2: ", "'inf' is not a number"},
      {v + "precision 0x50\n", "t.txt:2: ", "'0x50' is not a number"},
      {v + "precision 1e99999\n", "t.txt:2: ", "is not a number"},
      {v + "precision 50 60\n", "t.txt:2: ", "precision needs PERCENT"},
      {v + "precision 50\nspeed 2\nprecision 60\n", "t.txt:4: ", "a second precision"},
      {v + "speed 0.5\n", "t.txt:2: ", "the speed '0.5' is not a number from 1 to 5"},
      {v + "speed 5.01\n", "t.txt:2: ", "from 1 to 5"},
      {v + "free-charge 15 0 0\n", "t.txt:2: ", "free-charge needs CHARGE VX VY MASS"},
      {v + "free-charge 16 0 0 1\n", "t.txt:2: ", "the free charge '16' is not a number"},
      {v + "free-charge 0.5 0 0 1\n", "t.txt:2: ", "the free charge '0.5' lies between -1 and 1"},
      {v + "free-charge -0.99 0 0 1\n", "t.txt:2: ", "lies between -1 and 1"},
      {v + "free-charge 1 20.5 0 1\n", "t.txt:2: ", "Vx '20.5' is not a number from -20 to 20"},
      {v + "free-charge 1 0 -21 1\n", "t.txt:2: ", "Vy '-21' is not a number from -20 to 20"},
      {v + "free-charge 1 0 0 0.5\n", "t.txt:2: ", "the mass '0.5' is not a number from 1 to 300"},
      {v + "free-charge 1 0 0 301\n", "t.txt:2: ", "from 1 to 300"},
      {v + "charge 1 1 1\0\n"s, "t.txt:2: ", "a NUL byte"},
      {v + "# caf\xE9\n", "t.txt:2: ", "not UTF-8"},
      {std::string(platform::kMaxArrangementBytes + 1, '#'), "t.txt: ", "larger than 64 KB"},
  };
  for (const auto& c : cases) {
    const std::string error = Refusal(c.text);
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix. A text that was wrongly read gives an empty message and fails here too. The text is
    // cut to 80 characters because some cases run to thousands of lines or over 64 KB.
    EXPECT_EQ(error.rfind(c.place, 0), 0u) << c.text.substr(0, 80) << " gave '" << error << "'";
    EXPECT_NE(error.find(c.what), std::string::npos)
        << c.text.substr(0, 80) << " gave '" << error << "'";
    // Messages quote parts of the text, and must still fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// What a teacher's editor on another system leaves in a file is read as meant,
// or refused with what to do about it.
TEST(Arrangement, OtherEditorsHabitsAreReadOrNamedWithWhatToDo) {
  const std::string v = "fieldlab-arrangement 1\r\n";
  const std::string text = v + "charge 1 10 10\r\n";
  // Saved as "Unicode" (UTF-16), little or big end first, with or without the
  // byte-order mark.
  for (const bool big : {false, true}) {
    for (const bool mark : {false, true}) {
      std::string wide = mark ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
      // The text is plain ASCII, so each character becomes itself and a zero byte: 'f' is 00 66
      // big end first and 66 00 little end first. The s suffix matters, as a plain "\0" would
      // append nothing. Without a mark, these zero bytes are what shows the text to be UTF-16.
      for (const char c : text) wide += big ? "\0"s + c : c + "\0"s;
      EXPECT_EQ(Refusal(wide), "t.txt: UTF-16 text: save the file as UTF-8")
          << "big " << big << ", mark " << mark;
    }
  }
  // A single NUL in a text that is otherwise UTF-8 must not be taken for UTF-16; it is reported
  // with its line.
  EXPECT_EQ(Refusal(v + "charge 1\0 10 10\n"s), "t.txt:2: a NUL byte");

  // A Ctrl-Z at the end (DOS editors end a text with one) is the end of the file.
  const std::vector<ArrangedCharge> one = {{1, 10, 10}};
  EXPECT_EQ(Read(text + "\x1A").charges, one);
  // No line end comes before the Ctrl-Z here, so it must be dropped before the last field is read,
  // or the y would be "10\x1A".
  EXPECT_EQ(Read(v + "charge 1 10 10\x1A").charges, one);
  EXPECT_EQ(Read(text + "\x1A\x1A\x1A").charges, one);
  // With the Ctrl-Z gone nothing is left, so the message is the one for an empty file.
  EXPECT_EQ(Refusal("\x1A"), "t.txt: not an arrangement: no line 'fieldlab-arrangement 1'");
  // Anywhere else it is a wrong item still.
  EXPECT_EQ(Refusal(v + "\x1A\r\ncharge 1 10 10\r\n").rfind("t.txt:2: unknown item", 0), 0u);
  EXPECT_EQ(Refusal(text + "\x1A\r\n").rfind("t.txt:3: unknown item", 0), 0u);

  // A decimal comma between digits gets the hint; a whole number, which has
  // no decimals to write, and a comma elsewhere do not.
  const struct {
    const char* line;
    // True where changing the comma to a point would give a number that is accepted, such as 1,5E2
    // for a mass of 150. "55," and ",5" get no hint, since "55." and ".5" are refused as well.
    bool hint;
  } commas[] = {
      {"precision 55,5", true},         {"speed 2,5", true},
      {"free-charge -2,5 0 0 1", true}, {"free-charge 1 0 0 1,5E2", true},
      {"precision 55,", false},         {"precision ,5", false},
      {"precision 5,,5", false},        {"charge 1,5 10 10", false},
      {"charge 1 10,5 10", false},
  };
  constexpr std::string_view kHint = "; use a point for decimals";
  for (const auto& c : commas) {
    const std::string error = Refusal(v + c.line + "\n");
    EXPECT_EQ(error.rfind("t.txt:2: ", 0), 0u) << error;
    EXPECT_EQ(error.ends_with(kHint), c.hint) << error;
    // The check above looks only at the end of the message; this one also rules out a hint in the
    // middle of a message that should have none.
    EXPECT_EQ(error.find(kHint) == std::string::npos, !c.hint) << error;
  }
}

TEST(Arrangement, TheDisplayInUseDecidesWhereChargesFit) {
  const std::string low = "fieldlab-arrangement 1\ncharge 5 100 199\n";
  const std::string high = "fieldlab-arrangement 1\ncharge 5 100 200\n";
  // Row 199 is the last on CGA and 200 the first outside it. The same text with y 200 is then read
  // with the VGA limits.
  EXPECT_EQ(Refusal(low, kCga), "");
  EXPECT_NE(Refusal(high, kCga).find("y 200 lies outside the drawing area (0 to 199"),
            std::string::npos);
  EXPECT_EQ(Refusal(high, kVga), "");
  EXPECT_EQ(
      Refusal("fieldlab-arrangement 1\ncharge 5 614 347\n", platform::LimitsForScreen(720, 348)),
      "");
}

TEST(Arrangement, TheTextWrittenIsPlainAndReadsBackTheSame) {
  Arrangement a;
  a.charges = {{-15, 370, 239}, {15, 170, 239}, {0, 0, 479}};
  a.lines_reference = 15;
  a.precision = 55.5L;
  a.speed = 1.0L;
  a.free_charge = ArrangedFreeCharge{15.0L, 0.0L, -0.25L, 1.0L};
  const std::string text = platform::ArrangementText(a);
  // The search begins with a line end, so something must stand before the version line; what it
  // says is left open here, and the reading back below shows that it does no harm. Placed charges
  // above zero are written with a +, while 0 and the free charge's values have none, and 1.0 is
  // written as 1.
  EXPECT_NE(text.find("\nfieldlab-arrangement 1\n"
                      "charge -15 370 239\ncharge +15 170 239\ncharge 0 0 479\n"
                      "lines-reference 15\nprecision 55.5\nspeed 1\nfree-charge 15 0 -0.25 1\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(Read(text), a);
}

TEST(Arrangement, RealsAreWrittenInTheFewestDigitsThatReadBackExactly) {
  // Values as the sliders give them (their thumbs' reals), each where its
  // slider puts it, and values at the ends of the six-byte real's precision.
  std::vector<Arrangement> cases;
  // Each case starts from values that are themselves accepted and changes one part. The free
  // charge has to start at 1, because a value between -1 and 1 is refused when the text is read
  // back.
  auto with = [&](auto set) {
    Arrangement a;
    a.precision = 20.0L;
    a.free_charge = ArrangedFreeCharge{1.0L, 0.0L, 0.0L, 1.0L};
    set(a);
    cases.push_back(a);
  };
  // Positions 0 to 56 run from 20 to 100, so both ends of the precision's range are among the
  // cases.
  for (int p = 0; p <= 56; ++p) with([p](Arrangement& a) { a.precision = 20 + 80.0L * p / 56; });
  for (int p = 0; p <= 311; ++p) {
    with([p](Arrangement& a) { a.free_charge->mass = 1 + 299.0L * p / 311; });
  }
  for (int p = 0; p <= 81; ++p) {
    with([p](Arrangement& a) {
      // The three values share one loop: vx rises from -20 to 20 while vy falls from 20 to -20 and
      // the charge goes from -15 to 15.
      a.free_charge->vx = -20 + 40.0L * p / 81;
      a.free_charge->vy = 20 - 40.0L * p / 81;
      a.free_charge->charge = -15 + 30.0L * p / 81;
      // Positions 38 to 43 give charges between -1 and 1, from about -0.93 to 0.93, which the
      // reader refuses. They are replaced by 1 so that the round trip can succeed.
      if (std::trunc(static_cast<long double>(a.free_charge->charge)) == 0)
        a.free_charge->charge = 1.0L;
    });
  }
  // The last two lie one step of the six-byte real from 1 and from 20. With 39 fraction bits the
  // step is 2^-39 just above 1 and 2^-35 between 16 and 32, so one digit too few in the text would
  // read back as the neighbour.
  for (const long double v : {1e-30L, -3.3e-7L, 19.999999999L, 1 + 0x1p-39L, 20 - 0x1p-35L}) {
    with([v](Arrangement& a) { a.free_charge->vx = v; });
  }
  for (const Arrangement& a : cases) {
    const std::string text = platform::ArrangementText(a);
    EXPECT_EQ(Read(text), a) << text;
  }
  Arrangement a;
  // Exactly this is 98.571428571428..., but near 98 the six-byte real moves in steps of 2^-33,
  // about 1.2e-10, and the value stored is about 98.57142857148. That is why the text ends in 15:
  // 98.5714285714 would read back as the step below.
  a.precision = 20 + 80.0L * 55 / 56;
  a.free_charge = ArrangedFreeCharge{1.0L, 1e-30L, 0.0L, 1.0L};
  const std::string text = platform::ArrangementText(a);
  EXPECT_NE(text.find("precision 98.5714285715\n"), std::string::npos) << text;
  EXPECT_NE(text.find("free-charge 1 1e-30 0 1\n"), std::string::npos) << text;
}

TEST(Arrangement, TheAddressCarriesTheSameItems) {
  Arrangement a;
  std::string error;
  // Semicolons part the charges and commas the fields, each either plain or percent-encoded (%2C
  // is a comma, %20 a space). The page's own settings, display and mute, are passed over, not
  // refused as unknown items.
  ASSERT_TRUE(platform::ParseArrangementAddress(
      "display=cga&charges=15,170,99;-15%2C370%2C99;+3,%200,0&precision=55.5&speed=2"
      "&free-charge=-2,5,0,1&lines-reference=15&mute=1",
      kCga, a, error))
      << error;
  const std::vector<ArrangedCharge> charges = {{15, 170, 99}, {-15, 370, 99}, {3, 0, 0}};
  EXPECT_EQ(a.charges, charges);
  EXPECT_EQ(a.lines_reference, 15);
  EXPECT_EQ(*a.precision, 55.5L);
  EXPECT_EQ(*a.speed, 2.0L);
  // In an address the comma parts fields, so "-2,5,0,1" is a charge of -2 with vx 5 and not a
  // charge of -2.5.
  EXPECT_EQ(*a.free_charge, (ArrangedFreeCharge{-2.0L, 5.0L, 0.0L, 1.0L}));
  // Nothing but the page's settings, or no charges: none.
  ASSERT_TRUE(platform::ParseArrangementAddress("display=vga", kVga, a, error));
  EXPECT_TRUE(a.charges.empty());
  ASSERT_TRUE(platform::ParseArrangementAddress("charges=", kVga, a, error));
  EXPECT_TRUE(a.charges.empty());
}

TEST(Arrangement, AWrongAddressIsRefusedNamingTheItem) {
  const struct {
    const char* query;
    // How the message begins. An address has no lines, so the place is the item's name, with
    // charges counted from 1 within their list. A semicolon at the end of the list opens one more
    // charge, which is refused for having no fields.
    const char* error;
  } cases[] = {
      {"charges=15,170", "address, charges, charge 1: charge needs VALUE X Y"},
      {"charges=1,1,1;20,1,1", "address, charges, charge 2: the charge '20' is not a whole"},
      {"charges=1,1,1;", "address, charges, charge 2: charge needs VALUE X Y"},
      {"charges=1,1,300", "address, charges, charge 1: y 300 lies outside the drawing area"},
      {"charges=1,1,1&charges=2,2,2", "address, charges: given twice"},
      {"precision=10", "address, precision: the precision '10' is not a number from 20 to 100"},
      {"speed=2&speed=3", "address, speed: a second speed (the first at address, speed)"},
      {"free-charge=1,2", "address, free-charge: free-charge needs CHARGE VX VY MASS"},
      {"charges=9,1,1&lines-reference=3",
       "address, lines-reference: the lines' reference 3 is "
       "below the magnitude 9 of the charge at address, "
       "charges, charge 1"},
      {"charges=1%2", "address: a '%' that is not followed by two hexadecimal digits"},
      {"charges=1%00,1,1", "address, charges: a NUL byte"},
      {"charges=%FF,1,1", "address, charges: bytes that are not UTF-8"},
      {"speed=%0A2", "address, speed: the speed '\\x0A2' is not a number from 1 to 5"},
  };
  for (const auto& c : cases) {
    Arrangement a;
    std::string error;
    // Parsed with the CGA limits, which is why y 300 is outside.
    EXPECT_FALSE(platform::ParseArrangementAddress(c.query, kCga, a, error)) << c.query;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.query << " gave '" << error << "'";
    // The %0A case decodes to a real line end; it is quoted as \x0A so that the message stays on
    // one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(Arrangement, TheAddressWrittenLeavesOutWhatANewRunHas) {
  Arrangement a;
  a.charges = {{-15, 370, 239}, {15, 170, 239}};
  a.lines_reference = 15;
  a.precision = 100.0L;
  a.speed = 1.0L;
  a.free_charge = ArrangedFreeCharge{15.0L, 0.0L, 0.0L, 1.0L};
  // The reference 15 is the largest magnitude placed, which a reader works out by itself, so it is
  // left out together with the precision, the speed and the free charge. A charge above zero has
  // no + here, unlike in the file's text.
  EXPECT_EQ(platform::ArrangementAddress(a), "charges=-15,370,239;15,170,239");
  // The reference stays at 15 while the largest magnitude drops to 5. It now has to be written, or
  // the address would read back with 5.
  a.charges = {{5, 10, 20}};
  a.precision = 98.5L;
  // One changed component brings back the whole item, as free-charge is read only with its four
  // values together.
  a.free_charge->vy = -3.0L;
  const std::string address = platform::ArrangementAddress(a);
  EXPECT_EQ(address, "charges=5,10,20&lines-reference=15&precision=98.5&free-charge=15,0,-3,1");
  Arrangement back;
  std::string error;
  ASSERT_TRUE(platform::ParseArrangementAddress(address, kVga, back, error)) << error;
  back.speed = 1.0L;  // left out, as a new run has it
  EXPECT_EQ(back, a);
  // The charges item is written even when there are none, and the empty list reads back as no
  // charges.
  EXPECT_EQ(platform::ArrangementAddress(Arrangement{}), "charges=");
}

class ArrangementFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and the test's name go into the directory's name, so that tests of this fixture
    // running at the same time do not write or delete each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("fieldlab-arrangement-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // Binary mode keeps line ends as given on every system. The stream is a temporary, closed at
    // the end of this statement, so the text is on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(ArrangementFile, IsReadWithItsPathInTheMessages) {
  Arrangement a;
  std::string error;
  const std::string good = Write("good.txt", "fieldlab-arrangement 1\ncharge 1 2 3\n");
  ASSERT_TRUE(platform::ReadArrangementFile(good, kVga, a, error)) << error;
  EXPECT_EQ(a.charges, (std::vector<ArrangedCharge>{{1, 2, 3}}));

  const std::string bad = Write("bad.txt", "fieldlab-arrangement 1\ncharge 1 2\n");
  EXPECT_FALSE(platform::ReadArrangementFile(bad, kVga, a, error));
  // The path stands where "t.txt" stood in the tests of the parser, followed by the line's number.
  EXPECT_EQ(error, bad + ":2: charge needs VALUE X Y");
  EXPECT_EQ(a.charges.size(), 1u);  // as it was

  const std::string missing = (dir_ / "missing.txt").string();
  EXPECT_FALSE(platform::ReadArrangementFile(missing, kVga, a, error));
  EXPECT_EQ(error, "cannot read " + missing + ": No such file or directory");
  EXPECT_FALSE(platform::ReadArrangementFile(dir_.string(), kVga, a, error));
  // For a directory only the beginning is checked, because the reason after it comes from the
  // system and is not fixed here.
  EXPECT_EQ(error.rfind("cannot read " + dir_.string() + ": ", 0), 0u) << error;

  // The version line's 23 bytes put the file over the limit by that much. The rest is one long
  // comment, so nothing but the size can be the reason for refusing it.
  const std::string huge = Write(
      "huge.txt", "fieldlab-arrangement 1\n" + std::string(platform::kMaxArrangementBytes, '#'));
  EXPECT_FALSE(platform::ReadArrangementFile(huge, kVga, a, error));
  EXPECT_EQ(error,
            "cannot read " + huge + ": larger than 64 KB, far more than an arrangement holds");
}

}  // namespace
