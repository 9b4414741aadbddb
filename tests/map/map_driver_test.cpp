// SPDX-License-Identifier: MIT
#include "map/map_driver.h"

#include <gtest/gtest.h>

#include <functional>

#include "machine/graph.h"
#include "toolkit/toolkit_fixture.h"

namespace {

constexpr int kBarColour = 10;
constexpr int kRow = 40;  // a row inside the bar, 32 to 48

class MapBar : public OpenedDisplay {
 protected:
  // The bar's right edge: the last lit column of the row from x 22.
  static int RightEdge() {
    int x = 22;
    while (At(x, kRow) == kBarColour) ++x;
    return x - 1;
  }
};

TEST_F(MapBar, StepsOfEachPhaseAndTheirRounding) {
  SetFillStyle(kSolidFill, kBarColour);
  MapProgressBar bar;
  struct Checkpoint {
    std::function<void()> step;
    int times;
    int edge;
  } checkpoints[] = {
      // Phase 1 rounds: 1.275 shows 1 pixel, 2.55 shows 3.
      {[&] { bar.GridColumnSampled(); }, 1, 23},
      {[&] { bar.GridColumnSampled(); }, 1, 25},
      {[&] { bar.GridColumnSampled(); }, 49, 87},
      // Phase 2 truncates: 66.3 shows 66.
      {[&] { bar.ExtremesColumnScanned(); }, 1, 88},
      {[&] { bar.ExtremesColumnScanned(); }, 50, 152},
      {[&] { bar.ExtremesClosed(); }, 1, 153},
      {[&] { bar.LevelSampled(); }, 20, 166},
      {[&] { bar.Fill(); }, 1, 178},
  };
  int n = 0;
  for (const auto& c : checkpoints) {
    for (int i = 0; i < c.times; ++i) c.step();
    EXPECT_EQ(RightEdge(), c.edge) << "checkpoint " << n;
    EXPECT_EQ(At(22, 31), 0) << n;  // the bar keeps to rows 32 to 48
    EXPECT_EQ(At(22, 32), kBarColour) << n;
    EXPECT_EQ(At(22, 48), kBarColour) << n;
    EXPECT_EQ(At(22, 49), 0) << n;
    ++n;
  }
  EXPECT_NEAR(static_cast<double>(bar.MapProgress()), 144.01, 1e-7);
}

TEST_F(MapBar, AStopAfterTheFirstPhaseStillClosesThePhaseOfTheExtremes) {
  SetFillStyle(kSolidFill, kBarColour);
  MapProgressBar bar;
  for (int i = 0; i < 10; ++i) bar.GridColumnSampled();
  EXPECT_EQ(RightEdge(), 22 + 13);  // 12.75 rounds to 13
  bar.ExtremesClosed();
  EXPECT_EQ(RightEdge(), 22 + 14);  // 14.31 truncated
}

}  // namespace
