// SPDX-License-Identifier: MIT
#include "editing/deletion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "field/charges.h"
#include "screen/globals.h"
#include "shell/road_support.h"
#include "support/headless_run.h"

namespace {

using road::ChargeView;
using road::RunSteps;
using road::Step;
using testing_support::PixelAt;
using testing_support::RunSettings;

constexpr int kMaxX = 639, kMaxY = 479;
// Value, x and y, with y counted down the screen. The lists below are what is left of this one
// once one charge or both are deleted.
const std::vector<ChargeView> kDipole = {{15, 170, 240}, {-15, 370, 240}};
const std::vector<ChargeView> kPositiveOnly = {{15, 170, 240}};
const std::vector<ChargeView> kNegativeOnly = {{-15, 370, 240}};
const std::vector<ChargeView> kNone = {};

// The dipole loaded, then the deletion dialog opened from the charges menu.
const Step kLoadDipole = {"key alt+d alt+e alt+i", true};
// The second member is true on the steps that end back on the main screen; this one leaves the
// dialog open.
const Step kOpenDeletion = {"key alt+d alt+c alt+a", false};

// The reach is a square, not a circle: (5, -5) is about 7.1 pixels away and still hits, while 6
// pixels along one axis misses.
TEST(Deletion, OneChargeIsDeletedByAPickWithinFivePixels) {
  struct Case {
    const char* pick;
    std::vector<ChargeView> left;
  } cases[] = {
      {"click 175 235", kNegativeOnly},  // (170, 240) + (5, -5): deleted
      {"click 176 240", kDipole},        // 6 pixels off: nothing
      {"click 365 245", kPositiveOnly}, {"click 370 246", kDipole},
      {"click 600 240", kDipole},  // over the side panel
  };
  for (const auto& c : cases) {
    // Both ways lead to the same pick; (350, 220) falls on the square button drawn at (340, 210).
    for (const char* choose : {"key alt+a", "click 350 220"}) {
      const auto run = RunSteps({kLoadDipole,
                                 kOpenDeletion,
                                 {choose, false},
                                 {"shot picking"},
                                 {c.pick, false},  // back in the charges menu
                                 {"shot menu"},
                                 {"key esc", true},
                                 {"shot after"}},
                                {});
      EXPECT_EQ(run.charges.back(), c.left) << c.pick << " " << choose;
      // Holds for hits and misses alike: deleting a single charge leaves the flag set.
      EXPECT_TRUE(ChargesDefined);
      // While the place is picked the dialog's panel is gone.
      EXPECT_EQ(road::PanelPixels(run.result.shots.at("picking"), kMaxX, kMaxY), 0) << c.pick;
      EXPECT_EQ(PixelAt(run.result.shots.at("menu"), 170, 150), 15) << c.pick;  // charges menu
      const auto& after = run.result.shots.at("after");
      EXPECT_EQ(road::PanelPixels(after, kMaxX, kMaxY), 0);
      for (const ChargeView& ch : kDipole) {
        const bool kept = std::find(c.left.begin(), c.left.end(), ch) != c.left.end();
        // Three pixels right of the centre lies on the disc: red for a positive charge, blue for a
        // negative one, black once the charge is gone.
        EXPECT_EQ(PixelAt(after, ch.x + 3, ch.y), kept ? (ch.value > 0 ? 4 : 1) : 0) << c.pick;
      }
    }
  }
}

// A pick returns to the charges menu, so the next one needs Alt+A twice: once to open the dialog
// and once to choose a single charge. The clicks are off by (2, 2) and (0, -5), both within reach.
TEST(Deletion, PicksInTheMiddleAndAtTheEndOfTheListKeepTheRestInOrder) {
  const auto run = RunSteps({{"key alt+d alt+e alt+c", true},
                             {"key alt+d alt+c alt+a alt+a", false},
                             {"click 227 192", false},  // the eighth charge, (225, 190)
                             {"key alt+a alt+a", false},
                             {"click 375 185", false},  // the last, (375, 190)
                             {"key esc", true}},
                            {});
  const std::vector<ChargeView> left = {{15, 75, 290},   {15, 150, 290}, {15, 225, 290},
                                        {15, 300, 290},  {15, 375, 290}, {-15, 75, 190},
                                        {-15, 150, 190}, {-15, 300, 190}};
  EXPECT_EQ(run.charges.back(), left);
}

TEST(Deletion, KeyboardPickWithTheCrosshairAndEnterOrEsc) {
  RunSettings settings;
  settings.mouse = false;
  // Esc accepts the place as Enter does; it does not cancel the pick.
  for (const char* accept : {"enter", "esc"}) {
    // The crosshair starts at (270, 240); ten steps right reach the negative charge.
    const auto run = RunSteps({kLoadDipole,
                               kOpenDeletion,
                               {"key alt+a", false},
                               {"key right right right right right right right right right", false},
                               {"shot crosshair"},
                               {std::string("key right ") + accept, false},
                               {"key esc", true},
                               {"shot after"}},
                              settings);
    EXPECT_EQ(run.charges.back(), kPositiveOnly) << accept;
    // Taken after nine of the ten steps, 270 + 9 * 10 = 360, which keeps the cross clear of the
    // charge at 370.
    const auto& s = run.result.shots.at("crosshair");
    EXPECT_EQ(PixelAt(s, 360 - 8, 240), 15) << accept;  // the cross at (360, 240)
    EXPECT_EQ(PixelAt(s, 360, 240 + 8), 15) << accept;
    EXPECT_EQ(PixelAt(s, 360, 240), 0) << accept;
    // The coordinate readout follows it.
    EXPECT_GT(testing_support::CountColour(s, kMaxX - 83, 252, kMaxX - 37, 268, 15), 0);
    EXPECT_EQ(road::PanelPixels(run.result.shots.at("after"), kMaxX, kMaxY), 0);
  }
}

// Deleting all at once clears ChargesDefined, and it is that flag, not the empty list, that brings
// up the message in place of a drawing.
TEST(Deletion, AllChargesAndThenTheDrawingsSayDadosNaoDefinidos) {
  for (const char* choose : {"key alt+p", "click 350 260"}) {
    const auto run = RunSteps({kLoadDipole,
                               kOpenDeletion,
                               {choose, false},
                               {"key esc", true},
                               {"shot after"},
                               {"key alt+o alt+g alt+l alt+o", false},
                               {"shot message"},
                               {"key x", true}},
                              {});
    EXPECT_EQ(run.charges.back(), kNone) << choose;
    EXPECT_FALSE(ChargesDefined);
    const auto& after = run.result.shots.at("after");
    // Columns 0 to 538 by rows 0 to 479 make 539 * 480 = 258720 pixels, so the drawing area must
    // be black throughout.
    EXPECT_EQ(testing_support::CountColour(after, 0, 0, kMaxX - 101, kMaxY, 0),
              (kMaxX - 100) * (kMaxY + 1));
    // The message panel (170, 225)-(370, 255).
    EXPECT_EQ(PixelAt(run.result.shots.at("message"), 170, 240), 15) << choose;
  }
}

// The list ends as empty as after deleting all, but the flag stays set, so the drawing still asks
// for a point and then has to return with no charge to follow.
TEST(Deletion, OneByOneLeavesChargesDefinedSoTheDrawingsRunOnTheEmptyList) {
  const auto run = RunSteps({kLoadDipole,
                             kOpenDeletion,
                             {"key alt+a", false},
                             {"click 170 240", false},
                             {"key alt+a alt+a", false},
                             {"click 370 240", false},
                             {"key esc", true},
                             {"key alt+o alt+g alt+s alt+o", false},  // one field line
                             {"shot picking"},
                             {"click 100 100", true}},
                            {});
  EXPECT_EQ(run.charges.back(), kNone);
  EXPECT_TRUE(ChargesDefined);
  // No message: the point is being picked, over a black drawing area.
  EXPECT_EQ(road::PanelPixels(run.result.shots.at("picking"), kMaxX, kMaxY), 0);
}

// The drawing area is cleared even when nothing is deleted, so the charges have to be drawn again
// on the way out.
TEST(Deletion, LeavingDeletesNothingButClearsTheArea) {
  for (const char* leave : {"key esc", "key alt+d", "click 590 45"}) {
    const auto run = RunSteps({kLoadDipole,
                               kOpenDeletion,
                               {leave, false},
                               {"shot menu"},
                               {"key esc", true},
                               {"shot after"}},
                              {});
    EXPECT_EQ(run.charges.back(), kDipole) << leave;
    // Back in the charges menu, drawn again.
    EXPECT_EQ(PixelAt(run.result.shots.at("menu"), 170, 150), 15) << leave;
    const auto& after = run.result.shots.at("after");
    EXPECT_EQ(road::PanelPixels(after, kMaxX, kMaxY), 0) << leave;
    EXPECT_EQ(PixelAt(after, 173, 240), 4) << leave;
    EXPECT_EQ(PixelAt(after, 373, 240), 1) << leave;
  }
}

TEST(Deletion, DialogLayout) {
  const auto run = RunSteps({kLoadDipole, kOpenDeletion, {"shot dialog"}}, {});
  const auto& s = run.result.shots.at("dialog");
  // White on the left edge and dark grey on the right give the panel its raised look.
  EXPECT_EQ(PixelAt(s, 170, 240), 15);  // (170, 180)-(370, 300)
  EXPECT_EQ(PixelAt(s, 370, 240), 8);
  // One row above the dialog's top edge. The charges menu reaches up past this row, so a panel
  // left behind would show here.
  EXPECT_EQ(PixelAt(s, 250, 179), 0);  // the charges menu's panel is gone above it
  EXPECT_EQ(PixelAt(s, 250, 301), 0);
  // The buttons that the other tests click at (350, 220) and (350, 260).
  EXPECT_TRUE(road::SquareReleased(s, 340, 210));
  EXPECT_TRUE(road::SquareReleased(s, 340, 250));
  // "Apagar todas as cargas" marks its second letter, the p.
  EXPECT_EQ(testing_support::CountColour(s, 190, 250, 195, 270, 4), 0);
  // Red marks the hot letter. With none in the columns of the first letter and some here, a mark
  // moved by one letter fails.
  EXPECT_GT(testing_support::CountColour(s, 196, 250, 202, 270, 4), 0);
}

}  // namespace
