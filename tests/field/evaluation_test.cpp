// SPDX-License-Identifier: MIT
#include "field/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "field/plot_support.h"

namespace {

using field_test::ChargeSet;

TEST(Potential, OfOneChargeAndOnItsOwnCentre) {
  ChargeSet set;
  set.Add(15, 100, 100);
  EXPECT_EQ(static_cast<long double>(PotentialAt(set.Head(), 110, 100)), 1.5L);
  EXPECT_EQ(static_cast<long double>(PotentialAt(set.Head(), 100, 100)), 0.0L);
  EXPECT_EQ(static_cast<long double>(PotentialOfCharge(set[0], 100, 90)), 1.5L);
}

TEST(Potential, TheRunningSumIsRoundedAfterEachAddition) {
  // 1/3 and 1/7 and 1/11 as six-byte reals: summed in extended precision and
  // rounded once, the result differs in its last bit from the stored sums.
  ChargeSet set;
  set.Add(1, 3, 0);
  set.Add(1, 0, 7);
  set.Add(1, 11, 0);
  set.Add(-1, 0, 13);
  const long double a = Real48(1.0L / 3), b = Real48(1.0L / 7), c = Real48(1.0L / 11),
                    d = Real48(-1.0L / 13);
  const long double stepwise = Real48(Real48(Real48(a + b) + c) + d);
  const long double once = Real48(a + b + c + d);
  ASSERT_NE(stepwise, once) << "the case no longer tells the two apart";
  EXPECT_EQ(static_cast<long double>(PotentialAt(set.Head(), 0, 0)), stepwise);
}

TEST(Field, OfOneChargeAtThreeFourFive) {
  ChargeSet set;
  set.Add(2, 0, 0);
  const auto lines = FieldAt<Real48>(set.Head(), 3, 4);
  EXPECT_NEAR(static_cast<double>(lines.Ex), 0.048, 1e-12);
  EXPECT_NEAR(static_cast<double>(lines.Ey), 0.064, 1e-12);
  const auto fine = FieldAt<double>(set.Head(), 3, 4);
  EXPECT_NEAR(fine.Ex, 0.048, 1e-12);
  EXPECT_NEAR(fine.Ey, 0.064, 1e-12);
  EXPECT_NEAR(static_cast<double>(FieldOfCharge(set[0], 3, 4)), 0.08, 1e-12);
}

TEST(Field, PointsAwayFromPositiveChargesInScreenAxes) {
  struct Case {
    long double value;
    int x, y;
    int sign_x, sign_y;
  } cases[] = {
      {5, 110, 100, 1, 0},    // right of a positive charge: to the right
      {5, 100, 90, 0, -1},    // above it: upwards, which is negative y
      {-5, 110, 100, -1, 0},  // a negative charge pulls
      {-5, 95, 105, 1, -1},
  };
  for (const auto& c : cases) {
    ChargeSet set;
    set.Add(c.value, 100, 100);
    const auto f = FieldAt<Real48>(set.Head(), c.x, c.y);
    const auto sign = [](long double v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(f.Ex), c.sign_x) << c.x << "," << c.y;
    EXPECT_EQ(sign(f.Ey), c.sign_y) << c.x << "," << c.y;
  }
}

TEST(Field, AChargeAddsNothingAtItsOwnCentre) {
  ChargeSet set;
  set.Add(7, 50, 50);
  set.Add(2, 0, 0);
  const auto at_centre = FieldAt<double>(set.Head(), 50, 50);
  const auto alone = FieldAt<double>(&set[1], 50, 50);  // the second charge alone
  EXPECT_TRUE(std::isfinite(at_centre.Ex) && std::isfinite(at_centre.Ey));
  EXPECT_DOUBLE_EQ(at_centre.Ex, alone.Ex);
  EXPECT_DOUBLE_EQ(at_centre.Ey, alone.Ey);
  const auto empty = FieldAt<Real48>(nullptr, 10, 10);
  EXPECT_EQ(static_cast<long double>(empty.Ex), 0.0L);
  EXPECT_EQ(static_cast<long double>(empty.Ey), 0.0L);
}

TEST(Field, TheLinesHoldSixByteRealsAndTheEquipotentialDoubles) {
  ChargeSet set;
  set.Add(3, 0, 0);
  set.Add(-7, 40, 13);
  // The sums of the field lines are six-byte reals; those of the single
  // equipotential keep the finer double, which a six-byte real cannot hold.
  int finer = 0;
  for (int k = 1; k <= 20; ++k) {
    const long double x = 3.0L * k + 0.1L, y = 17.0L / k;
    const auto coarse = FieldAt<Real48>(set.Head(), x, y);
    const auto fine = FieldAt<double>(set.Head(), static_cast<double>(x), static_cast<double>(y));
    finer += Real48::Round(fine.Ex) != static_cast<long double>(fine.Ex);
    EXPECT_NEAR(fine.Ex, static_cast<double>(coarse.Ex), 1e-9 * std::fabs(fine.Ex) + 1e-15);
  }
  EXPECT_GT(finer, 10);
}

TEST(OutsideArea, TheColumnPastTheDrawingAreaStillCounts) {
  struct Case {
    long double x, y;
    bool outside;
  } cases[] = {
      {539, 479, false}, {0, 0, false},      {-0.01L, 5, true}, {539.01L, 5, true},
      {5, -0.01L, true}, {5, 479.01L, true}, {270, 240, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutsideArea(c.x, c.y, 639, 479), c.outside) << c.x << "," << c.y;
  }
  // The area follows the screen it is given: a CGA screen is 200 rows high.
  EXPECT_TRUE(OutsideArea(100, 200, 639, 199));
}

TEST(LineCanContinue, TheReachEndsBelowEightPixels) {
  ChargeSet set;
  Charge& c = set.Add(5, 100, 100);
  c.LineCount = 16;
  EXPECT_TRUE(LineCanContinue(set.Head(), 108, 100));  // distance 8
  EXPECT_EQ(c.DirectionsUsed, 0);
  EXPECT_FALSE(LineCanContinue(set.Head(), 107, 97));  // distance sqrt(58), up and right
  EXPECT_EQ(c.DirectionsUsed, 1 << 1);                 // 23.2 degrees: sector 1 of 16
  EXPECT_TRUE(LineCanContinue(nullptr, 0, 0));
}

TEST(LineCanContinue, OnlyTheFirstChargeReachedInListOrderIsMarked) {
  ChargeSet set;
  Charge& far = set.Add(1, 0, 0);
  Charge& first = set.Add(1, 104, 100);
  Charge& second = set.Add(1, 100, 100);
  for (Charge* c = set.Head(); c != nullptr; c = c->Next) c->LineCount = 6;
  EXPECT_FALSE(LineCanContinue(set.Head(), 102, 100));
  EXPECT_EQ(far.DirectionsUsed, 0);
  EXPECT_EQ(first.DirectionsUsed, 1 << 3);  // the point lies left of it
  EXPECT_EQ(second.DirectionsUsed, 0);
}

TEST(LineCanContinue, AChargeDrawingItsOwnLinesIsPassedOver) {
  ChargeSet set;
  Charge& c = set.Add(1, 100, 100);
  c.LineCount = 16;
  c.Drawing = true;
  EXPECT_TRUE(LineCanContinue(set.Head(), 100, 100));
  EXPECT_EQ(c.DirectionsUsed, 0);
}

TEST(ArrivalMarks, TheSectorAsSeenFromTheCharge) {
  struct Case {
    int line_count, dx, dy;  // dy counted upwards on the screen
    int direction;
  } cases[] = {
      {6, 5, 0, 0},    {6, 0, 5, 1},     {6, -5, 0, 3},   {6, 0, -5, 4},
      {6, 0, 0, 4},    {6, -6, 3, 2},    {6, 4, -4, 5},   {16, 5, 0, 0},
      {16, 0, 5, 4},   {16, -5, 0, 8},   {16, 0, -5, 12}, {16, 5, 5, 2},
      {16, 7, -3, 14}, {16, -3, -7, 10}, {2, 3, 4, 0},    {2, -3, -4, 1},
  };
  for (const auto& c : cases) {
    ChargeSet set;
    Charge& charge = set.Add(1, 100, 100);
    charge.LineCount = static_cast<std::uint8_t>(c.line_count);
    EXPECT_EQ(ArrivalDirection(charge, static_cast<std::int16_t>(100 + c.dx),
                               static_cast<std::int16_t>(100 - c.dy)),
              c.direction)
        << c.line_count << " lines, " << c.dx << "," << c.dy;
  }
}

TEST(ArrivalMarks, ATakenSectorPassesTheMarkToItsNeighbours) {
  struct Case {
    int line_count;
    std::uint16_t before;
    int dx, dy;
    std::uint16_t after;
  } cases[] = {
      {6, 0, -6, 3, 1 << 2},                                           // sector 2
      {6, 1 << 2, -6, 3, 1 << 2 | 1 << 3},                             // then 3
      {6, 1 << 2 | 1 << 3, -6, 3, 1 << 1 | 1 << 2 | 1 << 3},           // then 1
      {6, 1 << 1 | 1 << 2 | 1 << 3, -6, 3, 1 << 1 | 1 << 2 | 1 << 3},  // then nothing
      {16, 1 << 15, 7, -1, 1 << 15},                                   // 16 is no direction
      {16, 1 << 0 | 1 << 1, 7, 1, 1 << 0 | 1 << 1},                    // nor is -1
  };
  for (const auto& c : cases) {
    ChargeSet set;
    Charge& charge = set.Add(1, 100, 100);
    charge.LineCount = static_cast<std::uint8_t>(c.line_count);
    charge.DirectionsUsed = c.before;
    EXPECT_FALSE(LineCanContinue(set.Head(), static_cast<std::int16_t>(100 + c.dx),
                                 static_cast<std::int16_t>(100 - c.dy)));
    EXPECT_EQ(charge.DirectionsUsed, c.after) << c.line_count << " lines, from " << c.before;
  }
}

TEST(PixelOf, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(PixelOf(2.5L), 2);
  EXPECT_EQ(PixelOf(3.5L), 4);
  EXPECT_EQ(PixelOf(-2.5L), -2);
  EXPECT_EQ(PixelOf(2.4999L), 2);
  EXPECT_EQ(PixelOf(1e9L), 32767);
  EXPECT_EQ(PixelOf(-1e9L), -32768);
}

}  // namespace
