// SPDX-License-Identifier: MIT
#include "editing/fixed_charge.h"

#include <gtest/gtest.h>

#include <vector>

#include "field/charges.h"
#include "screen/globals.h"
#include "support/dialog_run.h"
#include "support/headless_run.h"

namespace {

using testing_support::CountColour;
using testing_support::Keyboard;
using testing_support::PixelAt;
using testing_support::ResetProgramState;
using testing_support::RunScreen;
using testing_support::SavePicture;
using testing_support::ScreenRunSettings;
using testing_support::ThumbAt;

constexpr int kCx = 270, kCy = 240;  // centre of the drawing area on a 640 x 480 screen

std::vector<long double> Values() {
  std::vector<long double> v;
  for (const Charge* c = ChargeList; c != nullptr; c = c->Next) v.push_back(c->Value);
  return v;
}

class FixedCharge : public testing_support::ScreenTest {};

TEST_F(FixedCharge, TypedAndPlacedWhereClicked) {
  const auto run = RunScreen(&FixedChargeDialog,
                             "shot open\nclick 200 210\nkey del del del\ntype 7\nshot typed\n"
                             "key enter\nshot entered\nclick 200 270\nmove 120 90\nshot picking\n"
                             "click 120 90\nshot placed\n");
  SavePicture(run.shots.at("open"), "fixed_open");
  SavePicture(run.shots.at("typed"), "fixed_typed");
  SavePicture(run.shots.at("entered"), "fixed_entered");
  SavePicture(run.shots.at("picking"), "fixed_picking");
  SavePicture(run.shots.at("placed"), "fixed_placed");
  ASSERT_TRUE(run.returned);
  ASSERT_EQ(Values(), std::vector<long double>{7});
  EXPECT_EQ(ChargeList->X, 120);
  EXPECT_EQ(ChargeList->Y, 90);
  EXPECT_TRUE(ChargesDefined);
  EXPECT_EQ(run.blocks_after, run.blocks_before);
}

TEST_F(FixedCharge, KeyboardAlonePlacesAtTheCrosshairWithEnterOrEsc) {
  for (const char* accept : {"enter", "esc"}) {
    ResetProgramState();
    const auto run = RunScreen(&FixedChargeDialog,
                               std::string("key alt+c\nkey del del del\ntype 4\nkey enter\n"
                                           "key alt+p\nkey right right up\nshot crosshair\nkey ") +
                                   accept + "\nshot placed\n",
                               Keyboard());
    ASSERT_TRUE(run.returned) << accept;
    ASSERT_EQ(Values(), std::vector<long double>{4}) << accept;
    EXPECT_EQ(ChargeList->X, kCx + 20) << accept;
    EXPECT_EQ(ChargeList->Y, kCy - 10) << accept;
    // The cross stood there, and is gone once the charge is placed.
    EXPECT_EQ(PixelAt(run.shots.at("crosshair"), kCx + 20 - 8, kCy - 10), 15) << accept;
    EXPECT_EQ(PixelAt(run.shots.at("placed"), kCx + 20 - 8, kCy - 10), 0) << accept;
    EXPECT_EQ(run.blocks_after, run.blocks_before) << accept;
  }
}

// Types the value into the box and places the charge at the crosshair's start.
std::string TypeAndPlace(const std::string& text) {
  return "key alt+c\nkey del del del del\ntype " + text + "\nkey enter\nkey alt+p\nkey enter\n";
}

TEST_F(FixedCharge, TypedValuesAreClampedAndTruncated) {
  struct Case {
    const char* text;
    long double placed;
  } cases[] = {
      {"40", 15},
      {"-40", -15},
      {"-2.7", -2},
      {"2.7", 2},
      {"0", 0},
      {"15", 15},
      {"1e5", 15},
      // A negative number of any size stays negative.
      {"-40000", -15},
      {"-32767", -15},
      // Not a number: 0.
      {"5-", 0},
      {".", 0},
  };
  for (const auto& c : cases) {
    ResetProgramState();
    const auto run = RunScreen(&FixedChargeDialog, TypeAndPlace(c.text), Keyboard());
    ASSERT_TRUE(run.returned) << c.text;
    EXPECT_EQ(Values(), std::vector<long double>{c.placed}) << c.text;
    EXPECT_EQ(ChargeList->X, kCx);
    EXPECT_EQ(ChargeList->Y, kCy);
  }
}

TEST_F(FixedCharge, SliderValueIsTruncatedWhenPlaced) {
  struct Case {
    int rights;  // two pixels each, from position 0 (-15)
    long double placed;
  } cases[] = {{0, -15}, {20, 0}, {25, 3}, {40, 14}, {60, 14}, {7, -9}};
  for (const auto& c : cases) {
    ResetProgramState();
    std::string script = "key alt+u\n";
    for (int i = 0; i < c.rights; ++i) script += "key right\n";
    script += "key enter\nkey alt+p\nkey enter\n";
    const auto run = RunScreen(&FixedChargeDialog, script, Keyboard());
    ASSERT_TRUE(run.returned) << c.rights;
    EXPECT_EQ(Values(), std::vector<long double>{c.placed}) << c.rights;
  }
}

TEST_F(FixedCharge, ListStaysInOrderOfMagnitude) {
  for (const char* v : {"3", "-1", "2"}) {
    ASSERT_TRUE(RunScreen(&FixedChargeDialog, TypeAndPlace(v), Keyboard()).returned);
  }
  EXPECT_EQ(Values(), (std::vector<long double>{-1, 2, 3}));
  ASSERT_TRUE(RunScreen(&FixedChargeDialog, TypeAndPlace("-2"), Keyboard()).returned);
  EXPECT_EQ(Values(), (std::vector<long double>{-1, -2, 2, 3}));
  EXPECT_EQ(MaxChargeMagnitude, 3);
  // The same magnitude goes in before the charges that have it.
  ASSERT_TRUE(RunScreen(&FixedChargeDialog, TypeAndPlace("2"), Keyboard()).returned);
  EXPECT_EQ(Values(), (std::vector<long double>{-1, 2, -2, 2, 3}));
}

TEST_F(FixedCharge, OpensAtTheSmallestMagnitude) {
  for (const char* v : {"5", "-2"}) {
    ASSERT_TRUE(RunScreen(&FixedChargeDialog, TypeAndPlace(v), Keyboard()).returned);
  }
  // Placing at once uses the value the dialog opened with.
  ASSERT_TRUE(RunScreen(&FixedChargeDialog, "key alt+p\nkey enter\n", Keyboard()).returned);
  EXPECT_EQ(Values(), (std::vector<long double>{-2, -2, 5}));
  // The entry starts from the list's first charge even after the slider moved away.
  const auto run = RunScreen(&FixedChargeDialog,
                             "key alt+u\nkey right right right right right right right right\n"
                             "key enter\nkey alt+c\nkey enter\nkey alt+p\nkey enter\n",
                             Keyboard());
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(Values(), (std::vector<long double>{-2, -2, -2, 5}));
}

TEST_F(FixedCharge, EmptyListOpensAtMinusFifteenWithTheThumbAtTheLeft) {
  const auto run = RunScreen(&FixedChargeDialog, "shot open\nkey esc\n");
  const auto& s = run.shots.at("open");
  // Slider at (cx - 85, cy - 5): thumb face at x + 8 + 2.
  EXPECT_EQ(PixelAt(s, kCx - 85 + 10, kCy + 5), 7);
  EXPECT_EQ(PixelAt(s, kCx - 85 + 14, kCy + 5), 0);
  // The value box holds some white text.
  EXPECT_GT(CountColour(s, kCx - 83, kCy - 33, kCx - 12, kCy - 17, 15), 0);
  // A placed 7 reopens with the thumb at Trunc(22 * 81 / 30) = 59.
  ResetProgramState();
  ASSERT_TRUE(RunScreen(&FixedChargeDialog, TypeAndPlace("7"), Keyboard()).returned);
  const auto again = RunScreen(&FixedChargeDialog, "shot open\nkey esc\n");
  EXPECT_TRUE(ThumbAt(again.shots.at("open"), kCx - 85, kCy - 5, 59));
  EXPECT_EQ(PixelAt(again.shots.at("open"), kCx - 85 + 8 + 2, kCy + 5), 0);
}

TEST_F(FixedCharge, GivingUpLeavesEverythingAsItWas) {
  ASSERT_TRUE(RunScreen(&FixedChargeDialog, TypeAndPlace("4"), Keyboard()).returned);
  const auto max_before = MaxChargeMagnitude;
  struct Case {
    const char* script;
    bool mouse;
  } cases[] = {
      {"key alt+c\nkey del\ntype 9\nkey enter\nkey alt+d\n", false},
      {"key alt+u\nkey right right\nkey enter\nkey esc\n", false},
      {"click 200 210\ntype 9\nkey enter\nclick 300 275\n", true},  // "Desistir" by mouse
      {"key alt+d\n", true},
      {"key esc\n", true},
  };
  for (const auto& c : cases) {
    ScreenRunSettings settings;
    settings.mouse = c.mouse;
    const auto run = RunScreen(&FixedChargeDialog, c.script, settings);
    ASSERT_TRUE(run.returned) << c.script;
    EXPECT_EQ(Values(), std::vector<long double>{4}) << c.script;
    EXPECT_EQ(MaxChargeMagnitude, max_before);
    EXPECT_TRUE(run.after_screen.pixels == run.before_screen.pixels) << c.script;
    EXPECT_EQ(run.blocks_after, run.blocks_before) << c.script;
  }
}

TEST_F(FixedCharge, PlacesRightOfTheAreaGoToItsLastColumn) {
  // MaxX 639: charges go no further right than 534.
  struct Case {
    int x, y, placed_x;
  } cases[] = {{533, 50, 533}, {534, 60, 534},  {535, 70, 534},
               {538, 80, 534}, {600, 400, 534}, {0, 479, 0}};
  for (const auto& c : cases) {
    ResetProgramState();
    const auto run = RunScreen(&FixedChargeDialog, "key alt+p\nclick " + std::to_string(c.x) + " " +
                                                       std::to_string(c.y) + "\n");
    ASSERT_TRUE(run.returned) << c.x;
    ASSERT_EQ(Values(), std::vector<long double>{-15});
    EXPECT_EQ(ChargeList->X, c.placed_x) << c.x;
    EXPECT_EQ(ChargeList->Y, c.y) << c.x;
  }
}

TEST_F(FixedCharge, PlacingNeverLowersTheLargestMagnitude) {
  MaxChargeMagnitude = 15;
  ASSERT_TRUE(RunScreen(&FixedChargeDialog, TypeAndPlace("3"), Keyboard()).returned);
  EXPECT_EQ(MaxChargeMagnitude, 15);
  MaxChargeMagnitude = 1;
  ASSERT_TRUE(RunScreen(&FixedChargeDialog, TypeAndPlace("-7"), Keyboard()).returned);
  EXPECT_EQ(MaxChargeMagnitude, 7);
}

TEST_F(FixedCharge, MouseSliderAndPlacementOnCga) {
  // CGA: 640 x 200, centre (270, 100); the slider at (185, 95).
  ScreenRunSettings settings;
  settings.display = "cga";
  const auto run = RunScreen(&FixedChargeDialog,
                             "shot open\nclick 200 100\nmove 250 150\nshot moving\nclick 250 150\n"
                             "shot moved\nclick 195 130\nclick 60 40\nshot placed\n",
                             settings);
  SavePicture(run.shots.at("open"), "fixed_cga_open");
  SavePicture(run.shots.at("moved"), "fixed_cga_moved");
  SavePicture(run.shots.at("placed"), "fixed_cga_placed");
  ASSERT_TRUE(run.returned);
  // Position 250 - 185 - 8 = 57: -15 + 30 * 57 / 81 = 6.11, placed as 6.
  ASSERT_EQ(Values(), std::vector<long double>{6});
  EXPECT_EQ(ChargeList->X, 60);
  EXPECT_EQ(ChargeList->Y, 40);
  const auto& open = run.shots.at("open");
  EXPECT_EQ(PixelAt(open, 200, 50), 1);   // the panel's face is lit on CGA
  EXPECT_EQ(PixelAt(open, 185, 100), 0);  // the slider's frame is black
  EXPECT_EQ(PixelAt(run.shots.at("moved"), 185 + 8 + 57 + 2, 100), 1);
  EXPECT_EQ(PixelAt(run.shots.at("moved"), 185 + 8 + 2, 100), 0);
  EXPECT_EQ(PixelAt(run.shots.at("placed"), 62, 38), 1);  // drawn once the dialog is done
}

// Pixels outside the rectangle (corners included) that differ between two screens.
int ChangedOutside(const platform::Framebuffer& a, const platform::Framebuffer& b, int x1, int y1,
                   int x2, int y2) {
  int n = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const bool inside = x1 <= x && x <= x2 && y1 <= y && y <= y2;
      n += !inside && PixelAt(a, x, y) != PixelAt(b, x, y) ? 1 : 0;
    }
  }
  return n;
}

// In overwrite mode the text has no length limit: 70 digits reach far beyond
// the value box, but nothing outside the box's inside is drawn or erased, and
// the field lines around the dialog are still there once it closes.
TEST_F(FixedCharge, ALongTextStaysInsideTheValueBox) {
  const auto run = testing_support::RunScript(
      "key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+o\nshot lines\n"
      "key alt+d alt+c alt+f\nshot open\nkey alt+c\nkey ins\ntype " +
      std::string(70, '7') +
      "\nshot typed\nkey left left left left left left left left left left left left\n"
      "type 1\nshot moved\nkey enter\nshot entered\nkey esc\nkey esc\nshot closed\n");
  ASSERT_EQ(run.status, 3);
  SavePicture(run.shots.at("typed"), "fixed_long_text_typed");
  const auto& open = run.shots.at("open");
  // The box at (cx - 85, cy - 35); its inside is what the field may write.
  const int x1 = kCx - 85 + 2, y1 = kCy - 35 + 2, x2 = kCx - 85 + 73, y2 = kCy - 35 + 18;
  for (const char* shot : {"typed", "moved"}) {
    EXPECT_EQ(ChangedOutside(open, run.shots.at(shot), x1, y1, x2, y2), 0) << shot;
  }
  // The text fills the box while it is edited.
  EXPECT_GT(CountColour(run.shots.at("typed"), x1, y1, x1 + 5, y2, 15), 0);
  // Enter gives 0 (the text is beyond the real type), and the dialog moves the
  // slider's thumb there; outside the dialog nothing changes.
  EXPECT_EQ(ChangedOutside(open, run.shots.at("entered"), kCx - 100, kCy - 60, kCx + 100, kCy + 60),
            0);
  // Closed, the screen is the one the dialog opened on (an empty rectangle: the whole screen).
  EXPECT_EQ(ChangedOutside(run.shots.at("lines"), run.shots.at("closed"), 0, 0, -1, -1), 0);
}

// Through the real menus: "Dados", "Cargas", "Definir carga fixa".
TEST_F(FixedCharge, ThroughTheMenusByMouseAndByKeyboard) {
  struct Case {
    const char* script;
    bool mouse;
    long double value;
    int x, y;
  } cases[] = {
      {"click 570 45\nclick 350 220\nclick 350 180\nshot dialog\nclick 200 210\n"
       "key del del del del\ntype 9\nkey enter\nclick 200 275\nclick 100 100\nshot menu\n"
       "click 570 45\nshot main\n",
       true, 9, 100, 100},
      {"key alt+d alt+c alt+f\nshot dialog\nkey alt+c\nkey del del del del\ntype -3\nkey enter\n"
       "key alt+p\nkey right right down\nkey enter\nshot menu\nkey alt+d\nshot main\n",
       false, -3, kCx + 20, kCy + 10},
  };
  for (const auto& c : cases) {
    testing_support::RunSettings settings;
    settings.mouse = c.mouse;
    std::vector<long double> values;
    int x = -1, y = -1;
    settings.on_settled = [&] {
      values = Values();
      if (ChargeList != nullptr) {
        x = ChargeList->X;
        y = ChargeList->Y;
      }
    };
    const auto run = testing_support::RunScript(c.script, settings);
    EXPECT_EQ(run.status, 3);
    SavePicture(run.shots.at("dialog"), std::string("fixed_menus_dialog_") + (c.mouse ? "m" : "k"));
    SavePicture(run.shots.at("main"), std::string("fixed_menus_main_") + (c.mouse ? "m" : "k"));
    EXPECT_EQ(values, std::vector<long double>{c.value}) << c.mouse;
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    // The dialog's panel; the charges menu again after placing; the main screen at the end.
    EXPECT_EQ(PixelAt(run.shots.at("dialog"), kCx - 95, kCy), 7);
    EXPECT_EQ(PixelAt(run.shots.at("menu"), kCx - 95, kCy + 95), 7);
    const auto& main = run.shots.at("main");
    EXPECT_EQ(PixelAt(main, kCx - 95, kCy + 95), 0);
    EXPECT_EQ(PixelAt(main, c.x + 2, c.y - 2), c.value > 0 ? 4 : 1);  // the charge, drawn
  }
}

TEST_F(FixedCharge, ThroughTheMenusOnCga) {
  // CGA: centre (270, 100); every colour of a charge lights its pixels.
  testing_support::RunSettings settings;
  settings.display = "cga";
  settings.mouse = false;
  const auto run = testing_support::RunScript(
      "key alt+d alt+c alt+f\nshot dialog\nkey alt+c\nkey del del del del\ntype 12\nkey enter\n"
      "key alt+p\nkey right right down\nkey enter\nkey esc\nshot main\n",
      settings);
  SavePicture(run.shots.at("dialog"), "fixed_menus_cga_dialog");
  SavePicture(run.shots.at("main"), "fixed_menus_cga_main");
  EXPECT_EQ(PixelAt(run.shots.at("dialog"), 175, 100), 1);  // the panel's face
  EXPECT_EQ(PixelAt(run.shots.at("dialog"), 185, 100), 0);  // the slider's frame
  EXPECT_EQ(PixelAt(run.shots.at("main"), 292, 108), 1);    // the charge at (290, 110)
  EXPECT_EQ(PixelAt(run.shots.at("main"), 175, 100), 0);    // the panel gone
}

}  // namespace
