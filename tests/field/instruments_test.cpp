// SPDX-License-Identifier: MIT
#include "field/instruments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "field/plot_support.h"

namespace {

using field_test::ChargeSet;

struct PlainCharge {
  double q;
  int x, y;
};

// The physics written out again in plain doubles: 1440 V and 1.44E15 V/m for
// one |qe| at one pixel, the field pointing away from positive charges.
struct Expected {
  double volts, field, angle;
};
Expected Independent(const std::vector<PlainCharge>& charges, int x, int y) {
  double v = 0, ex = 0, ey_up = 0;
  for (const auto& c : charges) {
    const double dx = x - c.x, dy_up = c.y - y, r = std::hypot(dx, dy_up);
    v += 1440 * c.q / r;
    ex += 1.44E15 * c.q * dx / (r * r * r);
    ey_up += 1.44E15 * c.q * dy_up / (r * r * r);
  }
  double angle = std::atan2(ey_up, ex) * 180 / std::numbers::pi;
  if (angle < 0) angle += 360;
  return {v, std::hypot(ex, ey_up), angle};
}

struct Point {
  const char* where;
  int x, y;
};

void CheckAgainstIndependent(const std::vector<PlainCharge>& charges,
                             const std::vector<Point>& points) {
  ChargeSet set;
  for (const auto& c : charges) set.Add(c.q, c.x, c.y);
  for (const auto& p : points) {
    SCOPED_TRACE(p.where);
    const ProbeReading r = ReadProbe(set.Head(), p.x, p.y);
    const Expected e = Independent(charges, p.x, p.y);
    ASSERT_TRUE(r.volts && r.field && r.angle);
    EXPECT_NEAR(*r.volts, e.volts, 1E-9 * std::max(1.0, std::fabs(e.volts)));
    EXPECT_NEAR(*r.field, e.field, 1E-9 * e.field);
    // The same direction, also across 0 and 360.
    EXPECT_NEAR(std::remainder(*r.angle - e.angle, 360.0), 0.0, 1E-6);
    EXPECT_GE(*r.angle, 0.0);
    EXPECT_LT(*r.angle, 360.0);
  }
}

TEST(Probe, AroundOneCharge) {
  CheckAgainstIndependent({{15, 100, 100}}, {{"right", 110, 100},
                                             {"above", 100, 90},
                                             {"left", 90, 100},
                                             {"below", 100, 110},
                                             {"up to the left", 97, 96},
                                             {"far below right", 500, 470},
                                             {"one pixel away", 101, 100}});
  ChargeSet set;
  set.Add(15, 100, 100);
  // Exact figures: 1440 x 15 / 10 V; 1.44E15 x 15 / 100 V/m; up the screen is 90 degrees.
  const ProbeReading above = ReadProbe(set.Head(), 100, 90);
  // (15 is a whole number, but 1/10 and 1/100 are rounded to six-byte reals.)
  EXPECT_NEAR(*above.volts, 2160, 1E-9);
  EXPECT_NEAR(*above.field, 2.16E14, 1E3);
  EXPECT_DOUBLE_EQ(*above.angle, 90);
  EXPECT_DOUBLE_EQ(*ReadProbe(set.Head(), 100, 110).angle, 270);
}

TEST(Probe, AroundADipole) {
  CheckAgainstIndependent({{-15, 370, 240}, {15, 170, 240}}, {{"midway", 270, 240},
                                                              {"above midway", 270, 140},
                                                              {"beyond the positive", 100, 240},
                                                              {"near the negative", 380, 250},
                                                              {"a corner", 5, 5}});
  ChargeSet set;
  set.Add(-15, 370, 240);
  set.Add(15, 170, 240);
  // Midway the potentials cancel and the field points from + to -.
  const ProbeReading mid = ReadProbe(set.Head(), 270, 240);
  EXPECT_EQ(*mid.volts, 0);
  EXPECT_EQ(*mid.angle, 0);
  EXPECT_FALSE(std::signbit(*mid.angle));  // which would read -0.0
}

std::vector<PlainCharge> Capacitor() {
  std::vector<PlainCharge> plates;
  for (int x = 75; x <= 375; x += 75) plates.push_back({15, x, 190});
  for (int x = 75; x <= 375; x += 75) plates.push_back({-15, x, 290});
  return plates;
}

TEST(Probe, BetweenAndAroundTheCapacitorsPlates) {
  CheckAgainstIndependent(Capacitor(), {{"the middle", 225, 240},
                                        {"near the top plate", 200, 200},
                                        {"outside, left", 20, 240},
                                        {"above the top plate", 225, 100}});
  ChargeSet set;
  for (const auto& c : Capacitor()) set.Add(c.q, c.x, c.y);
  // Between the plates the field points down the screen, from + to -.
  EXPECT_NEAR(*ReadProbe(set.Head(), 225, 240).angle, 270, 1E-9);
}

TEST(Probe, OnAChargeNothingIsDefined) {
  ChargeSet set;
  set.Add(15, 170, 240);
  set.Add(-15, 370, 240);
  for (const auto& [x, y] : {std::pair{170, 240}, std::pair{370, 240}}) {
    const ProbeReading r = ReadProbe(set.Head(), x, y);
    EXPECT_FALSE(r.volts);
    EXPECT_FALSE(r.field);
    EXPECT_FALSE(r.angle);
  }
}

TEST(Probe, WhereTheFieldVanishesItHasNoDirection) {
  ChargeSet set;
  set.Add(5, 100, 100);
  set.Add(5, 200, 100);
  const ProbeReading r = ReadProbe(set.Head(), 150, 100);
  ASSERT_TRUE(r.volts && r.field);
  EXPECT_NEAR(*r.volts, 1440.0 * 10 / 50, 1E-9);
  EXPECT_EQ(*r.field, 0);
  EXPECT_FALSE(r.angle);
  // No charges: no potential, no field, no direction, and nothing undefined but that.
  const ProbeReading empty = ReadProbe(nullptr, 10, 10);
  EXPECT_EQ(*empty.volts, 0);
  EXPECT_EQ(*empty.field, 0);
  EXPECT_FALSE(empty.angle);
}

TEST(FieldArrows, TheScaleIsLogarithmicAndBounded) {
  EXPECT_EQ(FieldLevel(0), 0);
  EXPECT_EQ(FieldLevel(1E8), 0);
  EXPECT_EQ(FieldLevel(std::nan("")), 0);
  EXPECT_DOUBLE_EQ(FieldLevel(1E9), 0);
  EXPECT_NEAR(FieldLevel(1E10), 0.2, 1E-12);
  EXPECT_NEAR(FieldLevel(std::sqrt(1E9 * 1E14)), 0.5, 1E-12);
  EXPECT_DOUBLE_EQ(FieldLevel(1E14), 1);
  EXPECT_EQ(FieldLevel(1E20), 1);
}

TEST(FieldArrows, TheGridLeavesOutChargesAndFollowsTheField) {
  ChargeSet set;
  set.Add(15, 110, 110);  // on a grid point (10, 30, 50, ...)
  const auto arrows = FieldArrowGrid(set.Head(), 540, 480);
  // 27 x 24 points, less those within the clearance of the charge.
  int left_out = 0;
  for (int y = 10; y < 480; y += 20) {
    for (int x = 10; x < 540; x += 20) {
      if (std::hypot(x - 110, y - 110) < kArrowClearance) ++left_out;
    }
  }
  ASSERT_GT(left_out, 0);
  EXPECT_EQ(arrows.size(), 27u * 24u - left_out);
  double nearest = 0, farthest = 1;
  for (const auto& a : arrows) {
    SCOPED_TRACE(::testing::Message() << a.x << "," << a.y);
    EXPECT_GE(std::hypot(a.x - 110, a.y - 110), kArrowClearance);
    EXPECT_EQ((a.x - 10) % kArrowSpacing, 0);
    EXPECT_EQ((a.y - 10) % kArrowSpacing, 0);
    // Away from the positive charge, at its strength.
    const double dx = a.x - 110, dy = a.y - 110, r = std::hypot(dx, dy);
    EXPECT_NEAR(a.ux, dx / r, 1E-9);
    EXPECT_NEAR(a.uy, dy / r, 1E-9);
    EXPECT_NEAR(a.field, 1.44E15 * 15 / (r * r), 1E-9 * a.field);
    EXPECT_DOUBLE_EQ(a.level, FieldLevel(a.field));
    if (a.x == 130 && a.y == 110) nearest = a.level;
    if (a.x == 530 && a.y == 470) farthest = a.level;
  }
  EXPECT_GT(nearest, farthest);
  EXPECT_GT(farthest, 0);  // the far field still reads on the scale
}

TEST(FieldArrows, NoneWhereTheFieldVanishes) {
  EXPECT_TRUE(FieldArrowGrid(nullptr, 540, 480).empty());
  ChargeSet set;
  set.Add(5, 10, 10 - 60);  // above and below the grid point (10, 10)
  set.Add(5, 10, 10 + 60);
  const auto arrows = FieldArrowGrid(set.Head(), 40, 40);
  // (10, 10) has no field; (30, 10), (10, 30), (30, 30) have.
  ASSERT_EQ(arrows.size(), 3u);
  for (const auto& a : arrows) EXPECT_FALSE(a.x == 10 && a.y == 10);
}

}  // namespace
