// SPDX-License-Identifier: MIT
// The four examples drawn on the VGA screen: all field lines, and the map.
// The pictures are written under the test output folder for looking at.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "field/evaluation.h"
#include "field/field_lines.h"
#include "field/plot_support.h"
#include "machine/graph.h"
#include "map/map_computation.h"
#include "screen/drawing_area.h"
#include "screen/screen_plotter.h"
#include "support/headless_run.h"

namespace {

using field_test::ChargeSet;
using field_test::CrossingsOnCircle;

constexpr int kBlue = 1, kRed = 4, kMagenta = 5;

class ExamplePictures : public field_test::VgaScreen {
 protected:
  void Draw(Example e) {
    field_test::BuildExample(e, set_);
    ASSERT_EQ(AreaCentreX, field_test::kAcx);
    ASSERT_EQ(AreaCentreY, field_test::kAcy);
    DrawCharges(set_.Head());
  }
  void DrawLines(Example e) {
    Draw(e);
    // Should a line never end, a key after a great many steps ends the drawing.
    field_test::KeyAtCheckHost safety(3'000'000);
    platform::SetHost(&safety);
    ScreenPlotter screen;
    DrawAllFieldLines(set_.Head(), field_test::kExampleReference, field_test::kStartingSpeed,
                      screen);
    platform::SetHost(nullptr);
    EXPECT_TRUE(platform::KeyboardEmpty()) << "a line never ended";
    EXPECT_EQ(safety.plain_polls, 0);
    testing_support::SavePicture(platform::TheMachine().screen,
                                 std::string("lines-") + field_test::ExampleName(e));
  }
  // As the map's driver does: the line colour, then the six phases on the screen.
  void DrawMap(Example e) {
    Draw(e);
    SetColor(kMagenta);
    ScreenPlotter screen;
    MapProgressSteps no_progress;
    ComputeMapLevels(*work_, set_.Head(), screen, no_progress);
    ASSERT_FALSE(TraceContours(*work_, screen));
    testing_support::SavePicture(platform::TheMachine().screen,
                                 std::string("map-") + field_test::ExampleName(e));
  }

  // Every contour pixel well away from the charges lies where the potential is
  // that of one of the levels drawn: within tolerance pixels along the gradient.
  void ExpectContoursOnTheirLevels(double min_distance, double tolerance) {
    int checked = 0, misplaced = 0;
    for (int y = 0; y <= 479; ++y) {
      for (int x = 0; x <= 538; ++x) {
        if (At(x, y) != kMagenta || NearACharge(x, y, min_distance)) continue;
        ++checked;
        const double v = Potential(x, y);
        const double gx = (Potential(x + 1, y) - Potential(x - 1, y)) / 2;
        const double gy = (Potential(x, y + 1) - Potential(x, y - 1)) / 2;
        const double gradient = std::hypot(gx, gy);
        double nearest = 1e30;
        for (int k = 2; k < kMapLevels; ++k) {
          nearest = std::min(nearest, std::fabs(v - static_cast<double>(work_->MapLevels[k])));
        }
        misplaced += nearest > tolerance * gradient;
      }
    }
    EXPECT_GT(checked, 300);
    EXPECT_LE(misplaced, checked / 50) << "of " << checked << " contour pixels";
  }

  bool NearACharge(int x, int y, double distance) const {
    for (const Charge* c = set_.Head(); c != nullptr; c = c->Next) {
      if (std::hypot(x - c->X, y - c->Y) < distance) return true;
    }
    return false;
  }
  // The potential at a real point, summed afresh in double.
  double Potential(double x, double y) const {
    double v = 0;
    for (const Charge* c = set_.Head(); c != nullptr; c = c->Next) {
      v += static_cast<double>(c->Value) / std::hypot(x - c->X, y - c->Y);
    }
    return v;
  }

  ChargeSet set_;
  std::unique_ptr<MapWorkArea> work_ = std::make_unique<MapWorkArea>();
};

TEST_F(ExamplePictures, DipoleLines) {
  DrawLines(Example::kDipole);
  // 16 lines leave the positive charge; each one that arrives at the negative
  // charge takes one of its 16 away, so 16 lines cross a circle around each.
  EXPECT_EQ(CrossingsOnCircle(170, 240, 14, kBlue), 16);
  EXPECT_EQ(CrossingsOnCircle(370, 240, 14, kBlue), 16);
  // The lines that leave outwards on either side: the negative charge's own
  // lines run away from it too.
  EXPECT_GT(Count(400, 225, 440, 255, kBlue), 20);
  EXPECT_GT(Count(100, 225, 140, 255, kBlue), 20);
  EXPECT_EQ(At(170, 240), 0);  // the charges are still there beneath the lines
  EXPECT_EQ(At(173, 240), kRed);
}
TEST_F(ExamplePictures, HclLines) {
  DrawLines(Example::kHydrogenChloride);
  // The +1 charge has the fewest lines, 2, straight up and straight down first.
  EXPECT_EQ(At(170, 228), kBlue);
  EXPECT_EQ(At(170, 252), kBlue);
  EXPECT_EQ(Count(140, 225, 160, 255, kBlue), 0);  // none leaves it to the left
  EXPECT_EQ(CrossingsOnCircle(370, 240, 14, kBlue), 16);
}
TEST_F(ExamplePictures, QuadrupoleLines) {
  DrawLines(Example::kFourCharges);
  // Every charge, the fourth too, has drawn its 6 lines.
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(CrossingsOnCircle(set_[c].X, set_[c].Y, 14, kBlue), 6) << "charge " << c + 1;
  }
  EXPECT_GT(Count(255, 330, 285, 380, kBlue), 20);  // below the fourth charge
}
TEST_F(ExamplePictures, CapacitorLines) {
  DrawLines(Example::kCapacitor);
  for (int c = 0; c < 5; ++c) {
    EXPECT_GE(CrossingsOnCircle(set_[c].X, set_[c].Y, 14, kBlue), 16) << "charge " << c + 1;
  }
  // Between the plates the lines run from one plate to the other: at least
  // the two of each positive charge that leave it nearest to straight up
  // cross the middle row.
  int crossings = 0;
  for (int x = 60; x <= 390; ++x) crossings += At(x, 240) == kBlue && At(x - 1, 240) != kBlue;
  EXPECT_GE(crossings, 10);
}
// Every example's map: the contours lie on their levels.
class ExampleMaps : public ExamplePictures, public ::testing::WithParamInterface<Example> {};

TEST_P(ExampleMaps, ContoursLieOnTheirLevels) {
  DrawMap(GetParam());
  ExpectContoursOnTheirLevels(20, 2.0);
}

INSTANTIATE_TEST_SUITE_P(, ExampleMaps, ::testing::ValuesIn(field_test::kExamples),
                         [](const ::testing::TestParamInfo<Example>& param) {
                           return std::string(field_test::ExampleName(param.param));
                         });

}  // namespace
