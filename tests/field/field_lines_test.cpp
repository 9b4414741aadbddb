// SPDX-License-Identifier: MIT
#include "field/field_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "field/evaluation.h"
#include "field/plot_support.h"
#include "machine/console.h"
#include "screen/screen_plotter.h"

namespace {

using field_test::ChargeSet;
using field_test::KeyAtCheckHost;
using field_test::kStartingSpeed;
using field_test::RecordingPlotter;
using field_test::Segment;

// The lines drawn, each the list of its segments, split where the pen was moved.
std::vector<std::vector<Segment>> LinesOf(const RecordingPlotter& p) {
  std::vector<std::vector<Segment>> lines;
  std::size_t next = 0;
  // Each line begins with a move to its start; its segments follow it.
  for (const auto& m : p.moves) {
    lines.emplace_back();
    while (next < p.lines.size() &&
           (lines.back().empty() ? p.lines[next].x1 == m.x && p.lines[next].y1 == m.y
                                 : p.lines[next].x1 == lines.back().back().x2 &&
                                       p.lines[next].y1 == lines.back().back().y2)) {
      lines.back().push_back(p.lines[next++]);
    }
  }
  EXPECT_EQ(next, p.lines.size()) << "segments that do not join their line";
  return lines;
}

double Distance(double x1, double y1, double x2, double y2) {
  return std::hypot(x1 - x2, y1 - y2);
}

// The angle of a point seen from (cx, cy), counterclockwise on the screen, in degrees 0..360.
double AngleFrom(int cx, int cy, double x, double y) {
  double a = std::atan2(cy - y, x - cx) * 180 / M_PI;
  return a < 0 ? a + 360 : a;
}

class FieldLines : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetHost(nullptr);
    platform::ClearKeyboard();
  }
};

TEST_F(FieldLines, LineCountsFollowTheReference) {
  struct Case {
    long double value, reference;
    int lines;
  } cases[] = {
      {15, 15, 16},  {5, 15, 6},    {-1, 15, 2}, {0, 15, 2}, {-15, 15, 16},
      {4.5L, 16, 4}, {5.5L, 16, 6}, {7, 15, 8},  // 7.47 rounds to the odd 7, made even upwards
      {1, 1, 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FieldLineCount(c.value, c.reference), c.lines) << c.value << " / " << c.reference;
  }
}

TEST_F(FieldLines, AStepHasTheLengthOfTheSpeedFactorAlongOrAgainstTheField) {
  ChargeSet set;
  set.Add(3, 100, 100);
  set.Add(-2, 160, 130);
  for (const long double speed : {1.0L, 5.0L}) {
    for (const int sense : {1, -1}) {
      Real48 x = 130.25L, y = 90.5L;
      bool stop = true;
      FieldLineStep(set.Head(), x, y, stop, sense, speed, 639, 479);
      EXPECT_FALSE(stop);
      const auto f = FieldAt<Real48>(set.Head(), 130.25L, 90.5L);
      const double moved_x = static_cast<double>(x) - 130.25,
                   moved_y = static_cast<double>(y) - 90.5;
      EXPECT_NEAR(std::hypot(moved_x, moved_y), static_cast<double>(speed), 1e-9);
      // Along the field for +1, against it for -1.
      EXPECT_GT(sense * (moved_x * static_cast<double>(f.Ex) + moved_y * static_cast<double>(f.Ey)),
                0);
      EXPECT_EQ(Real48::Round(static_cast<long double>(x)), static_cast<long double>(x));
    }
  }
}

TEST_F(FieldLines, AStepFromOutsideTheAreaStopsWithoutMovingAndAZeroFieldDoesNotMove) {
  ChargeSet set;
  set.Add(3, 100, 100);
  Real48 x = 539.5L, y = 100;
  bool stop = false;
  FieldLineStep(set.Head(), x, y, stop, 1, kStartingSpeed, 639, 479);
  EXPECT_TRUE(stop);
  EXPECT_EQ(static_cast<long double>(x), 539.5L);
  x = 50;
  y = 60;
  FieldLineStep(nullptr, x, y, stop, 1, kStartingSpeed, 639, 479);
  EXPECT_FALSE(stop);
  EXPECT_EQ(static_cast<long double>(x), 50.0L);
  EXPECT_EQ(static_cast<long double>(y), 60.0L);
}

TEST_F(FieldLines, ALoneChargeSendsSixteenStraightLinesToTheEdge) {
  ChargeSet set;
  set.Add(1, 270, 240);
  RecordingPlotter p;
  DrawAllFieldLines(set.Head(), 1, kStartingSpeed, p);
  const auto lines = LinesOf(p);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(p.colour, 1);  // blue
  for (int i = 0; i < 16; ++i) {
    const double expected = 11.25 + 22.5 * i;
    const auto& first = lines[i].front();
    const auto& last = lines[i].back();
    // 5 pixels out through the middle of direction i, and on in a straight line.
    EXPECT_NEAR(Distance(first.x1, first.y1, 270, 240), 5, 0.75) << i;
    EXPECT_NEAR(AngleFrom(270, 240, last.x2, last.y2), expected, 0.5) << i;
    for (const auto& s : lines[i]) {
      EXPECT_NEAR(AngleFrom(270, 240, s.x2, s.y2), expected, 8.0) << i;
    }
    // The line ends where its point has passed the edge of the area, by less
    // than a step; it was drawn once more without moving, the step not taken.
    EXPECT_TRUE(last.x1 == last.x2 && last.y1 == last.y2) << i;
    const bool past = last.x2 <= 0 || last.x2 >= 539 || last.y2 <= 0 || last.y2 >= 479;
    const bool near_edge = last.x2 >= -2 && last.x2 <= 541 && last.y2 >= -2 && last.y2 <= 481;
    EXPECT_TRUE(past && near_edge) << i << ": " << last.x2 << "," << last.y2;
  }
  // The first line leaves at 11.25 degrees: 5 cos, 5 sin of it, rounded.
  EXPECT_EQ(p.moves[0].x, 275);
  EXPECT_EQ(p.moves[0].y, 239);
  EXPECT_FALSE(set[0].Drawing);
}

TEST_F(FieldLines, OnTwoColourDisplaysTheLinesAreWhite) {
  ChargeSet set;
  set.Add(1, 100, 100);
  RecordingPlotter p(nullptr, 639, 199, false);
  DrawAllFieldLines(set.Head(), 1, kStartingSpeed, p);
  EXPECT_EQ(p.colour, 15);
  // The area is the display's: on a 200-row screen the lines stop at row 199.
  for (const auto& s : p.lines) EXPECT_LE(s.y2, 200);
  RecordingPlotter q(nullptr, 639, 199, false);
  DrawFieldLineThrough(set.Head(), 120, 100, kStartingSpeed, q);
  EXPECT_EQ(q.colour, 15);
}

TEST_F(FieldLines, TheDipolesNegativeChargeDrawsOnlyItsUnmarkedDirections) {
  ChargeSet set;
  field_test::BuildExample(Example::kDipole, set);
  const Charge& plus = set[0];
  const Charge& minus = set[1];
  RecordingPlotter p;
  DrawAllFieldLines(set.Head(), 15, kStartingSpeed, p);
  const auto lines = LinesOf(p);
  ASSERT_FALSE(p.safety_key_used);
  int from_plus = 0, arrivals = 0;
  std::set<int> drawn_by_minus;
  for (const auto& line : lines) {
    const auto& start = line.front();
    const auto& end = line.back();
    if (Distance(start.x1, start.y1, plus.X, plus.Y) < 6) {
      ++from_plus;
      arrivals += Distance(end.x2, end.y2, minus.X, minus.Y) < 8;
    } else {
      ASSERT_LT(Distance(start.x1, start.y1, minus.X, minus.Y), 6);
      const int k = static_cast<int>(AngleFrom(minus.X, minus.Y, start.x1, start.y1) / 22.5);
      drawn_by_minus.insert(k);
      // A line of the negative charge runs away from it.
      EXPECT_GT(Distance(end.x2, end.y2, minus.X, minus.Y), 20);
    }
  }
  EXPECT_EQ(from_plus, 16);
  EXPECT_EQ(plus.LineCount, 16);
  EXPECT_EQ(minus.LineCount, 16);
  ASSERT_GT(arrivals, 4);
  int marks = 0;
  for (int k = 0; k < 16; ++k) {
    const bool marked = (minus.DirectionsUsed >> k & 1) != 0;
    marks += marked;
    EXPECT_NE(marked, drawn_by_minus.count(k) == 1) << "direction " << k;
  }
  EXPECT_EQ(marks, arrivals);  // the arrivals come in through different sectors
  EXPECT_EQ(static_cast<int>(drawn_by_minus.size()) + marks, 16);
}

TEST_F(FieldLines, TheQuadrupoleFinishesWithEveryChargesLinesDrawn) {
  ChargeSet set;
  field_test::BuildExample(Example::kFourCharges, set);
  RecordingPlotter p;
  DrawAllFieldLines(set.Head(), 15, kStartingSpeed, p);
  ASSERT_FALSE(p.safety_key_used) << "a line never ended";
  const auto lines = LinesOf(p);
  int per_charge[4] = {};
  int stalled = 0;
  for (const auto& line : lines) {
    for (int c = 0; c < 4; ++c) {
      per_charge[c] += Distance(line.front().x1, line.front().y1, set[c].X, set[c].Y) < 6;
    }
    // A line that ends inside the area, far from every charge, has stalled.
    const auto& end = line.back();
    bool near_a_charge = false;
    for (int c = 0; c < 4; ++c) near_a_charge |= Distance(end.x2, end.y2, set[c].X, set[c].Y) < 9;
    const bool inside = end.x2 >= 0 && end.x2 <= 539 && end.y2 >= 0 && end.y2 <= 479;
    if (inside && !near_a_charge) {
      ++stalled;
      EXPECT_GE(line.size(), static_cast<std::size_t>(kStallSteps));
    }
  }
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(set[c].LineCount, 6);
    EXPECT_GT(per_charge[c], 0) << "charge " << c + 1;
  }
  EXPECT_GE(stalled, 1);
}

TEST_F(FieldLines, ALineIntoAPointWithoutFieldEndsThere) {
  // Two equal charges: the field vanishes midway between them.
  ChargeSet set;
  set.Add(5, 200, 240);
  set.Add(5, 340, 240);
  RecordingPlotter p;
  DrawFieldLineThrough(set.Head(), 250, 240, kStartingSpeed, p);
  ASSERT_FALSE(p.safety_key_used);
  const auto& end = p.lines.back();
  EXPECT_LE(std::abs(end.x2 - 270), 2);
  EXPECT_EQ(end.y2, 240);
  EXPECT_GE(p.lines.size(), static_cast<std::size_t>(kStallSteps));
  EXPECT_LT(p.lines.size(), 250u);
  EXPECT_EQ(p.checks, static_cast<long>(p.lines.size()));  // no key was ever found

  // With no charges at all the line never moves, and stalls after exactly its stall steps.
  RecordingPlotter q;
  DrawFieldLineThrough(nullptr, 100, 100, kStartingSpeed, q);
  EXPECT_EQ(q.lines.size(), static_cast<std::size_t>(kStallSteps));
  EXPECT_FALSE(q.safety_key_used);
}

TEST_F(FieldLines, OneLineRunsAwayFromTheChargesThatDominateThePoint) {
  ChargeSet set;
  field_test::BuildExample(Example::kDipole, set);  // +15 at (170, 240), -15 at (370, 240)
  struct Case {
    int x, y;
    bool first_step_right;
  } cases[] = {
      {270, 200, true},   // potential exactly 0: along the field, towards the negative charge
      {330, 260, false},  // the negative charge dominates: against the field, away from it
      {210, 260, true},   // the positive one: along the field, away from it
  };
  for (const auto& c : cases) {
    RecordingPlotter p;
    DrawFieldLineThrough(set.Head(), static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y),
                         kStartingSpeed, p);
    ASSERT_FALSE(p.lines.empty());
    EXPECT_EQ(p.moves.front().x, c.x);
    EXPECT_EQ(p.lines.front().x2 > c.x, c.first_step_right) << c.x << "," << c.y;
    EXPECT_EQ(p.colour, 1);
  }
  EXPECT_EQ(static_cast<long double>(PotentialAt(set.Head(), 270, 200)), 0.0L);
}

TEST_F(FieldLines, APickedPointNearAChargeStillTakesItsFirstStep) {
  ChargeSet set;
  set.Add(5, 100, 100);
  set[0].LineCount = 16;
  RecordingPlotter p;
  DrawFieldLineThrough(set.Head(), 100, 103, kStartingSpeed,
                       p);  // 3 pixels below: the step ends within reach
  EXPECT_EQ(p.lines.size(), 1u);
  EXPECT_EQ(set[0].DirectionsUsed, 1 << 12);  // straight below
}

TEST_F(FieldLines, WithSpeedFactorFiveThePointsLieFivePixelsApart) {
  ChargeSet set;
  set.Add(1, 270, 240);
  RecordingPlotter p;
  DrawAllFieldLines(set.Head(), 1, 5, p);
  const auto lines = LinesOf(p);
  ASSERT_EQ(lines.size(), 16u);
  for (const auto& line : lines) {
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
      const auto& s = line[k];
      EXPECT_NEAR(Distance(s.x1, s.y1, s.x2, s.y2), 5, 1.0);
    }
    // The last point may lie up to a step beyond the edge.
    const auto& end = line.back();
    EXPECT_TRUE(end.x2 >= -5 && end.x2 <= 544 && end.y2 >= -5 && end.y2 <= 484);
  }
}

class FieldLinesOnScreen : public field_test::VgaScreen {};

TEST_F(FieldLinesOnScreen, AKeyEndsTheCurrentLineAfterItsStepAndNoFurtherLineIsDrawn) {
  ChargeSet set;
  field_test::BuildExample(Example::kDipole, set);
  for (const long press_at : {1L, 40L, 700L}) {
    KeyAtCheckHost host(press_at);
    platform::SetHost(&host);
    ScreenPlotter screen;
    RecordingPlotter p(&screen);
    DrawAllFieldLines(set.Head(), 15, kStartingSpeed, p);
    platform::SetHost(nullptr);
    // The key arrives during stop check press_at; from then on nothing is drawn.
    ASSERT_GE(p.checks, press_at);
    EXPECT_EQ(p.lines.size(), p.drawn_at_check[press_at - 1]) << press_at;
    EXPECT_FALSE(set[0].Drawing);
    EXPECT_FALSE(set[1].Drawing);
    EXPECT_EQ(host.plain_polls, 0);
    // The key stays in the buffer for whoever reads next.
    ASSERT_FALSE(platform::KeyboardEmpty());
    EXPECT_EQ(ReadKey(), 'k');
    EXPECT_TRUE(platform::KeyboardEmpty());
  }
}

TEST_F(FieldLinesOnScreen, AKeyEndsOneLineAfterTheStepItFoundWaiting) {
  ChargeSet set;
  field_test::BuildExample(Example::kDipole, set);
  KeyAtCheckHost host(30);
  platform::SetHost(&host);
  ScreenPlotter screen;
  RecordingPlotter p(&screen);
  DrawFieldLineThrough(set.Head(), 270, 150, kStartingSpeed, p);
  EXPECT_EQ(p.lines.size(), 30u);
  EXPECT_EQ(p.checks, 30);
  EXPECT_EQ(host.plain_polls, 0);
  EXPECT_EQ(ReadKey(), 'k');
  // The line is on the screen in blue.
  EXPECT_EQ(At(p.line_tos.back().x, p.line_tos.back().y), 1);
}

}  // namespace
