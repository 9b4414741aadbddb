// SPDX-License-Identifier: MIT
#include "field/equipotential.h"

#include <gtest/gtest.h>

#include <cmath>

#include "field/evaluation.h"
#include "field/plot_support.h"
#include "machine/console.h"
#include "screen/screen_plotter.h"

namespace {

using field_test::ChargeSet;
using field_test::KeyAtCheckHost;
using field_test::kStartingPrecision;
using field_test::RecordingPlotter;

class Equipotential : public ::testing::Test {};

TEST_F(Equipotential, AStepTurnsTheFieldAQuarterTurnOfTheGivenLength) {
  ChargeSet set;
  set.Add(5, 100, 100);
  struct Case {
    long double precision;
    int sense;
    double dx, dy;  // from (130, 100), where the field points right
  } cases[] = {
      {100, 1, 0, -1},  // counterclockwise on the screen: up
      {100, -1, 0, 1},
      {20, 1, 0, -5},
      {50, -1, 0, 2},
  };
  for (const auto& c : cases) {
    double x = 130, y = 100;
    EquipotentialStep(set.Head(), x, y, c.sense, c.precision);
    EXPECT_NEAR(x - 130, c.dx, 1e-12) << c.precision << " " << c.sense;
    EXPECT_NEAR(y - 100, c.dy, 1e-12) << c.precision << " " << c.sense;
  }
  double x = 40, y = 50;
  EquipotentialStep(nullptr, x, y, 1, kStartingPrecision);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);
}

TEST_F(Equipotential, ALoneChargeGivesACircleClosedAfterALittleOverNinetySteps) {
  ChargeSet set;
  set.Add(5, 200, 200);
  RecordingPlotter p;
  DrawEquipotentialThrough(set.Head(), 230, 200, kStartingPrecision, p);
  // Two segments a step (one for each end) and the one that joins the ends.
  ASSERT_EQ(p.lines.size() % 2, 1u);
  const std::size_t steps = (p.lines.size() - 1) / 2;
  EXPECT_GT(steps, 90u);
  EXPECT_LT(steps, 96u);
  EXPECT_EQ(p.colour, 5);
  for (const auto& s : p.lines) {
    EXPECT_NEAR(std::hypot(s.x2 - 200, s.y2 - 200), 30, 1.5) << s.x2 << "," << s.y2;
  }
  // The forward end runs counterclockwise (up first), the backward one clockwise;
  // they are joined on the far side.
  EXPECT_LT(p.lines[0].y2, 200);
  EXPECT_GT(p.lines[1].y2, 200);
  const auto& join = p.lines.back();
  EXPECT_LT(join.x1, 175);
  EXPECT_LE(std::abs(join.x1 - join.x2), 4);
  EXPECT_LE(std::abs(join.y1 - join.y2), 4);
  EXPECT_EQ(p.checks, static_cast<long>(steps) + 1);  // the last test finds the line closed
}

TEST_F(Equipotential, OnTwoColourDisplaysTheLineIsWhite) {
  ChargeSet set;
  set.Add(5, 200, 100);
  RecordingPlotter p(nullptr, 639, 199, false);
  DrawEquipotentialThrough(set.Head(), 230, 100, kStartingPrecision, p);
  ASSERT_FALSE(p.lines.empty());
  EXPECT_EQ(p.colour, 15);
}

TEST_F(Equipotential, ThePointNearAChargeDrawsNothingAndMarksIt) {
  ChargeSet set;
  set.Add(5, 200, 200);
  set[0].LineCount = 16;
  RecordingPlotter p;
  DrawEquipotentialThrough(set.Head(), 207, 200, kStartingPrecision, p);
  EXPECT_TRUE(p.lines.empty());
  EXPECT_EQ(set[0].DirectionsUsed, 1);
  // A pixel outside the fixed tracing area draws nothing either, however wide the screen.
  DrawEquipotentialThrough(set.Head(), 530, 200, kStartingPrecision, p);
  DrawEquipotentialThrough(set.Head(), 100, 480, kStartingPrecision, p);
  EXPECT_TRUE(p.lines.empty());
}

TEST_F(Equipotential, TheDipolesBisectorIsTracedUntilBothEndsHaveLeft) {
  ChargeSet set;
  field_test::BuildExample(Example::kDipole, set);
  RecordingPlotter p;
  DrawEquipotentialThrough(set.Head(), 270, 300, kStartingPrecision, p);
  ASSERT_FALSE(p.lines.empty());
  int lowest = 1000, highest = -1000;
  for (const auto& s : p.lines) {
    EXPECT_LE(std::abs(s.x2 - 270), 1) << s.y2;
    lowest = std::min(lowest, s.y2);
    highest = std::max(highest, s.y2);
  }
  // The upper end leaves at row -1 after 301 steps; the lower one, outside from
  // step 180, goes on being stepped until then.
  EXPECT_EQ(lowest, -1);
  EXPECT_EQ(highest, 300 + 301);
}

TEST_F(Equipotential, WhereTheFieldVanishesTheLineClosesOnTheSpot) {
  RecordingPlotter p;
  DrawEquipotentialThrough(nullptr, 100, 100, kStartingPrecision, p);
  EXPECT_EQ(p.lines.size(), 2u * 20 + 1);
  for (const auto& s : p.lines) EXPECT_TRUE(s.x2 == 100 && s.y2 == 100);
}

TEST_F(Equipotential, AtTheFiftiethStepADriftedEndIsPulledBackByWholePixels) {
  // Coarse steps around a charge drift outwards; the correction moves each end
  // by at most 2 pixels each way to the candidate pixel nearest the potential.
  constexpr long double kCoarse = 20;
  ChargeSet set;
  set.Add(5, 270, 240);
  const std::int16_t x0 = 370, y0 = 240;
  const double v0 = PotentialAt(set.Head(), x0, y0);
  double fx = x0, fy = y0;
  for (int i = 1; i <= 50; ++i) EquipotentialStep(set.Head(), fx, fy, 1, kCoarse);
  const int drifted_x = PixelOf(fx), drifted_y = PixelOf(fy);
  RecordingPlotter p;
  DrawEquipotentialThrough(set.Head(), x0, y0, kCoarse, p);
  ASSERT_GT(p.lines.size(), 2u * 50);
  const auto& corrected = p.lines[2 * 49];  // the forward end's segment of step 50
  EXPECT_NE(corrected.x2 * 1000 + corrected.y2, drifted_x * 1000 + drifted_y);
  EXPECT_LE(std::abs(corrected.x2 - drifted_x), 2);
  EXPECT_LE(std::abs(corrected.y2 - drifted_y), 2);
  const auto deviation = [&](int x, int y) {
    return std::fabs(
        v0 - PotentialAt(set.Head(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
  };
  EXPECT_LT(deviation(corrected.x2, corrected.y2), deviation(drifted_x, drifted_y));
  // None of the 25 candidates is better than the one chosen.
  for (int ox = -2; ox <= 2; ++ox) {
    for (int oy = -2; oy <= 2; ++oy) {
      EXPECT_GE(deviation(drifted_x + ox, drifted_y + oy), deviation(corrected.x2, corrected.y2));
    }
  }
  // The steps before it are not corrected: step 49 ends where the uncorrected walk does.
  double gx = x0, gy = y0;
  for (int i = 1; i <= 49; ++i) EquipotentialStep(set.Head(), gx, gy, 1, kCoarse);
  EXPECT_EQ(p.lines[2 * 48].x2, PixelOf(gx));
  EXPECT_EQ(p.lines[2 * 48].y2, PixelOf(gy));
}

class EquipotentialOnScreen : public field_test::VgaScreen {};

TEST_F(EquipotentialOnScreen, AKeyEndsTheTraceBeforeTheNextStepAndStaysWaiting) {
  ChargeSet set;
  field_test::BuildExample(Example::kDipole, set);
  KeyAtCheckHost host(25);
  platform::SetHost(&host);
  ScreenPlotter screen;
  RecordingPlotter p(&screen);
  DrawEquipotentialThrough(set.Head(), 270, 300, kStartingPrecision, p);
  platform::SetHost(nullptr);
  EXPECT_EQ(p.checks, 25);
  EXPECT_EQ(p.lines.size(), 2u * 24);  // 24 steps were taken before the 25th test
  EXPECT_EQ(host.plain_polls, 0);
  EXPECT_EQ(At(270, 300 - 20), 5);  // magenta on the screen
  EXPECT_EQ(At(270, 300 + 20), 5);
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_TRUE(platform::KeyboardEmpty());
}

}  // namespace
