// SPDX-License-Identifier: MIT
#include "toolkit/entry.h"

#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/graph.h"
#include "machine/keys.h"
#include "toolkit/slider.h"
#include "toolkit/toolkit_fixture.h"
#include "toolkit/widgets.h"

namespace {

TEST(EntryText, ValueOfTheTypedText) {
  struct Case {
    const char* text;
    long double value;
  } cases[] = {
      {"1e5", 1e5L}, {"-32767", -32767}, {"7.", 7},       {".", 0},    {"-", 0},
      {"1.2.3", 0},  {"5-", 0},          {"-2.7", -2.7L}, {"1e", 0},   {"1e-2", 0.01L},
      {"2.5E1", 25}, {"--1", 0},         {"1e5e", 0},     {"1-e5", 0}, {"e5", 0},
      {"-0", 0},     {"1e39", 0},        {"1e38", 1e38L}, {"007", 7},  {"  12", 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryTextValue(c.text), c.value) << c.text;
  }
}

TEST(EntryText, WholePartKeepsTheSignBeyondTheLimit) {
  struct Case {
    long double value;
    int whole;
  } cases[] = {
      {1e5L, 32767},       {-32767, -32767}, {-40000, -32767}, {32767, 32767},   {32766.9L, 32766},
      {-32766.9L, -32766}, {-2.7L, -2},      {0.9L, 0},        {-1e30L, -32767}, {15, 15},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryWholePart(c.value), c.whole) << static_cast<double>(c.value);
  }
}

using Entry = OpenedDisplay;

constexpr std::int16_t kBoxX = 100, kBoxY = 100;

// Keys in a short notation: D Del, I Ins, L Left, R Right, H Home, E End,
// B Backspace, X Esc; anything else is typed as it is. Enter is added at the end.
void PushKeys(const std::string& keys) {
  platform::ClearKeyboard();
  for (char k : keys) {
    switch (k) {
      case 'D':
        platform::PushExtendedKey(platform::kScanDel);
        break;
      case 'I':
        platform::PushExtendedKey(platform::kScanIns);
        break;
      case 'L':
        platform::PushExtendedKey(platform::kScanLeft);
        break;
      case 'R':
        platform::PushExtendedKey(platform::kScanRight);
        break;
      case 'H':
        platform::PushExtendedKey(platform::kScanHome);
        break;
      case 'E':
        platform::PushExtendedKey(platform::kScanEnd);
        break;
      case 'B':
        platform::PushKey(8);
        break;
      case 'X':
        platform::PushKey(27);
        break;
      default:
        platform::PushKey(static_cast<std::uint8_t>(k));
        break;
    }
  }
  platform::PushKey(13);
}

TEST_F(Entry, EditingKeysAndResults) {
  struct Case {
    int start;
    const char* keys;
    int number;        // the integer result
    long double real;  // the real result; -99 when left unchanged
  } cases[] = {
      // Enter alone converts the starting text.
      {15, "", 15, 15},
      {-7, "", -7, -7},
      // The cursor starts on the second character: Del takes the 5 and steps onto the 1.
      {15, "D3", 31, 31},
      {15, "DD", 15, -99},  // an empty text changes nothing
      {-15, "DDDD", -15, -99},
      {5, "D9", 95, 95},  // after the end of "5", Del only steps left
      {12, "L9", 912, 912},
      {12, "RRR3", 123, 123},
      {12, "IL7", 72, 72},                   // overwrite mode replaces the 1
      {0, "DD1234567", 32767, 123456},       // insert mode stops at 6 characters
      {0, "DDI12345678", 32767, 12345678},   // overwrite mode appends beyond them
      {0, "DD123456LLL9I8", 32767, 123486},  // a full text takes no key; the cursor moves on
      {0, "DD1e5", 32767, 1e5L},
      {0, "DD-32767", -32767, -32767},
      {0, "DD-40000", -32767, -40000},
      {0, "DD7.", 7, 7},
      {0, "DD.", 0, 0},
      {0, "DD-", 0, 0},
      {0, "DD1.2.3", 0, 0},
      {0, "DD5-", 0, 0},
      {0, "DD-2.7", -2, -2.7L},
      // Backspace, Esc, +, other letters, Home and End do nothing.
      {0, "DD2XB+xHE", 2, 2},
  };
  for (const auto& c : cases) {
    ClearDevice();
    DrawValueBox(kBoxX, kBoxY, 75, "");
    PushKeys(c.keys);
    std::int16_t number = static_cast<std::int16_t>(c.start);
    Real48 real = -99.0L;
    EditNumber(kBoxX, kBoxY, number, real);
    EXPECT_EQ(number, c.number) << c.start << " " << c.keys;
    EXPECT_EQ(static_cast<long double>(real), static_cast<long double>(Real48(c.real)))
        << c.start << " " << c.keys;
    EXPECT_TRUE(platform::KeyboardEmpty());
    // The field leaves the box clear: no text and no caret.
    int lit = 0;
    for (int y = kBoxY + 2; y <= kBoxY + 18; ++y) {
      for (int x = kBoxX + 2; x <= kBoxX + 73; ++x) lit += At(x, y) != 0 ? 1 : 0;
    }
    EXPECT_EQ(lit, 0) << c.start << " " << c.keys;
  }
}

TEST_F(Entry, NoPixelOutsideTheBoxChanges) {
  // Overwrite mode has no length limit, so the text and the caret can stand far
  // left of the box; only the box's inside may be drawn or erased.
  const std::string long_text = "DDI" + std::string(70, '8');
  const std::string cases[] = {
      long_text,
      long_text + std::string(40, 'L') + "9",  // the caret and a change far out on the left
      long_text + std::string(40, 'L') + std::string(20, 'D'),
      long_text + std::string(80, 'L') + "R5",  // at the first character
  };
  for (const std::string& keys : cases) {
    // Every pixel lit, in colours that show any drawing or erasing.
    for (int y = 0; y <= GetMaxY(); ++y) {
      for (int x = 0; x <= GetMaxX(); ++x) PutPixel(x, y, 1 + (x + y) % 15);
    }
    DrawValueBox(kBoxX, kBoxY, 75, "");
    const std::vector<std::uint8_t> before = Pixels();
    PushKeys(keys);
    std::int16_t number = 0;
    Real48 real = 0;
    EditNumber(kBoxX, kBoxY, number, real);
    int changed = 0;
    for (int y = 0; y <= GetMaxY(); ++y) {
      for (int x = 0; x <= GetMaxX(); ++x) {
        const bool inside = kBoxX + 2 <= x && x <= kBoxX + 73 && kBoxY + 2 <= y && y <= kBoxY + 18;
        const std::size_t i = static_cast<std::size_t>(y) * (GetMaxX() + 1) + x;
        changed += !inside && Pixels()[i] != before[i] ? 1 : 0;
      }
    }
    EXPECT_EQ(changed, 0) << keys;
  }
}

TEST_F(Entry, FirstChangeErasesOnlyTheFieldsOwnText) {
  // The box shows " 3" as a slider draws it; the field starts from 2 and
  // blackens the pixels of "2" only, so what " 3" has beyond them stays lit.
  DrawValueBox(kBoxX, kBoxY + 30 - 30, 75, "");
  SetTextStyle(kSmallFont, 0, 4);
  DrawSlider(kBoxX, kBoxY + 30, 75, 22, 1, 5);  // 2.57, shown as 3
  PushKeys("D");
  std::int16_t number = 2;
  Real48 real = 0;
  EditNumber(kBoxX, kBoxY, number, real);
  EXPECT_EQ(number, 2);  // the text was emptied: unchanged
  int lit = 0;
  for (int y = kBoxY + 2; y <= kBoxY + 18; ++y) {
    for (int x = kBoxX + 2; x <= kBoxX + 73; ++x) lit += At(x, y) == 15 ? 1 : 0;
  }
  EXPECT_GT(lit, 0);
}

}  // namespace
