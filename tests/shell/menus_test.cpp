// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "shell/road_support.h"
#include "support/headless_run.h"

namespace {

using road::Differences;
using road::PanelPixels;
using road::SquareReleased;
using testing_support::CountColour;
using testing_support::PixelAt;
using testing_support::RunScript;
using testing_support::RunSettings;

// VGA: the drawing area's centre is (270, 240).
constexpr int kCx = 270, kCy = 240;
constexpr int kMaxX = 639, kMaxY = 479;

TEST(OperationsMenu, PanelItemsAndTildes) {
  const auto run = RunScript("key alt+o\nshot menu\n");
  const auto& s = run.shots.at("menu");
  // Panel (cx-100, cy-75)-(cx+100, cy+80): light left edge, dark right edge, grey face.
  EXPECT_EQ(PixelAt(s, kCx - 100, kCy), 15);
  EXPECT_EQ(PixelAt(s, kCx + 100, kCy), 8);
  EXPECT_EQ(PixelAt(s, kCx - 100, kCy - 75 + 1), 15);
  EXPECT_EQ(PixelAt(s, kCx, kCy + 80), 8);
  EXPECT_EQ(PixelAt(s, kCx - 101, kCy), 0);
  for (int dy : {-60, -25, 10, 45}) {
    EXPECT_TRUE(SquareReleased(s, kCx + 70, kCy + dy)) << dy;
    // Each label starts with its hot letter in red.
    EXPECT_GT(CountColour(s, kCx - 80, kCy + dy, kCx - 74, kCy + dy + 16, 4), 0) << dy;
  }
  // The tildes of "Configuraçao" (10.7 letters: 59 pixels) and "Limpar ecra" (11.0: 61).
  for (const auto& [dy, d] : {std::pair{10, 59}, std::pair{45, 61}}) {
    const int x = kCx - 80 + d, y = kCy + dy;
    EXPECT_EQ(PixelAt(s, x, y + 7), 0) << dy;
    EXPECT_EQ(PixelAt(s, x + 1, y + 6), 0) << dy;
    EXPECT_EQ(PixelAt(s, x + 2, y + 7), 0) << dy;
    EXPECT_EQ(PixelAt(s, x + 3, y + 6), 0) << dy;
  }
  // The side panel's button is drawn pressed while the menu is open.
  EXPECT_EQ(PixelAt(s, kMaxX - 85 + 1, 10 + 10), 8);
}

TEST(OperationsMenu, EscAltOAndItsButtonCloseItGivingTheScreenBack) {
  // The dipole's charges lie under the panel's left and right edges.
  for (const char* close : {"key esc", "key alt+o", "click 590 20"}) {
    const auto run = RunScript(std::string("key alt+d alt+e alt+i\nshot before\nkey alt+o\n") +
                               close + "\nshot after\nkey alt+d\nshot data\n");
    const auto& before = run.shots.at("before");
    const auto& after = run.shots.at("after");
    EXPECT_EQ(Differences(before, after, 0, 0, kMaxX - 101, kMaxY), 0) << close;
    EXPECT_EQ(PixelAt(after, kCx - 100 + 3, kCy), 4) << close;  // the positive charge
    // The main loop waits again: Alt+D opens the data menu.
    EXPECT_EQ(PixelAt(run.shots.at("data"), kCx - 100, kCy - 60 + 5), 15) << close;
  }
}

TEST(OperationsMenu, ClicksOffTheSquaresAreIgnored) {
  // On a label's text, beside a square, on the side panel's "Dados" button.
  const auto run = RunScript("key alt+o\nclick 200 195\nclick 365 190\nclick 590 45\nshot menu\n");
  const auto& s = run.shots.at("menu");
  EXPECT_EQ(PixelAt(s, kCx - 100, kCy), 15);  // still open
  for (int dy : {-60, -25, 10, 45}) EXPECT_TRUE(SquareReleased(s, kCx + 70, kCy + dy)) << dy;
}

TEST(OperationsMenu, GraficosOpensTheDrawingPanelAfterTheMenuIsGone) {
  for (const char* choose : {"key alt+g", "click 350 225"}) {
    const auto run = RunScript(std::string("key alt+o\n") + choose + "\nshot drawing\n");
    const auto& s = run.shots.at("drawing");
    // The drawing panel (cx-100, cy-100)-(cx+100, cy+100) and its five boxes.
    EXPECT_EQ(PixelAt(s, kCx - 100, kCy - 90), 15) << choose;
    EXPECT_EQ(PixelAt(s, kCx + 100, kCy + 90), 8) << choose;
    for (int dy : {-80, -45, -10, 25, 60}) {
      EXPECT_TRUE(SquareReleased(s, kCx + 70, kCy + dy)) << choose << " " << dy;
    }
  }
}

TEST(OperationsMenu, EscClosingTheDrawingPanelIsFollowedByOneMoreKeyTakenHere) {
  // Closed by Esc: the next key (Alt+D) is taken by the operations menu, so no data menu opens.
  const auto esc = RunScript("key alt+o alt+g esc\nshot waiting\nkey alt+d\nshot after\n");
  EXPECT_EQ(PanelPixels(esc.shots.at("waiting"), kMaxX, kMaxY), 0);
  EXPECT_EQ(PanelPixels(esc.shots.at("after"), kMaxX, kMaxY), 0);
  // Closed by Alt+O: the main loop takes Alt+D and opens the data menu.
  const auto alt_o = RunScript("key alt+o alt+g alt+o\nkey alt+d\nshot after\n");
  EXPECT_EQ(PixelAt(alt_o.shots.at("after"), kCx - 100, kCy - 60 + 5), 15);
}

TEST(DataMenu, PanelAndItsTwoItems) {
  const auto run = RunScript("click 590 45\nshot menu\n");
  const auto& s = run.shots.at("menu");
  EXPECT_EQ(PixelAt(s, kCx - 100, kCy - 60 + 5), 15);
  EXPECT_EQ(PixelAt(s, kCx + 100, kCy + 60 - 5), 8);
  EXPECT_EQ(PixelAt(s, kCx, kCy - 61), 0);
  EXPECT_TRUE(SquareReleased(s, kCx + 70, kCy - 30));
  EXPECT_TRUE(SquareReleased(s, kCx + 70, kCy + 10));
}

TEST(DataMenu, ClosedByEscAltDOrItsButtonAndNotByAClickBesideASquare) {
  for (const char* close : {"key esc", "key alt+d", "click 590 45"}) {
    const auto run = RunScript(std::string("key alt+d\n") + close + "\nshot after\n");
    EXPECT_EQ(PanelPixels(run.shots.at("after"), kMaxX, kMaxY), 0) << close;
  }
  // Just right of the "Exemplos" square: nothing chosen, the menu stays.
  const auto run = RunScript("key alt+d\nclick 361 260\nshot menu\n");
  EXPECT_EQ(PixelAt(run.shots.at("menu"), kCx - 100, kCy - 60 + 5), 15);
  EXPECT_TRUE(SquareReleased(run.shots.at("menu"), kCx + 70, kCy + 10));
}

TEST(DataMenu, ChoicesOpenTheChargesMenuAndTheExamples) {
  for (const char* choose : {"key alt+c", "click 350 220"}) {
    const auto run = RunScript(std::string("key alt+d\n") + choose + "\nshot charges\n");
    const auto& s = run.shots.at("charges");
    EXPECT_EQ(PixelAt(s, kCx - 100, kCy - 95), 15) << choose;  // (cx-100, cy-100)-(cx+100, cy+100)
    for (int dy : {-70, -30, 10, 50}) EXPECT_TRUE(SquareReleased(s, kCx + 70, kCy + dy)) << dy;
  }
  for (const char* choose : {"key alt+e", "click 350 260"}) {
    const auto run = RunScript(std::string("key alt+d\n") + choose + "\nshot examples\n");
    const auto& s = run.shots.at("examples");
    EXPECT_EQ(PixelAt(s, kCx - 100, kCy - 85), 15) << choose;  // (cx-100, cy-90)-(cx+100, cy+90)
    for (int dy : {-70, -30, 10, 50}) EXPECT_TRUE(SquareReleased(s, kCx + 70, kCy + dy)) << dy;
  }
}

TEST(ChargesMenu, ClosingReturnsStraightToTheMainLoop) {
  for (const char* close : {"key esc", "key alt+d", "click 590 45"}) {
    const auto run =
        RunScript(std::string("key alt+d alt+e alt+i\nshot loaded\nkey alt+d alt+c\n") + close +
                  "\nshot after\nkey alt+o\nshot ops\n");
    const auto& after = run.shots.at("after");
    EXPECT_EQ(Differences(run.shots.at("loaded"), after, 0, 0, kMaxX - 101, kMaxY), 0) << close;
    // The "Dados" button is released again, and the main loop opens the operations menu.
    EXPECT_EQ(PixelAt(after, kMaxX - 85 + 1, 45), 15) << close;
    EXPECT_EQ(PixelAt(run.shots.at("ops"), kCx - 100, kCy - 70), 15) << close;
  }
}

TEST(ChargesMenu, LimparEcraShowsTheMenuAgainAndTheTildeOfEcra) {
  const auto run = RunScript("key alt+d alt+e alt+i\nkey alt+d alt+c alt+e\nshot again\n");
  const auto& s = run.shots.at("again");
  EXPECT_EQ(PixelAt(s, kCx - 100, kCy - 95), 15);
  for (int dy : {-70, -30, 10, 50}) EXPECT_TRUE(SquareReleased(s, kCx + 70, kCy + dy)) << dy;
  // The tilde of "Limpar Ecra" at 11 letters (61 pixels) from the label.
  const int x = kCx - 80 + 61, y = kCy + 50;
  EXPECT_EQ(PixelAt(s, x, y + 7), 0);
  EXPECT_EQ(PixelAt(s, x + 1, y + 6), 0);
  EXPECT_EQ(PixelAt(s, x + 3, y + 6), 0);
  // Outside the panel only the charges remain: the dipole's centres are hidden
  // under it, their outer columns show.
  EXPECT_EQ(PixelAt(s, kCx - 100 - 3, kCy), 4);
  EXPECT_EQ(PixelAt(s, kCx + 100 + 3, kCy), 1);
}

// Clearing the drawing area: the field lines go, the charges are drawn again.
TEST(ClearingTheArea, FromTheOperationsAndTheChargesMenus) {
  const std::string lines =
      "key alt+d alt+e alt+i\nshot loaded\nkey alt+o alt+g alt+l alt+o\nshot lines\n";
  const auto ops = RunScript(lines + "key alt+o alt+l\nshot cleared\n");
  EXPECT_GT(CountColour(ops.shots.at("lines"), 0, 0, kMaxX - 101, kMaxY, 1), 1000);
  EXPECT_EQ(Differences(ops.shots.at("loaded"), ops.shots.at("cleared"), 0, 0, kMaxX - 101, kMaxY),
            0);
  // "Limpar Ecra": the charges menu again over an area that holds only the charges.
  const auto charges =
      RunScript(lines + "key alt+d alt+c alt+e\nshot again\nkey esc\nshot cleared\n");
  const auto& again = charges.shots.at("again");
  EXPECT_EQ(PixelAt(again, kCx - 100, kCy - 95), 15);
  EXPECT_EQ(CountColour(again, 0, 0, kCx - 101, kMaxY, 1), 0);  // left of the menu
  EXPECT_EQ(Differences(charges.shots.at("loaded"), charges.shots.at("cleared"), 0, 0, kMaxX - 101,
                        kMaxY),
            0);
}

TEST(ClearingTheArea, ClosingTheExamplesOrTheDeletionWithoutAChoiceClearsItToo) {
  const std::string lines = "key alt+d alt+e alt+i\nshot loaded\nkey alt+o alt+g alt+l alt+o\n";
  for (const char* leave : {"key alt+d alt+e esc", "key alt+d alt+c alt+a esc\nkey esc"}) {
    const auto run = RunScript(lines + leave + "\nshot after\n");
    EXPECT_EQ(Differences(run.shots.at("loaded"), run.shots.at("after"), 0, 0, kMaxX - 101, kMaxY),
              0)
        << leave;
  }
}

}  // namespace
