// SPDX-License-Identifier: MIT
#include "shell/drawing_menu.h"

#include <gtest/gtest.h>

#include <array>

#include "field/launch.h"
#include "screen/globals.h"
#include "shell/road_support.h"
#include "support/headless_run.h"

namespace {

using road::Differences;
using road::RunSteps;
using road::Step;
using testing_support::CountColour;
using testing_support::PixelAt;
using testing_support::RunScript;
using testing_support::RunSettings;

constexpr int kCx = 270, kCy = 240, kMaxX = 639, kMaxY = 479;
constexpr int kBoxX = kCx + 70;
constexpr std::array<int, 5> kBoxY = {kCy - 80, kCy - 45, kCy - 10, kCy + 25, kCy + 60};
// The insides of the side panel's boxes.
constexpr int kPotentialBox[] = {kMaxX - 83, kCy - 58, kMaxX - 12, kCy - 42};
constexpr int kXBox[] = {kMaxX - 83, kCy + 12, kMaxX - 37, kCy + 28};

std::string ClickBox(int row) {
  return "click " + std::to_string(kBoxX + 10) + " " + std::to_string(kBoxY[row] + 10);
}

using Ticks = std::array<bool, 5>;

Ticks TicksOf(const DrawingChoicesRecord& c) {
  return {c.FieldLines, c.Equipotentials, c.Launch, c.OneEquipotential, c.OneFieldLine};
}

int BoxPixels(const road::Screen& s, const int (&box)[4], int colour) {
  return CountColour(s, box[0], box[1], box[2], box[3], colour);
}

TEST(DrawingMenu, TheMouseTicksTheWholeAreaDrawingsTogetherAndTheOthersOnlyAlone) {
  struct Case {
    std::vector<int> clicks;
    Ticks ticks;
  } cases[] = {
      {{0, 1, 2}, {1, 1, 1, 0, 0}}, {{0, 3}, {1, 0, 0, 0, 0}},
      {{1, 4}, {0, 1, 0, 0, 0}},    {{3, 0, 1, 2, 4}, {0, 0, 0, 1, 0}},
      {{4, 3, 2}, {0, 0, 0, 0, 1}}, {{3, 3, 4}, {0, 0, 0, 0, 1}},
      {{0, 0, 3}, {0, 0, 0, 1, 0}}, {{2, 1, 1}, {0, 0, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    std::string script = "key alt+o alt+g\n";
    std::string what;
    for (int row : c.clicks) {
      script += ClickBox(row) + "\n";
      what += std::to_string(row) + " ";
    }
    // No charges: closing shows "Dados nao definidos" until a key.
    script += "shot panel\nkey alt+o\nkey x\n";
    const auto run = RunScript(script);
    const auto& s = run.shots.at("panel");
    for (int row = 0; row < 5; ++row) {
      EXPECT_EQ(road::SquarePressed(s, kBoxX, kBoxY[row]), c.ticks[row]) << what << "row " << row;
      EXPECT_EQ(road::SquareReleased(s, kBoxX, kBoxY[row]), !c.ticks[row]) << what << "row " << row;
    }
    EXPECT_EQ(TicksOf(DrawingChoices), c.ticks) << what;
  }
}

TEST(DrawingMenu, KeysToggleEveryChoiceWhateverTheOthersAre) {
  const auto run =
      RunScript("key alt+o alt+g alt+d alt+l alt+e alt+a alt+s\nshot all\nkey alt+e\nshot four\n" +
                ClickBox(1) + "\nshot refused\nkey alt+o\nkey x\n");
  for (int row = 0; row < 5; ++row) {
    EXPECT_TRUE(road::SquarePressed(run.shots.at("all"), kBoxX, kBoxY[row])) << row;
  }
  EXPECT_TRUE(road::SquareReleased(run.shots.at("four"), kBoxX, kBoxY[1]));
  // With one of the drawings through a point ticked, the mouse may not tick it again.
  EXPECT_TRUE(road::SquareReleased(run.shots.at("refused"), kBoxX, kBoxY[1]));
  EXPECT_EQ(TicksOf(DrawingChoices), (Ticks{1, 0, 1, 1, 1}));
}

TEST(DrawingMenu, LayoutOfThePanelWithTheMarkedLetters) {
  const auto run = RunScript("key alt+o alt+g\nshot panel\n");
  const auto& s = run.shots.at("panel");
  EXPECT_EQ(PixelAt(s, kCx - 100, kCy), 15);
  EXPECT_EQ(PixelAt(s, kCx + 100, kCy), 8);
  EXPECT_EQ(PixelAt(s, kCx, kCy - 100 + 1), 15);
  EXPECT_EQ(PixelAt(s, kCx, kCy + 100), 8);
  // Marked letters 1, 1, 2, 1 and 3: red only there, from x = cx - 90.
  const int first = kCx - 90;
  for (const auto& [row, letter] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 1}, {4, 3}}) {
    const int y = kBoxY[row];
    if (letter > 1) {
      EXPECT_EQ(CountColour(s, first, y, first + 5, y + 16, 4), 0) << row;
    }
    EXPECT_GT(CountColour(s, first, y, first + 6 * letter + 2, y + 16, 4), 0) << row;
  }
}

TEST(DrawingMenu, ClosingWithNothingTickedDoesNothingElse) {
  for (const char* close : {"key esc\nkey x", "key alt+o", "click 590 20"}) {
    const auto run =
        RunScript(std::string("key alt+d alt+e alt+i\nshot before\nkey alt+o alt+g\n") + close +
                  "\nshot after\n");
    const auto& before = run.shots.at("before");
    const auto& after = run.shots.at("after");
    EXPECT_EQ(Differences(before, after, 0, 0, kMaxX, kMaxY), 0) << close;
  }
}

TEST(DrawingMenu, DadosNaoDefinidosUntilAKeyWhichStaysWaiting) {
  // Closed with Alt+O, the key that removes the message reaches the main loop:
  // Alt+D opens the data menu.
  const auto run = RunScript("key alt+o alt+g alt+e alt+o\nshot message\nkey alt+d\nshot after\n");
  const auto& m = run.shots.at("message");
  // Panel (cx-100, cy-15)-(cx+100, cy+15), box at (cx-95, cy-10), red text in it.
  EXPECT_EQ(PixelAt(m, kCx - 100, kCy), 15);
  EXPECT_EQ(PixelAt(m, kCx + 100, kCy), 8);
  EXPECT_EQ(PixelAt(m, kCx - 95, kCy), 8);
  EXPECT_GT(CountColour(m, kCx - 70, kCy - 7, kCx + 90, kCy + 8, 4), 100);
  // The tilde of "nao" at 10.5 letters (58 pixels), in red.
  const int tx = kCx - 70 + 58, ty = kCy - 10;
  EXPECT_EQ(PixelAt(m, tx, ty + 7), 4);
  EXPECT_EQ(PixelAt(m, tx + 1, ty + 6), 4);
  EXPECT_EQ(PixelAt(m, tx + 2, ty + 7), 4);
  EXPECT_EQ(PixelAt(m, tx + 3, ty + 6), 4);
  const auto& after = run.shots.at("after");
  // The message's place is black; the data menu (cx-100, cy-60)-(cx+100, cy+60) is open over it.
  EXPECT_EQ(PixelAt(after, kCx - 100, kCy - 60 + 5), 15);
  EXPECT_EQ(CountColour(after, kCx - 100, kCy + 61, kCx + 100, kCy + 100, 0), 201 * 40);

  // Closed with Esc, the operations menu takes one more key: the key that
  // removed the message, already waiting.
  const auto esc = RunScript("key alt+o alt+g alt+e esc\nkey alt+d\nshot after\n");
  EXPECT_EQ(CountColour(esc.shots.at("after"), kCx - 100, kCy - 15, kCx + 100, kCy + 15, 0),
            201 * 31);
  // Nothing ticked: no message.
  const auto none = RunScript("key alt+o alt+g alt+o\nshot after\n");
  EXPECT_EQ(road::PanelPixels(none.shots.at("after"), kMaxX, kMaxY), 0);
}

TEST(DrawingMenu, LaunchPointPickedWithTheMouseIsKeptLeftOfTheSidePanel) {
  struct Case {
    int x, y;
    int start_x;
  } cases[] = {{100, 50, 100}, {534, 300, 534}, {535, 300, 534}, {600, 20, 534}};
  for (const auto& c : cases) {
    RunScript("key alt+d alt+e alt+i\nkey alt+o alt+g alt+a alt+o\nclick " + std::to_string(c.x) +
              " " + std::to_string(c.y) + "\n");
    EXPECT_EQ(FreeCharge.StartX, c.start_x) << c.x;
    EXPECT_EQ(FreeCharge.StartY, c.y) << c.x;
  }
}

TEST(DrawingMenu, KeyboardPickingStartsAtTheCentreAndFollowsTheCursorKeys) {
  RunSettings settings;
  settings.mouse = false;
  for (const char* accept : {"enter", "esc\nkey x"}) {
    RunScript(std::string("key alt+d alt+e alt+i\nkey alt+o alt+g alt+a esc\nkey right right "
                          "right right up ") +
                  accept + "\n",
              settings);
    EXPECT_EQ(FreeCharge.StartX, kCx + 40) << accept;
    EXPECT_EQ(FreeCharge.StartY, kCy - 10) << accept;
  }
}

TEST(DrawingMenu, KeyboardPickingShowsTheReadoutsForEveryPoint) {
  RunSettings settings;
  settings.mouse = false;
  // Dipole: at (310, 240) the potential is 15/140 - 15/60, shown as -2.1E+00;
  // at the centre it is 0. The main loop's reading at the same point is the reference.
  const auto reference =
      RunScript("key alt+d alt+e alt+i\nkey right right right right\nshot at310\n", settings);
  const auto& ref = reference.shots.at("at310");
  struct Case {
    const char* tick;
    bool potential;
  } cases[] = {{"alt+a", false}, {"alt+d", true}, {"alt+s", true}};
  for (const auto& c : cases) {
    const auto run =
        RunScript(std::string("key alt+d alt+e alt+i\nkey alt+o alt+g ") + c.tick +
                      " esc\nshot start\nkey right right right right\nshot moved\nkey enter\n",
                  settings);
    const auto& start = run.shots.at("start");
    const auto& moved = run.shots.at("moved");
    // The crosshair starts at the centre of the drawing area.
    EXPECT_EQ(PixelAt(start, kCx - 8, kCy), 15) << c.tick;
    EXPECT_EQ(PixelAt(moved, kCx + 40 - 8, kCy), 15) << c.tick;
    // The coordinates show 310 and 239, as the main loop shows them there.
    EXPECT_EQ(Differences(moved, ref, kXBox[0], kXBox[1], kXBox[2], kCy + 58), 0) << c.tick;
    // The potential follows for the drawings through a point, not for the launch.
    const int changed = Differences(start, moved, kPotentialBox[0], kPotentialBox[1],
                                    kPotentialBox[2], kPotentialBox[3]);
    if (c.potential) {
      EXPECT_EQ(Differences(moved, ref, kPotentialBox[0], kPotentialBox[1], kPotentialBox[2],
                            kPotentialBox[3]),
                0)
          << c.tick;
      EXPECT_GT(changed, 0) << c.tick;
    } else {
      EXPECT_EQ(changed, 0) << c.tick;
    }
  }
}

TEST(DrawingMenu, ThePointsArePickedInTheFixedOrder) {
  RunSettings settings;
  settings.mouse = false;
  // All five ticked: the launch picks first (10 pixels right), then the
  // equipotential (20), then the field line (30), each from the centre again.
  const auto run = RunScript(
      "key alt+d alt+e alt+i\nkey alt+o alt+g alt+s alt+d alt+a alt+e alt+l esc\n"
      "key right enter\nshot second\nkey right right enter\nshot third\n"
      "key right right right enter\nshot done\n",
      settings);
  EXPECT_EQ(FreeCharge.StartX, kCx + 10);
  EXPECT_EQ(PixelAt(run.shots.at("second"), kCx - 8, kCy), 15);
  EXPECT_EQ(PixelAt(run.shots.at("third"), kCx - 8, kCy), 15);
  // Back on the main screen: its own crosshair at the centre, no panel.
  EXPECT_EQ(road::PanelPixels(run.shots.at("done"), kMaxX, kMaxY), 0);
}

TEST(DrawingMenu, AKeyWaitingAfterADrawingIsTheNextPickingsFirstKey) {
  RunSettings settings;
  settings.mouse = false;
  // Enter waits behind the Esc that closes the panel: the field lines find it
  // waiting and stop, and the launch's picking takes it, so the point is the centre.
  RunScript("key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+a esc enter\n", settings);
  EXPECT_EQ(FreeCharge.StartX, kCx);
  EXPECT_EQ(FreeCharge.StartY, kCy);
}

TEST(DrawingMenu, TheScreenIsWholeAgainAfterTheDrawings) {
  // After the drawings the viewport is the whole screen again: a click shows
  // its potential in the side panel.
  const auto run = RunScript(
      "key alt+d alt+e alt+i\nkey alt+o alt+g alt+s alt+o\nclick 200 200\nclick 310 240\n"
      "shot after\n");
  const auto reference = RunScript("key alt+d alt+e alt+i\nclick 310 240\nshot after\n");
  EXPECT_EQ(Differences(run.shots.at("after"), reference.shots.at("after"), kPotentialBox[0],
                        kPotentialBox[1], kPotentialBox[2], kPotentialBox[3]),
            0);
  EXPECT_GT(BoxPixels(run.shots.at("after"), kPotentialBox, 15), 0);
}

// The drawings themselves: the order they run in, and their points.

constexpr int kAreaX2 = kMaxX - 101;

TEST(DrawingMenuDrawings, FieldLinesFirstThenTheMap) {
  const std::string dipole = "key alt+d alt+e alt+i\n";
  const auto lines = RunScript(dipole + "key alt+o alt+g alt+l alt+o\nshot s\n").shots.at("s");
  const auto map = RunScript(dipole + "key alt+o alt+g alt+e alt+o\nshot s\n").shots.at("s");
  const auto both = RunScript(dipole + "key alt+o alt+g alt+e alt+l alt+o\nshot s\n").shots.at("s");
  // Where a contour crosses a field line, the later drawing, the map, shows.
  int crossings = 0, lines_alone = 0, wrong = 0;
  for (int y = 0; y <= kMaxY; ++y) {
    for (int x = 0; x <= kAreaX2; ++x) {
      const int l = PixelAt(lines, x, y), m = PixelAt(map, x, y), b = PixelAt(both, x, y);
      if (l == 1 && m == 5) {
        ++crossings;
        wrong += b != 5 ? 1 : 0;
      } else if (l == 1 && m == 0) {
        ++lines_alone;
        wrong += b != 1 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(crossings, 20);
  EXPECT_GT(lines_alone, 1000);
  EXPECT_EQ(wrong, 0);
}

TEST(DrawingMenuDrawings, AKeyWaitingStopsTheFieldLinesAndIsTheNextPickingsFirstKey) {
  RunSettings settings;
  settings.mouse = false;
  // Enter waits behind the Esc that closes the panel: the field lines stop
  // before their first line, and the single line's picking takes it at once,
  // so the line starts at the centre, on the dipole's axis, and runs along it.
  const auto run =
      RunScript("key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+s esc enter\nshot s\n", settings);
  const auto& s = run.shots.at("s");
  EXPECT_GT(CountColour(s, kCx + 10, kCy, kCx + 90, kCy, 1), 70);
  EXPECT_EQ(CountColour(s, 0, 0, kAreaX2, kCy - 6, 1), 0);
  EXPECT_EQ(CountColour(s, 0, kCy + 6, kAreaX2, kMaxY, 1), 0);
}

TEST(DrawingMenuDrawings, PointsPickedOverTheSidePanelMoveToTheLastColumnButFour) {
  // A field line picked at (600, 100) starts at (534, 100): from there it is drawn.
  const auto run =
      RunScript("key alt+d alt+e alt+i\nkey alt+o alt+g alt+s alt+o\nclick 600 100\nshot s\n");
  const auto& s = run.shots.at("s");
  EXPECT_EQ(PixelAt(s, kMaxX - 105, 100), 1);
  EXPECT_GT(CountColour(s, kMaxX - 110, 95, kAreaX2, 105, 1), 3);
}

}  // namespace
