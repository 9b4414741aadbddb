#include "editing/fixed_charge.h"

#include <gtest/gtest.h>

#include <vector>

#include "field/charges.h"
#include "support/dialog_run.h"
#include "support/headless_run.h"

namespace {

using testing_support::CountColour;
using testing_support::PixelAt;
using testing_support::ResetProgramState;
using testing_support::RunScreen;
using testing_support::SavePicture;
using testing_support::ScreenRunSettings;

constexpr int kCx = 270, kCy = 240;  // centre of the drawing area on a 640 x 480 screen

std::vector<long double> Values() {
  std::vector<long double> v;
  for (const Charge* c = ChargeList; c != nullptr; c = c->Next) v.push_back(c->Value);
  return v;
}

ScreenRunSettings Keyboard() {
  ScreenRunSettings s;
  s.mouse = false;
  return s;
}

class FixedCharge : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
};

TEST_F(FixedCharge, TypedAndPlacedWhereClicked) {
  const auto run = RunScreen(&FixedChargeDialog,
                             "shot open\nclick 200 210\nkey del del del\ntype 7\nshot typed\n"
                             "key enter\nshot entered\nclick 200 270\nmove 120 90\nshot picking\n"
                             "click 120 90\nshot placed\n");
  SavePicture(run.shots.at("open"), "fixed_open");
  SavePicture(run.shots.at("typed"), "fixed_typed");
  SavePicture(run.shots.at("entered"), "fixed_entered");
  SavePicture(run.shots.at("picking"), "fixed_picking");
  SavePicture(run.shots.at("placed"), "fixed_placed");
  ASSERT_TRUE(run.returned);
  ASSERT_EQ(Values(), std::vector<long double>{7});
  EXPECT_EQ(ChargeList->X, 120);
  EXPECT_EQ(ChargeList->Y, 90);
  EXPECT_TRUE(ChargesDefined);
  EXPECT_EQ(run.blocks_after, run.blocks_before);
}

TEST_F(FixedCharge, KeyboardAlonePlacesAtTheCrosshairWithEnterOrEsc) {
  for (const char* accept : {"enter", "esc"}) {
    ResetProgramState();
    const auto run = RunScreen(&FixedChargeDialog,
                               std::string("key alt+c\nkey del del del\ntype 4\nkey enter\n"
                                           "key alt+p\nkey right right up\nshot crosshair\nkey ") +
                                   accept + "\nshot placed\n",
                               Keyboard());
    ASSERT_TRUE(run.returned) << accept;
    ASSERT_EQ(Values(), std::vector<long double>{4}) << accept;
    EXPECT_EQ(ChargeList->X, kCx + 20) << accept;
    EXPECT_EQ(ChargeList->Y, kCy - 10) << accept;
    // The cross stood there, and is gone once the charge is placed.
    EXPECT_EQ(PixelAt(run.shots.at("crosshair"), kCx + 20 - 8, kCy - 10), 15) << accept;
    EXPECT_EQ(PixelAt(run.shots.at("placed"), kCx + 20 - 8, kCy - 10), 0) << accept;
    EXPECT_EQ(run.blocks_after, run.blocks_before) << accept;
  }
}

}  // namespace
