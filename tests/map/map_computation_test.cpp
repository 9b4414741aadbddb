// SPDX-License-Identifier: MIT
#include "map/map_computation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "field/evaluation.h"
#include "field/plot_support.h"
#include "machine/console.h"
#include "screen/screen_plotter.h"

namespace {

using field_test::ChargeSet;
using field_test::KeyAtCheckHost;
using field_test::RecordingPlotter;
using field_test::Segment;

// Counts the driver's progress steps.
struct CountedProgress final : MapProgressSteps {
  int grid_columns = 0, extremes_columns = 0, extremes_closed = 0, levels = 0;
  void GridColumnSampled() override { ++grid_columns; }
  void ExtremesColumnScanned() override { ++extremes_columns; }
  void ExtremesClosed() override { ++extremes_closed; }
  void LevelSampled() override { ++levels; }
};

// Stop checks of a complete run before the contours: a column each, a grid
// point each, a level each, and one pass of the sort over levels already in order.
constexpr long kGridChecks = 51, kExtremesChecks = 51 * 51, kLevelChecks = 20, kSortChecks = 20;

struct MapRun {
  std::unique_ptr<MapWorkArea> work = std::make_unique<MapWorkArea>();
  CountedProgress progress;
  bool level_error = false;
};

MapRun RunMap(const Charge* list, RecordingPlotter& plotter) {
  MapRun run;
  ComputeMapLevels(*run.work, list, plotter, run.progress);
  run.level_error = TraceContours(*run.work, plotter);
  return run;
}

TEST(MapComputation, ACompleteRunEvaluates2621PotentialsAtTheRoundedGridPixels) {
  ChargeSet set;
  field_test::BuildExample(Example::kHydrogenChloride, set);
  RecordingPlotter p;
  const MapRun run = RunMap(set.Head(), p);
  const MapWorkArea& w = *run.work;
  EXPECT_EQ(w.PotentialEvaluations, 2601 + 20);
  EXPECT_FALSE(w.MapStopped);
  EXPECT_FALSE(run.level_error);
  EXPECT_EQ(run.progress.grid_columns, 51);
  EXPECT_EQ(run.progress.extremes_columns, 51);
  EXPECT_EQ(run.progress.extremes_closed, 1);
  EXPECT_EQ(run.progress.levels, 20);
  // 51 points from x 0 to 539 (one past the drawing area) and from y 0 to 479.
  EXPECT_EQ(static_cast<long double>(w.MapGridX[50]), 539.0L);
  EXPECT_EQ(static_cast<long double>(w.MapGridY[50]), 479.0L);
  EXPECT_NEAR(static_cast<double>(w.MapGridX[1]), 10.78, 1e-9);
  EXPECT_NEAR(static_cast<double>(w.MapGridY[1]), 9.58, 1e-9);
  const std::pair<int, int> points[] = {{0, 0}, {25, 25}, {13, 37}, {50, 50}, {9, 24}};
  for (const auto& [i, j] : points) {
    const double x = i * 539 / 50.0, y = j * 479 / 50.0;
    EXPECT_EQ(static_cast<long double>(w.MapPotential[i][j]),
              static_cast<long double>(PotentialAt(set.Head(), PixelOf(x), PixelOf(y))))
        << i << "," << j;
  }
  EXPECT_EQ(p.checks, kGridChecks + kExtremesChecks + kLevelChecks + kSortChecks + 50 * 50);
  EXPECT_FALSE(p.lines.empty());
}

TEST(MapComputation, GridPixelsRoundHalvesToTheEvenNeighbour) {
  // On a 640 x 350 screen row 25 lies at y 174.5: the potential is taken on row 174.
  ChargeSet set;
  set.Add(5, 100, 176);
  RecordingPlotter p(nullptr, 639, 349);
  MapWorkArea w;
  MapProgressSteps none;
  SampleMapGrid(w, set.Head(), p, none);
  ASSERT_NE(PotentialAt(set.Head(), 0, 174), PotentialAt(set.Head(), 0, 175));
  EXPECT_EQ(static_cast<long double>(w.MapPotential[0][25]),
            static_cast<long double>(PotentialAt(set.Head(), 0, 174)));
}

TEST(MapComputation, TheLevelsWalkFromTheLowestPointAndStopShortOfTheHighest) {
  ChargeSet set;
  field_test::BuildExample(Example::kDipole, set);
  RecordingPlotter p;
  MapWorkArea w;
  MapProgressSteps none;
  ComputeMapLevels(w, set.Head(), p, none);
  // The extremes, found afresh: the first in scan order, columns from the left.
  int hi_i = 0, hi_j = 0, lo_i = 0, lo_j = 0;
  for (int i = 0; i <= 50; ++i) {
    for (int j = 0; j <= 50; ++j) {
      if (w.MapPotential[i][j] > w.MapPotential[hi_i][hi_j]) hi_i = i, hi_j = j;
      if (w.MapPotential[i][j] < w.MapPotential[lo_i][lo_j]) lo_i = i, lo_j = j;
    }
  }
  EXPECT_EQ(static_cast<long double>(w.HighestX), static_cast<long double>(w.MapGridX[hi_i]));
  EXPECT_EQ(static_cast<long double>(w.LowestY), static_cast<long double>(w.MapGridY[lo_j]));
  // Level k is the potential k/21 of the way from the lowest to the highest point.
  std::vector<long double> expected;
  const long double x0 = w.MapGridX[lo_i], y0 = w.MapGridY[lo_j];
  const long double x1 = w.MapGridX[hi_i], y1 = w.MapGridY[hi_j];
  for (int k = 0; k < 20; ++k) {
    const long double x = x0 + (x1 - x0) * k / 21, y = y0 + (y1 - y0) * k / 21;
    expected.push_back(PotentialAt(set.Head(), PixelOf(x), PixelOf(y)));
  }
  std::sort(expected.begin(), expected.end());
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(static_cast<long double>(w.MapLevels[k]), expected[k]) << k;
  }
  EXPECT_LT(w.MapLevels[19], w.MapPotential[hi_i][hi_j]);
  EXPECT_EQ(w.MapLevels[0], w.MapPotential[lo_i][lo_j]);
}

TEST(MapComputation, TheSortPutsTheLevelsInAscendingOrder) {
  RecordingPlotter p;
  MapWorkArea w;
  const long double levels[20] = {5, -3, 7, 7, 0.5L, 12, -8, 1,  2,  3,
                                  9, -1, 4, 6, 11,   10, 8,  -2, 13, 0};
  std::copy(std::begin(levels), std::end(levels), w.MapLevels.begin());
  SortMapLevels(w, p);
  std::vector<long double> sorted(std::begin(levels), std::end(levels));
  std::sort(sorted.begin(), sorted.end());
  for (int k = 0; k < 20; ++k) EXPECT_EQ(static_cast<long double>(w.MapLevels[k]), sorted[k]);
  EXPECT_FALSE(w.Exchanged);
  EXPECT_EQ(p.checks % 20, 0);
  EXPECT_GT(p.checks, 20);
}

TEST(MapComputation, TiesGoToTheFirstGridPointInScanOrder) {
  RecordingPlotter p;
  MapWorkArea w;
  w.GridWidth = 539;
  w.GridHeight = 479;
  for (auto& column : w.MapPotential) column.fill(1.0L);
  w.MapPotential[3][40] = w.MapPotential[7][2] = 10;  // column 3 comes first
  w.MapPotential[9][5] = w.MapPotential[9][4] = -4;   // in one column, the upper row
  MapProgressSteps none;
  FindMapExtremes(w, p, none);
  EXPECT_EQ(static_cast<long double>(w.Highest), 10.0L);
  EXPECT_NEAR(static_cast<double>(w.HighestX), 3 * 10.78, 1e-9);
  EXPECT_NEAR(static_cast<double>(w.HighestY), 40 * 9.58, 1e-9);
  EXPECT_NEAR(static_cast<double>(w.LowestX), 9 * 10.78, 1e-9);
  EXPECT_NEAR(static_cast<double>(w.LowestY), 4 * 9.58, 1e-9);
}

TEST(MapComputation, AUniformPotentialGivesEqualLevelsAndTheErrorWithNothingDrawn) {
  RecordingPlotter p;
  const MapRun run = RunMap(nullptr, p);  // no charges: 0 everywhere
  EXPECT_TRUE(run.level_error);
  EXPECT_TRUE(p.lines.empty());
  EXPECT_EQ(static_cast<long double>(run.work->HighestX), 0.0L);  // the first grid point
  EXPECT_EQ(static_cast<long double>(run.work->LowestY), 0.0L);
  EXPECT_EQ(run.work->PotentialEvaluations, 2621);
}

// A work area whose grid, spacing and levels a test sets by hand.
std::unique_ptr<MapWorkArea> HandMadeGrid(long double (*potential)(int i, int j)) {
  auto w = std::make_unique<MapWorkArea>();
  w->GridWidth = 539;
  w->GridHeight = 479;
  for (int k = 0; k <= 50; ++k) {
    w->MapGridX[k] = k * 539 / 50.0L;
    w->MapGridY[k] = k * 479 / 50.0L;
  }
  for (int i = 0; i <= 50; ++i) {
    for (int j = 0; j <= 50; ++j) w->MapPotential[i][j] = potential(i, j);
  }
  return w;
}

int Truncated(long double v) {
  return static_cast<int>(v);
}

TEST(MapComputation, LevelsZeroAndOneAreNeverDrawnAndCellsGoFromTheBottomUp) {
  // The potential grows by 1 a row, so level k + 0.5 crosses the middle of cell row k.
  auto w = HandMadeGrid([](int, int j) { return static_cast<long double>(j); });
  for (int k = 0; k < 20; ++k) w->MapLevels[k] = k + 0.5L;
  RecordingPlotter p;
  EXPECT_FALSE(TraceContours(*w, p));
  ASSERT_FALSE(p.lines.empty());
  std::vector<int> rows;
  for (const auto& s : p.lines) {
    EXPECT_EQ(s.y1, s.y2);
    if (rows.empty() || rows.back() != s.y1) rows.push_back(s.y1);
  }
  // 18 contours, levels 2 to 19, met from the bottom of the screen upwards.
  ASSERT_EQ(rows.size(), 18u);
  for (int k = 2; k < 20; ++k) {
    EXPECT_EQ(rows[19 - k], Truncated((k + 0.5L) * 479 / 50)) << k;
  }
  // Each row from the left: a cell's two crossing segments, 50 cells, left to right.
  int previous_x = -1;
  for (const auto& s : p.lines) {
    if (s.y1 != rows[0]) break;
    EXPECT_GE(std::min(s.x1, s.x2), previous_x - 6);
    previous_x = std::min(s.x1, s.x2);
  }
}

TEST(MapComputation, LevelsOnTheGridValuesAreDrawnAlongTheCellSides) {
  // Level k equal to the potential of row k: every segment lies on a row of the
  // grid, none runs to a cell's centre.
  auto w = HandMadeGrid([](int, int j) { return static_cast<long double>(j); });
  for (int k = 0; k < 20; ++k) w->MapLevels[k] = k;
  RecordingPlotter p;
  EXPECT_FALSE(TraceContours(*w, p));
  ASSERT_FALSE(p.lines.empty());
  std::vector<int> grid_rows;
  for (int k = 2; k < 20; ++k) grid_rows.push_back(Truncated(w->MapGridY[k]));
  for (const auto& s : p.lines) {
    EXPECT_EQ(s.y1, s.y2);
    EXPECT_NE(std::find(grid_rows.begin(), grid_rows.end(), s.y1), grid_rows.end()) << s.y1;
  }
  EXPECT_EQ(std::count_if(p.lines.begin(), p.lines.end(),
                          [&](const Segment& s) { return s.y1 == grid_rows[0]; }),
            2 * 50);  // the side between two cell rows is drawn by each of them
}

TEST(MapComputation, ACellWhollyOnALevelIsDrawnAroundItsSides) {
  auto w = HandMadeGrid([](int, int) { return 5.0L; });
  for (int k = 0; k < 20; ++k) w->MapLevels[k] = k + 3;  // level 2 is 5
  RecordingPlotter p;
  EXPECT_FALSE(TraceContours(*w, p));
  ASSERT_EQ(p.lines.size(), 4u * 50 * 50);
  // The bottom row's first cell, corners (0, 469) and (10, 479): top, right, bottom, left side.
  const int x1 = 0, x2 = Truncated(w->MapGridX[1]), y1 = Truncated(w->MapGridY[49]), y2 = 479;
  const Segment expected[4] = {
      {x2, y1, x1, y1, -1}, {x2, y2, x2, y1, -1}, {x1, y2, x2, y2, -1}, {x1, y1, x1, y2, -1}};
  for (int t = 0; t < 4; ++t) {
    const Segment& s = p.lines[t];
    EXPECT_TRUE(s.x1 == expected[t].x1 && s.y1 == expected[t].y1 && s.x2 == expected[t].x2 &&
                s.y2 == expected[t].y2)
        << "triangle " << t + 1 << ": " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
  }
}

TEST(MapComputation, LevelsThatAreNotStrictlyIncreasingFromLevelOneAreAnError) {
  auto w = HandMadeGrid([](int i, int j) { return static_cast<long double>(i + j); });
  for (int k = 0; k < 20; ++k) w->MapLevels[k] = k;
  w->MapLevels[1] = 0;  // levels 0 and 1 may be equal
  RecordingPlotter p;
  EXPECT_FALSE(TraceContours(*w, p));
  EXPECT_FALSE(p.lines.empty());
  w->MapLevels[7] = w->MapLevels[6];
  RecordingPlotter q;
  EXPECT_TRUE(TraceContours(*w, q));
  EXPECT_TRUE(q.lines.empty());
}

TEST(MapComputation, CrossingsInterpolateAndSegmentsTruncateTowardZero) {
  const MapPoint c = CrossingPoint(-1, 0, 10, 3, 4, 30);  // a quarter of the way from p to q
  EXPECT_EQ(static_cast<long double>(c.X), 1.0L);
  EXPECT_EQ(static_cast<long double>(c.Y), 15.0L);
  RecordingPlotter p;
  DrawMapSegment(p, 2.9L, 3.99L, 10.5L, 0.2L);
  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_TRUE(p.lines[0].x1 == 2 && p.lines[0].y1 == 3 && p.lines[0].x2 == 10 &&
              p.lines[0].y2 == 0);
}

TEST(MapComputation, AKeyInEachPhaseEndsTheRunThere) {
  ChargeSet set;
  field_test::BuildExample(Example::kDipole, set);
  struct Case {
    const char* phase;
    long key_at_check;
    int evaluations, grid_columns, extremes_columns, levels;
  } cases[] = {
      {"grid", 3, 3 * 51, 3, 0, 0},
      {"extremes", kGridChecks + 51 + 8, 2601, 51, 2, 0},
      {"levels", kGridChecks + kExtremesChecks + 5, 2606, 51, 51, 5},
      {"sort", kGridChecks + kExtremesChecks + kLevelChecks + 3, 2621, 51, 51, 20},
  };
  for (const auto& c : cases) {
    RecordingPlotter p;
    p.key_from_check = c.key_at_check;
    const MapRun run = RunMap(set.Head(), p);
    EXPECT_TRUE(run.work->MapStopped) << c.phase;
    EXPECT_FALSE(run.level_error) << c.phase;
    EXPECT_TRUE(p.lines.empty()) << c.phase;
    EXPECT_EQ(run.work->PotentialEvaluations, c.evaluations) << c.phase;
    EXPECT_EQ(run.progress.grid_columns, c.grid_columns) << c.phase;
    EXPECT_EQ(run.progress.extremes_columns, c.extremes_columns) << c.phase;
    EXPECT_EQ(run.progress.extremes_closed, 1) << c.phase;  // taken even after a stop
    EXPECT_EQ(run.progress.levels, c.levels) << c.phase;
    // Every later phase still looks once (and the sort ends at its first look).
    EXPECT_LE(p.checks, c.key_at_check + 3) << c.phase;
  }
}

TEST(MapComputation, AKeyWhileTheContoursAreDrawnLeavesTheLowerRowsOfCells) {
  ChargeSet set;
  field_test::BuildExample(Example::kCapacitor, set);
  const long before = kGridChecks + kExtremesChecks + kLevelChecks;
  RecordingPlotter complete;
  const MapRun whole = RunMap(set.Head(), complete);
  const long sort_checks = complete.checks - before - 2500;
  RecordingPlotter p;
  p.key_from_check = before + sort_checks + 50 * 20;  // after 20 rows of cells
  const MapRun run = RunMap(set.Head(), p);
  EXPECT_FALSE(run.level_error);
  EXPECT_TRUE(run.work->MapStopped);
  ASSERT_FALSE(p.lines.empty());
  EXPECT_LT(p.lines.size(), complete.lines.size());
  const int top_of_row_30 = Truncated(run.work->MapGridY[30]);
  for (const auto& s : p.lines) EXPECT_GE(std::min(s.y1, s.y2), top_of_row_30);
  // What was drawn is the start of the complete map.
  for (std::size_t k = 0; k < p.lines.size(); ++k) {
    EXPECT_EQ(p.lines[k].x1, complete.lines[k].x1);
    EXPECT_EQ(p.lines[k].y2, complete.lines[k].y2);
  }
  EXPECT_EQ(p.checks, p.key_from_check);
}

class MapOnScreen : public field_test::VgaScreen {};

TEST_F(MapOnScreen, AKeyStopsTheRunWithoutBeingRead) {
  ChargeSet set;
  field_test::BuildExample(Example::kDipole, set);
  KeyAtCheckHost host(kGridChecks + 100);
  platform::SetHost(&host);
  ScreenPlotter screen;
  RecordingPlotter p(&screen);
  const MapRun run = RunMap(set.Head(), p);
  platform::SetHost(nullptr);
  EXPECT_TRUE(run.work->MapStopped);
  EXPECT_EQ(host.plain_polls, 0);
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_TRUE(platform::KeyboardEmpty());
}

}  // namespace
