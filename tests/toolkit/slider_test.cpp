// SPDX-License-Identifier: MIT
#include "toolkit/slider.h"

#include <cmath>
#include <string>

#include "machine/console.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "machine/keys.h"
#include "support/dialog_run.h"
#include "support/headless_run.h"
#include "toolkit/toolkit_fixture.h"
#include "toolkit/widgets.h"

namespace {

using Slider = OpenedDisplay;

TEST(SliderValue, PositionsOnEachWidth) {
  struct Case {
    int width, position;
    long double minimum, maximum, value;
  } cases[] = {
      // 100 pixels: 81 steps.
      {100, 0, -15, 15, -15},
      {100, 81, -15, 15, 15},
      {100, 51, -15, 15, 3.8888888889L},
      {100, 40, -15, 15, -0.1851851852L},
      {100, 41, -15, 15, 0.1851851852L},
      {100, 40, -20, 20, -0.2469135802L},
      // 99 pixels: 80 steps, so 0 has a position of its own.
      {99, 40, -20, 20, 0},
      {99, 80, -20, 20, 20},
      {99, 41, -20, 20, 0.5L},
      // 75 pixels: 56 steps.
      {75, 55, 20, 100, 98.5714285714L},
      {75, 56, 20, 100, 100},
      {75, 28, 1, 5, 3},
      {75, 7, 1, 5, 1.5L},
      // 330 pixels: 311 steps.
      {330, 0, 1, 300, 1},
      {330, 311, 1, 300, 300},
      {330, 1, 1, 300, 1.9614147910L},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(static_cast<double>(SliderValue(static_cast<std::int16_t>(c.width),
                                                static_cast<std::int16_t>(c.position), c.minimum,
                                                c.maximum)),
                static_cast<double>(c.value), 1e-9)
        << c.width << " " << c.position;
  }
}

TEST(SliderText, DrawnRoundsAndMovingTruncates) {
  struct Case {
    long double value;
    const char* drawn;
    const char* moving;
  } cases[] = {
      {-0.3L, "-0", "0"},   {0.3L, " 0", "0"},   {2.6L, " 3", "2"},   {2.5L, " 3", "2"},
      {-2.5L, "-3", "-2"},  {14.9L, "15", "14"}, {-3.7L, "-4", "-3"}, {5, " 5", "5"},
      {-15, "-15", "-15"},  {100, "100", "100"}, {0, " 0", "0"},      {-0.25L, "-0", "0"},
      {98.57L, "99", "98"}, {300, "300", "300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SliderDrawnText(c.value), c.drawn) << static_cast<double>(c.value);
    EXPECT_EQ(SliderMovingText(c.value), c.moving) << static_cast<double>(c.value);
  }
}

// Columns of x1..x2 on row y holding the colour.
int CountRow(int x1, int x2, int y, int colour, int (*at)(int, int)) {
  int n = 0;
  for (int x = x1; x <= x2; ++x) n += at(x, y) == colour ? 1 : 0;
  return n;
}

TEST_F(Slider, GrooveFrameThumbAndValue) {
  DrawPanel(50, 50, 300, 200, false);
  DrawValueBox(100, 70, 75, "");
  DrawSlider(100, 100, 100, 10, -15, 15);
  // Frame: shadow left and top, light right and bottom (the right edge covers the shared corner).
  EXPECT_EQ(At(100, 110), 8);
  EXPECT_EQ(At(101, 110), 8);
  EXPECT_EQ(At(150, 100), 8);
  EXPECT_EQ(At(150, 101), 8);
  EXPECT_EQ(At(199, 100), 8);
  EXPECT_EQ(At(199, 101), 15);
  EXPECT_EQ(At(200, 120), 15);
  EXPECT_EQ(At(150, 119), 15);
  EXPECT_EQ(At(150, 120), 15);
  EXPECT_EQ(At(100, 120), 7);  // below the left edge: the panel
  // Groove black, thumb a raised 5-pixel panel at x + 8 + 10.
  EXPECT_EQ(At(117, 110), 0);
  EXPECT_EQ(At(118, 110), 15);
  EXPECT_EQ(At(120, 110), 7);
  EXPECT_EQ(At(122, 110), 8);
  EXPECT_EQ(At(123, 110), 0);
  EXPECT_EQ(At(150, 102), 0);
  EXPECT_EQ(At(198, 118), 0);
  // The value is written inside the box, right-aligned at x + 70.
  int lit = 0, beyond = 0;
  for (int y = 72; y <= 88; ++y) {
    lit += CountRow(102, 170, y, 15, &At);
    beyond += CountRow(171, 173, y, 15, &At);
  }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(beyond, 0);
}

TEST_F(Slider, MonochromeFrameIsBlack) {
  Open("cga");
  DrawPanel(50, 50, 300, 180, false);
  DrawSlider(100, 100, 75, 0, 20, 100);
  EXPECT_EQ(At(100, 110), 0);
  EXPECT_EQ(At(175, 110), 0);
  EXPECT_EQ(At(150, 120), 0);
  EXPECT_EQ(At(109, 110), 1);  // the thumb's face is lit
}

// Runs a slider with the keys given, without a mouse; a trailing Enter ends it.
struct KeyRun {
  std::int16_t position;
  Real48 value;
};

KeyRun RunWithKeys(int width, int start, const std::string& keys, long double minimum,
                   long double maximum) {
  platform::ClearKeyboard();
  for (char k : keys) {
    switch (k) {
      case 'r':
        platform::PushExtendedKey(platform::kScanRight);
        break;
      case 'l':
        platform::PushExtendedKey(platform::kScanLeft);
        break;
      case 'u':
        platform::PushExtendedKey(platform::kScanUp);
        break;
      default:
        platform::PushKey(static_cast<std::uint8_t>(k));
        break;
    }
  }
  platform::PushKey(13);
  KeyRun run{static_cast<std::int16_t>(start), Real48(-99.0L)};
  DrawSlider(100, 100, static_cast<std::int16_t>(width), run.position, minimum, maximum);
  RunSlider(100, 100, static_cast<std::int16_t>(width), run.position, minimum, maximum, run.value);
  return run;
}

TEST_F(Slider, ArrowKeysStepTwoPixelsWithinTheTravel) {
  const std::string many_right(60, 'r'), many_left(60, 'l');
  struct Case {
    int width, start;
    std::string keys;
    int position;
  } cases[] = {
      {100, 0, "rrr", 6},       {100, 10, "lrl", 8},      {100, 0, many_right, 80},
      {100, 1, many_right, 81}, {100, 1, many_left, 1},   {100, 0, many_left, 0},
      {75, 0, many_right, 56},  {99, 40, many_right, 80}, {99, 41, many_right, 79},
  };
  for (const auto& c : cases) {
    const auto live = platform::LiveBlockCount();
    const KeyRun run = RunWithKeys(c.width, c.start, c.keys, -15, 15);
    EXPECT_EQ(run.position, c.position) << c.width << " " << c.start << " " << c.keys;
    EXPECT_NEAR(static_cast<double>(run.value), -15.0 + 30.0 * c.position / (c.width - 19), 1e-9);
    EXPECT_EQ(platform::LiveBlockCount(), live);
    // The thumb stands at its new place and its old place is black again.
    EXPECT_EQ(At(100 + 8 + c.position + 2, 110), 7);
    if (std::abs(c.position - c.start) > 4) {
      EXPECT_EQ(At(100 + 8 + c.start + 2, 110), 0);
    }
  }
}

TEST_F(Slider, AKeyThatMovesNothingStillWritesTheValue) {
  // Up moves nothing but counts as a change; a plain key is no change at all.
  EXPECT_NEAR(static_cast<double>(RunWithKeys(100, 51, "u", -15, 15).value), 3.8888888889, 1e-9);
  EXPECT_EQ(static_cast<double>(RunWithKeys(100, 51, "5x", -15, 15).value), -99.0);
  // Esc ends it like Enter, and the value written while moving stays.
  platform::ClearKeyboard();
  platform::PushExtendedKey(platform::kScanRight);
  platform::PushKey(27);
  platform::PushKey(13);  // left for whoever reads the keyboard next
  std::int16_t position = 0;
  Real48 value = 0;
  RunSlider(100, 100, 100, position, -15, 15, value);
  EXPECT_EQ(position, 2);
  EXPECT_NEAR(static_cast<double>(value), -15 + 60.0 / 81, 1e-9);
  EXPECT_FALSE(platform::KeyboardEmpty());
}

TEST_F(Slider, MovingValueIsTruncatedInTheBox) {
  // 2.6 reads 3 when drawn and 2 while moving: compare against the texts drawn directly.
  auto box_pixels = [](const std::string& text) {
    ClearDevice();
    SetTextStyle(kSmallFont, 0, 4);
    SetTextJustify(kRightText, kTopText);
    SetColor(15);
    OutTextXY(170, 75, text);
    SetTextJustify(kLeftText, kTopText);
    std::vector<std::uint8_t> v;
    for (int y = 72; y <= 88; ++y) {
      for (int x = 105; x <= 173; ++x) v.push_back(static_cast<std::uint8_t>(At(x, y)));
    }
    return v;
  };
  const auto two = box_pixels("2"), three = box_pixels(" 3");
  ASSERT_NE(two, three);
  // Speed slider, 75 pixels from 1 to 5: position 22 stands for 2.571..., drawn as 3.
  ClearDevice();
  SetTextStyle(kSmallFont, 0, 4);
  platform::ClearKeyboard();
  platform::PushExtendedKey(platform::kScanUp);
  platform::PushKey(13);
  std::int16_t position = 22;
  Real48 value = 0;
  DrawSlider(100, 100, 75, position, 1, 5);
  std::vector<std::uint8_t> drawn;
  for (int y = 72; y <= 88; ++y) {
    for (int x = 105; x <= 173; ++x) drawn.push_back(static_cast<std::uint8_t>(At(x, y)));
  }
  EXPECT_EQ(drawn, three);
  RunSlider(100, 100, 75, position, 1, 5, value);
  std::vector<std::uint8_t> moving;
  for (int y = 72; y <= 88; ++y) {
    for (int x = 105; x <= 173; ++x) moving.push_back(static_cast<std::uint8_t>(At(x, y)));
  }
  EXPECT_EQ(moving, two);
}

// With a mouse: a slider on the main screen, run from a script.
std::int16_t g_position = 0;
Real48 g_value = 0;
constexpr int kX = 100, kY = 300;

void SliderScreen() {
  DrawValueBox(kX, kY - 30, 75, "");
  DrawSlider(kX, kY, 100, g_position, -15, 15);
  RunSlider(kX, kY, 100, g_position, -15, 15, g_value);
}

TEST(SliderMouse, ThumbFollowsThePointerAtAnyHeightUntilAClick) {
  struct Case {
    const char* script;
    int position;
  } cases[] = {
      // Far above the groove the thumb still follows x; the click ends it where it is.
      {"move 150 20\nclick 150 20\n", 150 - kX - 8},
      // Beyond either end of the travel the thumb stays where it was last.
      {"move 160 400\nmove 250 400\nclick 20 400\n", 160 - kX - 8},
      {"move 108 310\nclick 107 310\n", 0},
      {"move 189 310\nclick 190 310\n", 81},
      // Not moved at all: the pointer was put 4 pixels left of the thumb.
      {"press\nrelease\n", 30 - 4},
  };
  for (const auto& c : cases) {
    g_position = 30;
    g_value = -99.0L;
    const auto run = testing_support::RunScreen(&SliderScreen, c.script);
    ASSERT_TRUE(run.returned) << c.script;
    EXPECT_EQ(g_position, c.position) << c.script;
    EXPECT_NEAR(static_cast<double>(g_value), -15 + 30.0 * c.position / 81, 1e-9) << c.script;
    EXPECT_EQ(run.blocks_after, run.blocks_before);
    EXPECT_EQ(testing_support::PixelAt(run.after_screen, kX + 8 + c.position + 2, kY + 10), 7);
  }
}

}  // namespace
