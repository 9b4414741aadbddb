// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "machine/heap.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "shell/main_loop.h"
#include "shell/road_support.h"
#include "support/headless_run.h"

namespace {

using road::Differences;
using testing_support::CountColour;
using testing_support::PixelAt;
using testing_support::RunScript;
using testing_support::RunSettings;

TEST(MainScreen, AltSThenAltCEndsWithStatusZero) {
  EXPECT_EQ(RunScript("key alt+s alt+c\n").status, 0);
}

TEST(MainScreen, ConfirmationIsCancelledByAnythingButAltCOrAClickOnItsButton) {
  // Each script ends while the program still runs: status 3.
  for (const char* script : {"key alt+s esc\n", "key alt+s x\n", "key alt+s alt+d\n",
                             "key alt+s\nclick 100 100\n", "click 590 460\nclick 10 10\n"}) {
    const auto run = RunScript(std::string(script) + "shot after\n");
    EXPECT_EQ(run.status, 3) << script;
    // The panel is gone and the drawing area is black again where it stood.
    EXPECT_EQ(CountColour(run.shots.at("after"), 220, 200, 320, 280, 0), 101 * 81) << script;
  }
  // A click on "Confirma?" confirms: the panel is centred on (270, 240).
  EXPECT_EQ(RunScript("click 590 460\nclick 270 260\n").status, 0);
}

TEST(MainScreen, ConfirmationPanelSitsOnTheDrawingAreaCentre) {
  const auto run = RunScript("key alt+s\nshot confirm\n");
  const auto& s = run.shots.at("confirm");
  EXPECT_EQ(PixelAt(s, 230, 210), 7);  // face of the panel (220, 200)-(320, 280)
  EXPECT_EQ(PixelAt(s, 220, 240), 15);
  EXPECT_EQ(PixelAt(s, 320, 240), 8);
  EXPECT_EQ(PixelAt(s, 219, 240), 0);
}

TEST(MainScreen, CancelledConfirmationGivesBackTheDrawingBeneathIt) {
  // The dipole's field lines cross the panel's place, so a panel taken off by
  // anything but the saved picture shows; "Sair" is drawn released again.
  const auto run = RunScript(
      "key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+o\nshot before\n"
      "key alt+s\nshot confirm\nkey esc\nshot after\n");
  const auto& before = run.shots.at("before");
  const auto& confirm = run.shots.at("confirm");
  const auto& after = run.shots.at("after");
  ASSERT_GT(CountColour(before, 220, 200, 320, 280, 1), 100);
  EXPECT_GT(Differences(before, confirm, 220, 200, 320, 280), 5000);
  EXPECT_EQ(Differences(before, after, 0, 0, 538, 479), 0);
  EXPECT_GT(Differences(before, confirm, 554, 449, 624, 469), 0);  // "Sair" pressed
  EXPECT_EQ(Differences(before, after, 554, 449, 624, 469), 0);
}

TEST(MainScreen, LayoutOfTheSidePanelOnEveryDisplay) {
  struct Case {
    const char* display;
    int max_x, max_y, cy, potential_box_y;
    int face;
  } cases[] = {{"vga", 639, 479, 240, 180, 7},
               {"ega", 639, 349, 175, 115, 7},
               {"cga", 639, 199, 100, 70, 1},
               {"herc", 719, 347, 174, 114, 1}};
  for (const auto& c : cases) {
    RunSettings settings;
    settings.display = c.display;
    const auto run = RunScript("shot main\n", settings);
    const auto& s = run.shots.at("main");
    ASSERT_EQ(s.width, c.max_x + 1) << c.display;
    const int x0 = c.max_x - 100;
    EXPECT_EQ(PixelAt(s, x0, c.max_y / 2), c.face == 7 ? 15 : 1) << c.display;  // light edge
    EXPECT_EQ(PixelAt(s, x0 + 5, c.max_y - 50), c.face) << c.display;
    EXPECT_EQ(PixelAt(s, x0 - 1, c.max_y / 2), 0) << c.display;  // drawing area
    // Buttons "Operaçoes", "Dados" at y 10 and 35, "Sair" at MaxY - 30: outer top-left dark.
    const int dark = c.face == 7 ? 8 : 0;
    for (int y : {10, 35, c.max_y - 30}) {
      EXPECT_EQ(PixelAt(s, c.max_x - 85, y + 10), dark) << c.display << " y " << y;
      EXPECT_EQ(PixelAt(s, c.max_x - 15, y + 10), c.face == 7 ? 15 : 0) << c.display;
    }
    // The potential box: black inside, dark left edge; the X and Y boxes below the centre.
    EXPECT_EQ(PixelAt(s, c.max_x - 85, c.potential_box_y + 10), c.face == 7 ? 8 : 1) << c.display;
    EXPECT_EQ(PixelAt(s, c.max_x - 80, c.potential_box_y + 10), 0) << c.display;
    EXPECT_EQ(PixelAt(s, c.max_x - 85, c.cy + 20), c.face == 7 ? 8 : 1) << c.display;
    EXPECT_EQ(PixelAt(s, c.max_x - 85, c.cy + 50), c.face == 7 ? 8 : 1) << c.display;
    // The tilde of "Operaçoes", drawn in black over the button's text.
    EXPECT_EQ(PixelAt(s, c.max_x - 85 + 44, 17), 0) << c.display;
    EXPECT_EQ(PixelAt(s, c.max_x - 85 + 45, 16), 0) << c.display;
  }
}

TEST(MainScreen, ClickInTheDrawingAreaShowsPotentialAndCoordinates) {
  const auto run = RunScript("click 100 50\nshot clicked\n");
  EXPECT_EQ(PotentialText, " 0.0E+00");
  EXPECT_EQ(CoordinateTextX, "100");
  EXPECT_EQ(CoordinateTextY, "429");
  // The value is written in white inside the potential box.
  EXPECT_GT(CountColour(run.shots.at("clicked"), 556, 182, 622, 198, 15), 0);
}

// The readout is in volts for the program's scale of 1E-12 m a pixel: a charge
// of one |qe| one pixel away makes 1440 V. Expected values worked out by hand
// from the examples' charges (dipole: +15 at (170, 240), -15 at (370, 240);
// quadrupole: four +5 charges 73 to 78 pixels from the centre).
TEST(MainScreen, PotentialReadoutIsInVolts) {
  const struct {
    const char* example_key;
    int x, y;
    const char* text;
  } kCases[] = {
      {"alt+i", 180, 240, " 2.0E+03"},  // 1440 (15/10 - 15/190) = 2046
      {"alt+i", 360, 240, "-2.0E+03"},
      {"alt+i", 270, 240, " 0.0E+00"},  // halfway: the two cancel
      {"alt+q", 270, 240, " 3.8E+02"},  // 7200 (1/75 + 1/75 + 1/78.03 + 1/73.03) = 383
  };
  for (const auto& c : kCases) {
    RunScript(std::string("key alt+d alt+e ") + c.example_key + "\nclick " + std::to_string(c.x) +
              " " + std::to_string(c.y) + "\n");
    EXPECT_EQ(PotentialText, c.text) << c.example_key << " at " << c.x << ", " << c.y;
  }
}

// The readouts in words, for the web page's live region: what the boxes show.
TEST(MainScreen, ReadoutsAreSaidAsTheyAreShown) {
  const struct {
    const char* script;
    const char* said;
  } kCases[] = {
      {"key alt+d alt+e alt+i\nclick 360 240\n",
       "Potencial -2.0E+03 V; coordenadas x 360, y 239 (x1E-12 m)"},
      {"click 100 50\n", "Potencial 0.0E+00 V; coordenadas x 100, y 429 (x1E-12 m)"},
      {"move 300 300\n", "coordenadas x 300, y 179 (x1E-12 m)"},  // no potential until a click
  };
  for (const auto& c : kCases) {
    RunScript(c.script);
    EXPECT_EQ(ReadoutsSaid(), c.said) << c.script;
  }
}

TEST(MainScreen, PotentialBoxIsEmptyUntilTheFirstClick) {
  const auto run = RunScript("move 300 300\nshot moved\n");
  EXPECT_EQ(PotentialText, "");
  EXPECT_EQ(CoordinateTextX, "300");
  EXPECT_EQ(CoordinateTextY, "179");
  EXPECT_EQ(CountColour(run.shots.at("moved"), 541, 182, 621, 198, 15), 0);
}

TEST(MainScreen, SidePanelLeavesTheReadoutsAtTheLastDrawingAreaPoint) {
  RunScript("move 200 100\nmove 600 300\nclick 600 150\n");
  EXPECT_EQ(CoordinateTextX, "200");
  EXPECT_EQ(CoordinateTextY, "379");
  EXPECT_EQ(PotentialText, "");  // no potential is computed over the side panel
  EXPECT_EQ(PointerShape, 0);
}

TEST(MainScreen, EscBlanksTheCoordinateBoxes) {
  const auto run = RunScript("move 200 100\nshot before\nkey esc\nshot after\n");
  EXPECT_GT(CountColour(run.shots.at("before"), 557, 252, 600, 268, 15), 0);
  EXPECT_EQ(CountColour(run.shots.at("after"), 557, 252, 600, 268, 15), 0);
}

TEST(MainScreen, KeyboardAloneMovesTheCrosshairTenPixelsAKey) {
  RunSettings settings;
  settings.mouse = false;
  const auto run =
      RunScript("shot start\nkey right right up\nshot moved\nkey esc\nshot back\n", settings);
  const auto& start = run.shots.at("start");
  EXPECT_EQ(PixelAt(start, 262, 240), 15);  // the cross at the centre of the drawing area
  EXPECT_EQ(PixelAt(start, 270, 233), 15);
  EXPECT_EQ(PixelAt(start, 270, 240), 0);
  const auto& moved = run.shots.at("moved");
  EXPECT_EQ(PixelAt(moved, 282, 230), 15);
  EXPECT_EQ(PixelAt(moved, 262, 240), 0);                  // the old cross is gone
  EXPECT_EQ(PixelAt(run.shots.at("back"), 262, 240), 15);  // Esc: back to the centre
  EXPECT_EQ(PotentialText, " 0.0E+00");                    // each key also reads the potential
}

TEST(MainScreen, KeyboardAloneShowsTheCoordinatesOfTheCrosshair) {
  RunSettings settings;
  settings.mouse = false;
  RunScript("key down left left left\n", settings);
  EXPECT_EQ(CoordinateTextX, "240");
  EXPECT_EQ(CoordinateTextY, "229");
  RunScript("key alt+s alt+c\n", settings);
}

TEST(MainScreen, OperationsAndDataButtonsArePressedAndReleased) {
  const auto run = RunScript("key alt+d\nshot d\nclick 570 20\nshot o\n");
  EXPECT_EQ(run.status, 3);
  // Released again: the outer ring is dark at the top-left.
  EXPECT_EQ(PixelAt(run.shots.at("d"), 554, 45), 8);
  EXPECT_EQ(PixelAt(run.shots.at("o"), 554, 20), 8);
}

TEST(MainScreen, WaitingOnTheMainScreenHoldsOnlyTheSprite) {
  int checks = 0;
  RunSettings settings;
  settings.on_settled = [&checks] {
    ++checks;
    EXPECT_EQ(platform::LiveBlockCount(), 1u);
  };
  EXPECT_EQ(RunScript("move 10 10\nclick 100 100\nkey alt+d esc\nkey alt+s esc\nkey alt+s alt+c\n",
                      settings)
                .status,
            0);
  EXPECT_GE(checks, 5);
  EXPECT_EQ(platform::LiveBlockCount(), 0u);  // the sprite is released at the exit
}

TEST(PotentialReadout, EightCharactersWithTwoSignificantDigits) {
  struct Case {
    long double v;
    const char* text;
  } cases[] = {
      {0.0L, " 0.0E+00"},      {14.4L, " 1.4E+01"},     {1.45L, " 1.5E+00"},
      {1.449L, " 1.4E+00"},    {-0.0256L, "-2.6E-02"},  {9.96L, " 1.0E+01"},
      {-9.95e-5L, "-1.0E-04"}, {123456.0L, " 1.2E+05"}, {21.6L, " 2.2E+01"},
      {1e-38L, " 1.0E-38"},    {-3.0L, "-3.0E+00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PotentialReadoutText(c.v), c.text) << static_cast<double>(c.v);
  }
}

}  // namespace
