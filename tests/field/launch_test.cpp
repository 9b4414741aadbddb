// SPDX-License-Identifier: MIT
#include "field/launch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "field/evaluation.h"
#include "field/plot_support.h"
#include "machine/console.h"
#include "machine/graph.h"
#include "screen/drawing_area.h"
#include "screen/screen_plotter.h"

namespace {

using field_test::ChargeSet;
using field_test::KeyAtCheckHost;
using field_test::RecordingPlotter;

constexpr double kPixelsPerVelocityUnit = 1.7232;  // a velocity unit moves this far each step

FreeChargeRecord Defaults() {
  FreeChargeRecord fc;
  fc.Value = 15;
  fc.Mass = 9.1E-31L;
  fc.VX = 0;
  fc.VY = 0;
  return fc;
}

ImageBlock kNoSprite = nullptr;

TEST(FreeChargeStep, WithoutAFieldTheChargeMovesStraightOn) {
  double x = 100, y = 100, vx = 1 * kVelocityScale, vy = 0;
  FreeChargeStep(x, y, vx, vy, nullptr, Defaults());
  EXPECT_NEAR(x - 100, kPixelsPerVelocityUnit, 1e-4);
  EXPECT_EQ(y, 100);
  EXPECT_EQ(vx, 1 * kVelocityScale);
}

TEST(FreeChargeStep, EveryStepChangesTheVelocityByTheSameAmount) {
  ChargeSet set;
  set.Add(15, 100, 100);
  struct Case {
    long double value, mass;
    double change;  // pixels per step added to the speed each step, + to the right
  } cases[] = {
      {15, 9.1E-31L, 13.58},  // the defaults: about 13.6 pixels per step every step
      {15, 18.2E-31L, 6.79},  // twice the mass, half the change
      {-15, 9.1E-31L, -13.58},
      {1, 9.1E-31L, 0.9052},
  };
  for (const auto& c : cases) {
    FreeChargeRecord fc = Defaults();
    fc.Value = c.value;
    fc.Mass = c.mass;
    double x = 150, y = 100, vx = 0, vy = 0;
    double previous = 0;
    for (int step = 1; step <= 3; ++step) {
      const double x_before = x;
      FreeChargeStep(x, y, vx, vy, set.Head(), fc);
      // Whatever the distance, the same change; it moves the charge at once.
      EXPECT_NEAR(vx * kTimeStep - previous, c.change, 0.01) << c.value << " step " << step;
      EXPECT_NEAR(x - x_before, vx * kTimeStep, 1e-9);
      EXPECT_EQ(vy, 0);
      previous = vx * kTimeStep;
    }
  }
}

TEST(Launch, WithoutAFieldTheChargeRunsRightUntilItsColumnPasses639) {
  FreeChargeRecord fc = Defaults();
  fc.VX = 1;
  fc.StartX = 100;
  fc.StartY = 100;
  RecordingPlotter p;
  LaunchFreeCharge(nullptr, fc, kNoSprite, p);
  // 100 + 313 steps of 1.7232 pixels rounds to 639, inside; 314 steps to 641.
  ASSERT_EQ(p.line_tos.size(), 314u);
  EXPECT_EQ(p.line_tos.back().x, 641);
  EXPECT_EQ(p.line_tos[312].x, 639);
  for (std::size_t k = 0; k < p.line_tos.size(); ++k) {
    EXPECT_EQ(p.line_tos[k].x, PixelOf(100 + (k + 1) * 9.573397477E-8L * 1.8E7L));
    EXPECT_EQ(p.line_tos[k].y, 100);
  }
  EXPECT_EQ(p.moves.front().x, 100);
  EXPECT_EQ(p.colour, 14);  // the trail is yellow
  // At each position the disc flashes: put twice by exclusive or, 15 ms apart,
  // one pixel up and left of the trail's end.
  ASSERT_EQ(p.images.size(), 2 * p.line_tos.size());
  ASSERT_EQ(p.delays.size(), p.line_tos.size());
  for (std::size_t k = 0; k < p.line_tos.size(); ++k) {
    for (int twice = 0; twice < 2; ++twice) {
      const auto& image = p.images[2 * k + twice];
      EXPECT_EQ(image.x, p.line_tos[k].x - 4);
      EXPECT_EQ(image.y, p.line_tos[k].y - 4);
      EXPECT_EQ(image.mode, kXorPut);
    }
    EXPECT_EQ(p.delays[k], 15u);
  }
}

TEST(Launch, ADownwardVelocityMovesTheChargeDownAndTheTrailIsWhiteOnTwoColours) {
  FreeChargeRecord fc = Defaults();
  fc.VY = 1;
  fc.StartX = 300;
  fc.StartY = 10;
  RecordingPlotter p(nullptr, 639, 199, false);
  LaunchFreeCharge(nullptr, fc, kNoSprite, p);
  // The area is 640 x 480 whatever the display: the charge goes on below row 199.
  // 10 + 273 steps of 1.7232 pixels is 480.4: the first row past 479.
  EXPECT_EQ(p.line_tos.size(), 273u);
  EXPECT_EQ(p.line_tos.back().y, 480);
  EXPECT_EQ(p.line_tos.back().x, 300);
  EXPECT_EQ(p.colour, 15);
}

TEST(Launch, ANegativeChargeStopsAtTheThirdStepWhenItsPathCrossesTheFixedCharge) {
  // At rest 50 pixels right of +15: it lands 36 and 9 pixels away, then its
  // third step of 41 pixels would carry it through the fixed charge.
  ChargeSet set;
  Charge& fixed = set.Add(15, 100, 100);
  fixed.LineCount = 16;
  FreeChargeRecord fc = Defaults();
  fc.Value = -15;
  fc.StartX = 150;
  fc.StartY = 100;
  RecordingPlotter p;
  LaunchFreeCharge(set.Head(), fc, kNoSprite, p);
  ASSERT_EQ(p.line_tos.size(), 3u);
  EXPECT_EQ(p.line_tos[0].x, 136);
  EXPECT_EQ(p.line_tos[1].x, 109);
  // The trail ends at the point of the path nearest the charge: its centre.
  EXPECT_EQ(p.line_tos[2].x, 100);
  EXPECT_EQ(p.line_tos[2].y, 100);
  EXPECT_EQ(p.images.size(), 6u);
  EXPECT_EQ(p.images[4].x, 100 - 4);
  // The mark of a point on the centre: direction trunc(16 * 0.75).
  EXPECT_EQ(fixed.DirectionsUsed, 1 << 12);
}

TEST(Launch, APathPassingBesideAChargeEndsAtItsNearestPoint) {
  ChargeSet set;
  Charge& far = set.Add(-1, 600, 400);
  Charge& grazed = set.Add(1, 300, 105);  // 5 pixels below the path
  far.LineCount = grazed.LineCount = 16;
  FreeChargeRecord fc = Defaults();
  fc.Value = 1;
  fc.Mass = 1.0L;  // so heavy that the field does not bend the path
  fc.VX = 12;      // about 20.7 pixels a step
  fc.StartX = 100;
  fc.StartY = 100;
  RecordingPlotter p;
  LaunchFreeCharge(set.Head(), fc, kNoSprite, p);
  ASSERT_FALSE(p.line_tos.empty());
  // 100 + 9 steps of 20.68 is 286 (14 pixels short), 10 steps 307 (within
  // reach by the path only: 7 right of the charge and 5 above it, at its
  // distance 8.6); the trail stops right above the charge.
  EXPECT_EQ(p.line_tos.size(), 10u);
  EXPECT_EQ(p.line_tos.back().x, 300);
  EXPECT_EQ(p.line_tos.back().y, 100);
  EXPECT_EQ(grazed.DirectionsUsed, 1 << 4);  // straight above it
  EXPECT_EQ(far.DirectionsUsed, 0);
}

TEST(Launch, ALandingWithinReachEndsTheFlightThereAsBefore) {
  ChargeSet set;
  Charge& fixed = set.Add(15, 100, 100);
  fixed.LineCount = 16;
  FreeChargeRecord fc = Defaults();
  fc.Value = -15;
  fc.StartX = 119;  // one step of 13.6 pixels lands 5 pixels right of the charge
  fc.StartY = 100;
  RecordingPlotter p;
  LaunchFreeCharge(set.Head(), fc, kNoSprite, p);
  ASSERT_EQ(p.line_tos.size(), 1u);
  EXPECT_EQ(p.line_tos[0].x, 105);
  EXPECT_EQ(fixed.DirectionsUsed, 1 << 0);
  // A start within reach: nothing moves, nothing is drawn, the charge is marked.
  RecordingPlotter q;
  fixed.DirectionsUsed = 0;
  fc.StartX = 100;
  fc.StartY = 94;
  LaunchFreeCharge(set.Head(), fc, kNoSprite, q);
  EXPECT_TRUE(q.line_tos.empty());
  EXPECT_TRUE(q.images.empty());
  EXPECT_EQ(fixed.DirectionsUsed, 1 << 4);
}

TEST(Launch, APositiveChargeAtRestBesideAPositiveOneIsDrivenAway) {
  ChargeSet set;
  set.Add(15, 100, 100);
  FreeChargeRecord fc = Defaults();
  fc.StartX = 150;
  fc.StartY = 100;
  RecordingPlotter p;
  LaunchFreeCharge(set.Head(), fc, kNoSprite, p);
  // 13.6, 27.2, 40.7 ... pixels a step to the right until past column 639.
  ASSERT_GE(p.line_tos.size(), 3u);
  EXPECT_EQ(p.line_tos[0].x, 164);
  EXPECT_EQ(p.line_tos[1].x, 191);
  EXPECT_EQ(p.line_tos[2].x, 231);
  // After 8 steps it is at 150 + 36 * 13.58 = 638.8, just inside; the 9th takes it out.
  EXPECT_EQ(p.line_tos.size(), 9u);
  EXPECT_EQ(p.line_tos.back().x, 761);
}

class LaunchOnScreen : public field_test::VgaScreen {
 protected:
  void SetUp() override {
    VgaScreen::SetUp();
    MakeFreeChargeSprite(sprite_);
    SetViewPort(0, 0, MaxX - 101, MaxY, true);
  }
  void TearDown() override {
    FreeMem(sprite_, ImageSize(13, 13, 19, 19));
    VgaScreen::TearDown();
  }
  ImageBlock sprite_ = nullptr;
};

TEST_F(LaunchOnScreen, AKeyEndsTheFlightAfterTheCurrentStepAndTheTrailStays) {
  FreeChargeRecord fc = Defaults();
  fc.VX = 2;
  fc.StartX = 50;
  fc.StartY = 100;
  KeyAtCheckHost host(10);
  platform::SetHost(&host);
  ScreenPlotter screen;
  RecordingPlotter p(&screen);
  LaunchFreeCharge(nullptr, fc, sprite_, p);
  platform::SetHost(nullptr);
  EXPECT_EQ(p.checks, 10);
  EXPECT_EQ(p.line_tos.size(), 9u);
  EXPECT_EQ(host.plain_polls, 0);
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_TRUE(platform::KeyboardEmpty());
  // The trail is yellow from the start to the last position; the disc, put
  // twice by exclusive or, has left nothing behind.
  const int end = p.line_tos.back().x;
  EXPECT_EQ(end, PixelOf(50 + 9 * 2 * kPixelsPerVelocityUnit));
  EXPECT_EQ(Count(50, 100, end, 100, 14), end - 50 + 1);
  EXPECT_EQ(Count(0, 0, 538, 479, 14), end - 50 + 1);
}

}  // namespace
