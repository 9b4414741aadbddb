// SPDX-License-Identifier: MIT
#include "editing/examples.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "field/charges.h"
#include "screen/globals.h"
#include "shell/road_support.h"
#include "support/headless_run.h"

namespace {

using road::ChargeView;
using road::RunSteps;
using road::Step;
using testing_support::PixelAt;
using testing_support::RunScript;
using testing_support::RunSettings;

// Drives the program with scripted keys and clicks and checks the four ready-made charge
// arrangements offered by its examples window. The table from Examples() supplies both the input
// that picks an arrangement and the charges expected from it. RunSteps hands back the charge lists
// and the named screenshots, so a test can compare the program's data and its drawing with the
// same table. The pixel helpers assume a 640 x 480 colour screen; the test for other displays
// works out its own positions and checks pixels directly.
constexpr int kMaxX = 639, kMaxY = 479;

// The charges in screen pixels, written out here on purpose rather than taken
// from the program's table, which these tests check.
struct ExampleCase {
  const char* name;
  const char* key;
  const char* click;                // on its square
  std::vector<ChargeView> charges;  // on the VGA screen, centre (270, 240)
};

// The order of the entries matters: other tests take the Quadripolo as element 2. Within an entry
// the charges must stand in the order the program lists them, since whole vectors are compared.
const std::vector<ExampleCase>& Examples() {
  static const std::vector<ExampleCase> examples = {
      {"Dipolo", "key alt+i", "click 350 180", {{15, 170, 240}, {-15, 370, 240}}},
      {"HCl", "key alt+h", "click 350 220", {{1, 170, 240}, {-15, 370, 240}}},
      {"Quadripolo",
       "key alt+q",
       "click 350 260",
       {{5, 195, 240}, {5, 348, 238}, {5, 272, 167}, {5, 270, 315}}},
      {"Condensador",
       "key alt+c",
       "click 350 300",
       {{15, 75, 290},
        {15, 150, 290},
        {15, 225, 290},
        {15, 300, 290},
        {15, 375, 290},
        {-15, 75, 190},
        {-15, 150, 190},
        {-15, 225, 190},
        {-15, 300, 190},
        {-15, 375, 190}}},
  };
  return examples;
}

// A charge is a disc of radius 4 in its colour, with a black bar through its centre.
void ExpectChargeDrawn(const road::Screen& s, const ChargeView& c, const std::string& what) {
  // Zero counts as positive here. The samples 3 pixels right of and below the centre fall inside
  // the disc but off the bar, while the one 6 pixels to the right must already be background.
  const int colour = c.value >= 0 ? 4 : 1;
  EXPECT_EQ(PixelAt(s, c.x + 3, c.y), colour) << what << " " << c;
  EXPECT_EQ(PixelAt(s, c.x, c.y + 3), colour) << what << " " << c;
  EXPECT_EQ(PixelAt(s, c.x, c.y), 0) << what << " " << c;
  EXPECT_EQ(PixelAt(s, c.x + 6, c.y), 0) << what << " " << c;
}

// Lit pixels of the drawing area farther than 4 pixels from every charge.
int LitAwayFromCharges(const road::Screen& s, const std::vector<ChargeView>& charges) {
  int lit = 0;
  for (int y = 0; y <= kMaxY; ++y) {
    // The last column scanned is 639 - 101 = 538, so anything lit further right is not counted.
    for (int x = 0; x <= kMaxX - 101; ++x) {
      if (PixelAt(s, x, y) == 0) continue;
      bool near = false;
      // Nearness is a 9 x 9 square, not a disc: a pixel 4 right and 4 down of a charge is still
      // excused, though it lies about 5.7 pixels away.
      for (const ChargeView& c : charges)
        near = near || (std::abs(x - c.x) <= 4 && std::abs(y - c.y) <= 4);
      lit += near ? 0 : 1;
    }
  }
  return lit;
}

TEST(Examples, EachReplacesTheChargesByKeyAndByClick) {
  for (const ExampleCase& e : Examples()) {
    for (const char* choose : {e.key, e.click}) {
      // Another example first, so there are charges to replace.
      const char* other = std::string(e.name) == "Condensador" ? "key alt+i" : "key alt+c";
      // The window is opened again before the second choice, because the click variant needs its
      // squares on screen. The steps marked true are the ones that load an example.
      const auto run = RunSteps({{"key alt+d alt+e", false},
                                 {other, true},
                                 {"key alt+d alt+e", false},
                                 {choose, true},
                                 {"shot loaded"}},
                                {});
      const std::string what = std::string(e.name) + " " + choose;
      // Equality covers count and order, so a charge left over from the first example would fail
      // here; one left only on the screen is caught by the lit-pixel count below.
      EXPECT_EQ(run.charges.back(), e.charges) << what;
      EXPECT_TRUE(ChargesDefined) << what;
      // The Quadripolo's largest charge is 5, yet 15 is expected after it too: the maximum does
      // not shrink to fit the loaded example.
      EXPECT_EQ(static_cast<long double>(MaxChargeMagnitude), 15.0L) << what;
      const auto& s = run.result.shots.at("loaded");
      for (const ChargeView& c : e.charges) ExpectChargeDrawn(s, c, what);
      EXPECT_EQ(road::PanelPixels(s, kMaxX, kMaxY), 0) << what;
      EXPECT_EQ(LitAwayFromCharges(s, e.charges), 0) << what;
    }
  }
}

TEST(Examples, WindowLayoutWithTheMarkedLetters) {
  const auto run = RunScript("key alt+d alt+e\nshot window\n");
  const auto& s = run.shots.at("window");
  EXPECT_EQ(PixelAt(s, 170, 240), 15);  // panel (170, 150)-(370, 330)
  EXPECT_EQ(PixelAt(s, 370, 240), 8);
  EXPECT_EQ(PixelAt(s, 250, 151), 15);
  EXPECT_EQ(PixelAt(s, 250, 330), 8);
  EXPECT_EQ(PixelAt(s, 250, 149), 0);
  // These rows are the tops of the four squares; the table's clicks land 10 pixels further in,
  // such as (350, 180) for the square at (340, 170).
  for (int y : {170, 210, 250, 290}) EXPECT_TRUE(road::SquareReleased(s, 340, y)) << y;
  // "Dipolo" marks its second letter, the others their first: red there, none before it.
  EXPECT_EQ(testing_support::CountColour(s, 180, 170, 185, 190, 4), 0);
  EXPECT_GT(testing_support::CountColour(s, 186, 170, 190, 190, 4), 0);
  for (int y : {210, 250, 290})
    EXPECT_GT(testing_support::CountColour(s, 180, y, 185, y + 20, 4), 0);
}

TEST(Examples, ClosingWithoutAChoiceKeepsTheChargesAndRedrawsThem) {
  for (const char* close : {"key esc", "key alt+d", "click 590 45"}) {
    // The Quadripolo is loaded first so that there is something to keep. The stray keys and clicks
    // that follow must neither choose an example nor close the window, which the "open" shot
    // confirms.
    const auto run = RunSteps({{"key alt+d alt+e alt+q", true},
                               {"key alt+d alt+e", false},
                               {"key a enter f1 alt+x", false},
                               {"click 365 180", false},  // right of a square
                               {"click 250 180", false},  // on a label
                               {"shot open"},
                               {close, true},
                               {"shot closed"}},
                              {});
    const auto& quadripolo = Examples()[2].charges;
    EXPECT_EQ(run.charges.back(), quadripolo) << close;
    const auto& open = run.result.shots.at("open");
    EXPECT_EQ(PixelAt(open, 170, 240), 15) << close;
    for (int y : {170, 210, 250, 290}) EXPECT_TRUE(road::SquareReleased(open, 340, y)) << y;
    const auto& closed = run.result.shots.at("closed");
    EXPECT_EQ(road::PanelPixels(closed, kMaxX, kMaxY), 0) << close;
    for (const ChargeView& c : quadripolo) ExpectChargeDrawn(closed, c, close);
    EXPECT_EQ(LitAwayFromCharges(closed, quadripolo), 0) << close;
  }
}

TEST(Examples, LoadingTwiceLeavesOneCopy) {
  // A load that appended instead of replacing would leave eight charges here, not four.
  const auto run = RunSteps({{"key alt+d alt+e alt+q", true}, {"key alt+d alt+e alt+q", true}}, {});
  EXPECT_EQ(run.charges.back(), Examples()[2].charges);
}

TEST(Examples, TheCapacitorsPlatesStandAtFixedColumnsOnEveryDisplay) {
  struct Case {
    const char* display;
    // Middle row of the display, from which the plates are measured: on CGA 100 gives rows 150 and
    // 50, as 240 gives 290 and 190 on VGA.
    int cy;
    int max_x, max_y;
  } cases[] = {{"herc", 174, 719, 347}, {"cga", 100, 639, 199}, {"ega", 175, 639, 349}};
  for (const auto& c : cases) {
    RunSettings settings;
    settings.display = c.display;
    const auto run = RunSteps({{"key alt+d alt+e alt+c", true}, {"shot loaded"}}, settings);
    std::vector<ChargeView> expected;
    // Positive plate first, then the negative one, matching the order of the list; the columns do
    // not depend on the display.
    for (int x : {75, 150, 225, 300, 375}) expected.push_back({15, x, c.cy + 50});
    for (int x : {75, 150, 225, 300, 375}) expected.push_back({-15, x, c.cy - 50});
    EXPECT_EQ(run.charges.back(), expected) << c.display;
    const auto& s = run.result.shots.at("loaded");
    EXPECT_EQ(s.width, c.max_x + 1);
    // On two-colour displays every charge is lit; the plus bar tells the sign.
    if (std::string(c.display) != "ega") {
      // With only lit and unlit to go by, the sign is read two rows above the centre: dark where
      // the plus has its upright, lit where the minus has none.
      EXPECT_EQ(PixelAt(s, 75 + 3, c.cy + 50), 1) << c.display;
      EXPECT_EQ(PixelAt(s, 75, c.cy + 50 - 2), 0) << c.display;  // plus bar
      EXPECT_EQ(PixelAt(s, 75, c.cy - 50 - 2), 1) << c.display;  // minus only
    }
  }
}

}  // namespace
