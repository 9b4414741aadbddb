// SPDX-License-Identifier: MIT
// The whole map run on the screen: the progress panel coming and going, a key
// stopping the run in each phase, and "Erro nos dados".
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "editing/examples.h"
#include "field/charges.h"
#include "machine/console.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "machine/host.h"
#include "map/map_driver.h"
#include "screen/screen_plotter.h"
#include "support/headless_run.h"
#include "toolkit/display.h"
#include "toolkit/toolkit_fixture.h"

namespace {

// A host that lets a test look at the screen at every poll and put keys in.
class ProbeHost final : public platform::Host {
 public:
  std::function<void(bool working)> on_poll;
  void Poll(bool working) override {
    if (on_poll) on_poll(working);
  }
  void WaitForInput() override { Poll(false); }
  void Delay(unsigned) override {}
  void Sound(unsigned) override {}
  void NoSound() override {}
  void PointerMovedByProgram(int, int) override {}
  void ScreenChanged() override {}
};

constexpr int kGridColumns = 51, kGridPoints = 51 * 51, kLevels = 20;

class MapRun : public OpenedDisplay {
 protected:
  void SetUp() override {
    OpenedDisplay::SetUp();
    platform::SetHost(&host_);
    SetTextStyle(kSmallFont, 0, 4);  // as the program leaves it after drawing its buttons
  }
  void TearDown() override {
    platform::SetHost(nullptr);
    for (Charge*& list : lists_) ClearChargeList(list);
    OpenedDisplay::TearDown();
  }
  void Reopen(const char* card) {
    Open(card);
    platform::SetHost(&host_);
  }

  // The dipole example around this display's centre, in a list of the test's own.
  Charge* Dipole() {
    Charge* list = nullptr;
    BuildExample(Example::kDipole, AreaCentreX, AreaCentreY, list);
    lists_.push_back(list);
    return list;
  }

  // Runs the map as the drawing menu does: in the drawing area's viewport.
  void Run(Charge* list) {
    SetViewPort(0, 0, MaxX - 101, MaxY, true);
    ScreenPlotter screen;
    DrawEquipotentialMap(list, screen);
    SetViewPort(0, 0, MaxX, MaxY, false);
  }

  static int CountColourOnScreen(int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += At(x, y) == colour ? 1 : 0;
    }
    return n;
  }
  static bool PanelUp() { return At(10, 30) == 15 && At(190, 30) == 8; }
  // The bar's right edge on row 40, or 21 when it is empty.
  static int BarEdge(int lit) {
    int x = 22;
    while (x <= 178 && At(x, 40) == lit) ++x;
    return x - 1;
  }

  ProbeHost host_;
  std::vector<Charge*> lists_;
};

TEST_F(MapRun, TheBarGrowsThroughThePhasesAndThePanelGoesBeforeTheContours) {
  std::vector<int> edges;  // at every stop check while the panel is up
  int checks_after = 0;    // stop checks with the panel gone: the contours
  host_.on_poll = [&](bool working) {
    if (!working) return;
    if (PanelUp()) {
      edges.push_back(BarEdge(10));
      if (edges.size() == kGridColumns + kGridPoints + kLevels) {
        testing_support::SavePicture(platform::TheMachine().screen, "map_progress_panel");
      }
      EXPECT_EQ(checks_after, 0);
    } else {
      ++checks_after;
    }
  };
  const std::vector<std::uint8_t> before = Pixels();
  Run(Dipole());
  // Phase 1 checks after each column, phase 2 after each point, 4 after each
  // level, 5 after each comparison: at least 51 + 2601 + 20 + 20 checks.
  ASSERT_GE(edges.size(), static_cast<std::size_t>(kGridColumns + kGridPoints + 2 * kLevels));
  EXPECT_EQ(edges[kGridColumns - 1], 87);  // phase 1 done
  // Phase 2 checks each point before its column's step: its last check sees 50 columns.
  EXPECT_EQ(edges[kGridColumns + kGridPoints - 1], 150);
  // Phase 4's first check comes after the close of phase 2 and the first level.
  EXPECT_EQ(edges[kGridColumns + kGridPoints], 154);
  EXPECT_EQ(edges[kGridColumns + kGridPoints + kLevels - 1], 166);  // the levels done
  EXPECT_EQ(edges.back(), 166);                                     // the sort moves it no more
  for (std::size_t i = 1; i < edges.size(); ++i) ASSERT_LE(edges[i - 1], edges[i]) << i;
  EXPECT_EQ(checks_after, 50 * 50);  // one stop check a cell
  // The panel is gone: every pixel that changed is a magenta contour line.
  const auto& after = Pixels();
  int changed = 0, magenta = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    ++changed;
    magenta += after[i] == 5 ? 1 : 0;
  }
  EXPECT_GT(changed, 1000);
  EXPECT_EQ(magenta, changed);
  EXPECT_EQ(platform::LiveBlockCount(), 0u);
  EXPECT_TRUE(platform::KeyboardEmpty());
}

TEST_F(MapRun, AKeyInAnyPhaseStopsTheRunAndStaysWaiting) {
  struct Case {
    const char* phase;
    int check;  // the stop check after which the key is there
    bool partial_map;
  } cases[] = {
      {"grid", 10, false},
      {"extremes", kGridColumns + 100, false},
      {"levels", kGridColumns + kGridPoints + 5, false},
      {"sort", kGridColumns + kGridPoints + kLevels + 3, false},
      {"contours", kGridColumns + kGridPoints + 2 * kLevels + 1000, true},
  };
  for (const auto& c : cases) {
    ClearDevice();
    platform::ClearKeyboard();
    int checks = 0;
    int edge_at_removal = -1;
    bool was_up = false;
    host_.on_poll = [&](bool working) {
      if (!working) return;
      if (++checks == c.check) platform::PushKey('x');
      if (PanelUp()) {
        was_up = true;
        edge_at_removal = BarEdge(10);
      }
    };
    Run(Dipole());
    EXPECT_TRUE(was_up) << c.phase;
    EXPECT_FALSE(platform::KeyboardEmpty()) << c.phase;  // the key was never read
    EXPECT_FALSE(PanelUp()) << c.phase;
    const int magenta_top = CountColourOnScreen(0, 0, MaxX - 101, MaxY / 2, 5);
    const int magenta_bottom = CountColourOnScreen(0, MaxY / 2 + 1, MaxX - 101, MaxY, 5);
    if (c.partial_map) {
      // The lower rows of cells are drawn first: the upper half stays empty.
      EXPECT_GT(magenta_bottom, 0) << c.phase;
      EXPECT_EQ(magenta_top, 0) << c.phase;
    } else {
      EXPECT_EQ(magenta_top + magenta_bottom, 0) << c.phase;
      // The last check the panel saw came before the jump to the full width.
      EXPECT_LT(edge_at_removal, 178) << c.phase;
    }
    // No message box: nothing but the contours in the drawing area.
    EXPECT_EQ(CountColourOnScreen(0, 0, MaxX - 101, MaxY, 7), 0) << c.phase;
    EXPECT_EQ(platform::LiveBlockCount(), 0u) << c.phase;
  }
  platform::ClearKeyboard();
}

TEST_F(MapRun, EqualLevelsShowErroNosDadosUntilAKeyWhichStaysWaiting) {
  // An empty list: every potential is 0, all levels are equal.
  std::vector<std::uint8_t> box;
  int waits = 0;
  host_.on_poll = [&](bool working) {
    if (working) return;
    // The box waits for a key: look at it once, then press one.
    if (++waits == 1) {
      box = Pixels();
      platform::PushKey('x');
    }
  };
  SetFillStyle(kSolidFill, 3);
  Bar(0, 0, MaxX - 101, MaxY);  // something to give back
  const std::vector<std::uint8_t> before = Pixels();
  Run(nullptr);
  ASSERT_FALSE(box.empty());
  const int cx = AreaCentreX, cy = AreaCentreY;
  const auto box_at = [&](int x, int y) {
    return box[static_cast<std::size_t>(y) * (MaxX + 1) + x];
  };
  EXPECT_EQ(box_at(cx - 80, cy), 15);  // panel (cx-80, cy-15)-(cx+80, cy+15)
  EXPECT_EQ(box_at(cx + 80, cy), 8);
  EXPECT_EQ(box_at(cx - 81, cy), 3);
  EXPECT_EQ(box_at(cx - 75, cy), 8);  // the black box at (cx-75, cy-10), 150 wide
  int red = 0;
  for (int y = cy - 7; y <= cy + 8; ++y) {
    for (int x = cx - 55; x <= cx + 70; ++x) red += box_at(x, y) == 4 ? 1 : 0;
  }
  EXPECT_GT(red, 50);
  // Given back exactly, with no map drawn; the key waits for whoever reads next.
  EXPECT_EQ(Pixels(), before);
  EXPECT_FALSE(platform::KeyboardEmpty());
  EXPECT_EQ(platform::LiveBlockCount(), 0u);
  // Texts drawn next (the readouts of a picking) are at the everyday size again.
  const int width_after = TextWidth("-1.4E+01");
  SetTextStyle(kSmallFont, 0, 4);
  EXPECT_EQ(width_after, TextWidth("-1.4E+01"));
  platform::ClearKeyboard();
}

TEST_F(MapRun, OnATwoColourDisplayBarAndLinesAreLit) {
  Reopen("cga");
  std::set<int> lit_edges;
  host_.on_poll = [&](bool working) {
    if (working && At(22, 40) == 1 && At(177, 33) == 0) lit_edges.insert(BarEdge(1));
  };
  Run(Dipole());
  EXPECT_TRUE(lit_edges.count(87));
  EXPECT_TRUE(lit_edges.count(166));
  EXPECT_GT(CountColourOnScreen(0, 0, MaxX - 101, MaxY, 1), 500);  // the contours
  EXPECT_EQ(platform::LiveBlockCount(), 0u);
}

}  // namespace
