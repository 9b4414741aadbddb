// SPDX-License-Identifier: MIT
#include "editing/arrangements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editing/free_charge.h"
#include "files/arrangement.h"
#include "screen/globals.h"
#include "shell/road_support.h"
#include "support/command_run.h"
#include "support/dialog_run.h"
#include "support/headless_run.h"

namespace {

using road::ChargeView;
using road::Differences;
using testing_support::RunResult;
using testing_support::RunScript;
using testing_support::RunSettings;

// All field lines and the equipotential map.
const std::string kDrawLinesAndMap = "key alt+o alt+g alt+l alt+e alt+o\n";

// A folder of the test's own for the files its scripts open and save.
class Arrangements : public testing_support::CommandRunTest {
 protected:
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
  }
  // The run, with the charge list each time the program settled.
  RunResult Run(const std::string& script, RunSettings settings = {}) {
    // Each run starts with no lists, so a test that compares two runs must copy what it needs
    // before the second one.
    lists_.clear();
    // settings is the function's own copy, so a caller can pass the same object to several runs. A
    // callback set by the caller would be replaced here.
    settings.on_settled = [this] { lists_.push_back(road::CopyOfChargeList()); };
    return RunScript(script, settings);
  }
  std::vector<std::vector<ChargeView>> lists_;
};

// Pixels of the VGA drawing area that are not black, away from the charges' discs.
int LitAwayFromCharges(const platform::Framebuffer& s, const std::vector<ChargeView>& charges) {
  int lit = 0;
  for (int y = 0; y <= 479; ++y) {
    for (int x = 0; x <= 538; ++x) {
      bool near = false;
      for (const ChargeView& c : charges) {
        // Each charge masks a square of 9 by 9 pixels, 4 on either side of its centre.
        near = near || (std::abs(x - c.x) <= 4 && std::abs(y - c.y) <= 4);
      }
      lit += !near && testing_support::PixelAt(s, x, y) != 0 ? 1 : 0;
    }
  }
  return lit;
}

TEST_F(Arrangements, TheFourExamplesSavedAndOpenedAgainGiveTheSamePictures) {
  for (const char* example : {"i", "h", "q", "c"}) {
    const std::string file = File(std::string("example-") + example + ".txt");
    // The save comes before the drawing, so the file can hold only the arrangement, and the second
    // run has to draw the picture anew from it.
    const RunResult chosen = Run("key alt+d alt+e alt+" + std::string(example) + "\nsave " + file +
                                 "\n" + kDrawLinesAndMap + "shot drawn\n");
    const auto chosen_list = lists_.back();
    const RunResult opened = Run("open " + file + "\n" + kDrawLinesAndMap + "shot drawn\n");
    ASSERT_EQ(chosen.status, 3) << example;  // the script ran out with FieldLab still running
    ASSERT_EQ(opened.status, 3) << example;
    EXPECT_EQ(lists_.back(), chosen_list) << example;
    const auto& a = chosen.shots.at("drawn");
    const auto& b = opened.shots.at("drawn");
    EXPECT_EQ(Differences(a, b, 0, 0, 639, 479), 0) << example;
    // Two blank screens would also be equal, so the picture itself is tested: some of the 539 *
    // 480 = 258720 pixels are black, and more than 500 are not.
    EXPECT_GT(testing_support::CountColour(a, 0, 0, 538, 479, 0), 0) << example;
    EXPECT_LT(testing_support::CountColour(a, 0, 0, 538, 479, 0), 539 * 480 - 500)
        << example << ": the lines and the map were drawn";
  }
}

TEST_F(Arrangements, ATypedArrangementOnCgaGivesItsPicturesAgainOnceSavedAndOpened) {
  Write("typed.txt",
        "# three charges and a free charge that flies off to the left\n"
        "fieldlab-arrangement 1\n"
        "charge +9 100 150\n"
        "charge -9 400 50   # the lower right\n"
        "charge +3 250 100\n"
        "precision 40\n"
        "speed 3\n"
        "free-charge -4 -2.5 3 12\n");
  const std::string saved = File("saved.txt");
  // Lines and map, then the launch and one equipotential from the points clicked.
  const std::string draw =
      "key alt+o alt+g alt+l alt+e alt+a alt+d alt+o\nclick 300 60\n"
      "click 180 120\nshot drawn\n";
  RunSettings cga;
  cga.display = "cga";
  const RunResult typed = Run("open " + File("typed.txt") + "\nsave " + saved + "\n" + draw, cga);
  const auto typed_list = lists_.at(1);
  // Heights in the file count up from the bottom row, which is 199 on CGA, so 150 becomes row 49,
  // 50 becomes 149 and 100 becomes 99. The order is by magnitude: -9 goes in front of the equal 9,
  // then 3 in front of both.
  EXPECT_EQ(typed_list, (std::vector<ChargeView>{{3, 250, 99}, {-9, 400, 149}, {9, 100, 49}}));
  const RunResult again = Run("open " + saved + "\n" + draw, cga);
  ASSERT_EQ(typed.status, 3);
  ASSERT_EQ(again.status, 3);
  EXPECT_EQ(lists_.at(1), typed_list);
  const auto& a = typed.shots.at("drawn");
  EXPECT_EQ(a.height, 200);
  EXPECT_EQ(Differences(a, again.shots.at("drawn"), 0, 0, 639, 199), 0);

  // Saved on CGA, the file opens on VGA, where it fits: the charges keep their
  // heights above the bottom row.
  const RunResult vga = Run("open " + saved + "\nshot opened\n");
  ASSERT_EQ(vga.status, 3);
  // The bottom row is now 479, so the same heights 100, 50 and 150 give rows 379, 429 and 329.
  EXPECT_EQ(lists_.at(1), (std::vector<ChargeView>{{3, 250, 379}, {-9, 400, 429}, {9, 100, 329}}));
  EXPECT_EQ(testing_support::PixelAt(vga.shots.at("opened"), 253, 379), 4);
}

TEST_F(Arrangements, OpenedChargesDrawAsTheSameChargesPlacedByHand) {
  // Builds the script lines for one charge, to be used inside the dialog that "key alt+d alt+c"
  // opens. The Del keys come before the typing so that the new value does not join the one already
  // in the field.
  auto place = [](const std::string& value, int x, int y) {
    return "key alt+f\nkey alt+c\nkey del del del del\ntype " + value +
           "\nkey enter\nkey alt+p\nclick " + std::to_string(x) + " " + std::to_string(y) + "\n";
  };
  const std::string draw = "key alt+o alt+g alt+l alt+o\nshot drawn\n";
  const RunResult by_hand = Run("key alt+d alt+c\n" + place("7", 150, 200) + place("-7", 400, 300) +
                                place("2", 300, 100) + "key esc\n" + draw);
  const auto hand_list = lists_.back();
  // The next run sets this global anew, so its value is copied now.
  const long double hand_reference = MaxChargeMagnitude;
  // The same charges in the same order, at the readouts' x and y.
  Write("same.txt",
        "fieldlab-arrangement 1\ncharge 7 150 279\ncharge -7 400 179\ncharge 2 300 379\n");
  const RunResult opened = Run("open " + File("same.txt") + "\n" + draw);
  ASSERT_EQ(by_hand.status, 3);
  ASSERT_EQ(opened.status, 3);
  // The file's heights 279, 179 and 379 are 479 minus these rows 200, 300 and 100, which is why
  // both runs must end with the same list.
  EXPECT_EQ(hand_list, (std::vector<ChargeView>{{2, 300, 100}, {-7, 400, 300}, {7, 150, 200}}));
  EXPECT_EQ(lists_.back(), hand_list);
  EXPECT_EQ(static_cast<long double>(MaxChargeMagnitude), hand_reference);
  // The readouts differ (the clicks moved the pointer); the drawing area does not.
  const auto& a = by_hand.shots.at("drawn");
  EXPECT_EQ(Differences(a, opened.shots.at("drawn"), 0, 0, 538, 479), 0);
  EXPECT_LT(testing_support::CountColour(a, 0, 0, 538, 479, 0), 539 * 480 - 500);
}

TEST_F(Arrangements, OpenReplacesTheChargesAndGivesOnlyTheSettingsItHolds) {
  // The charges 2 and -2 tie in magnitude and so test the order. The list grows from 3 to -1, 3,
  // then -1, 2, 3, and at last -2 stops in front of the 2, giving -1, -2, 2, 3.
  Write("lesson.txt",
        "fieldlab-arrangement 1\ncharge 3 10 10\ncharge -1 20 20\ncharge 2 30 30\n"
        "charge -2 40 40\nfree-charge -2 5 3 2\n");
  // The capacitor's ten charges first, and the precision changed in its dialog.
  const RunResult r =
      Run("key alt+d alt+e alt+c\nkey alt+o alt+c alt+p\nkey del del del\ntype 50\n"
          "key enter\nkey esc\nopen " +
          File("lesson.txt") + "\nshot opened\n");
  ASSERT_EQ(r.status, 3);
  // Placed in their order, each before the first that is not smaller.
  EXPECT_EQ(lists_.back(),
            (std::vector<ChargeView>{{-1, 20, 459}, {-2, 40, 439}, {2, 30, 449}, {3, 10, 469}}));
  // The file has no lines-reference line, so the reference is the largest magnitude among its
  // charges.
  EXPECT_EQ(static_cast<long double>(MaxChargeMagnitude), 3.0L);
  EXPECT_TRUE(ChargesDefined);
  EXPECT_EQ(static_cast<long double>(PrecisionPercent), 50.0L);  // not in the file: kept
  EXPECT_EQ(static_cast<long double>(SpeedFactor), 1.0L);
  EXPECT_EQ(static_cast<long double>(FreeCharge.Value), -2.0L);
  EXPECT_EQ(static_cast<long double>(FreeCharge.VX), 5.0L);
  EXPECT_EQ(static_cast<long double>(FreeCharge.VY), -3.0L);  // shown up the screen, kept down
  // The file gives the mass in electron masses. The product is rounded to Real48 before comparing,
  // because the stored mass has been rounded that way too.
  EXPECT_EQ(FreeCharge.Mass, Real48(2 * kElectronMass));
  // The capacitor's lines of charges are gone, the new ones drawn.
  const auto& s = r.shots.at("opened");
  // One of the capacitor's charges stood at column 75, row 290, so black just right of its centre
  // shows that it was wiped. The next check looks at the same spot of the new charge 3, at height
  // 10 and so in row 469.
  EXPECT_EQ(testing_support::PixelAt(s, 75 + 3, 290), 0);
  EXPECT_EQ(testing_support::PixelAt(s, 10 + 3, 469), 4);
  EXPECT_EQ(road::PanelPixels(s, 639, 479), 0);

  // A file without charges leaves none defined, as at start-up.
  Write("empty.txt", "fieldlab-arrangement 1\n");
  // An example is chosen first so that there are charges for the empty file to remove.
  ASSERT_EQ(Run("key alt+d alt+e alt+i\nopen " + File("empty.txt") + "\nshot x\n").status, 3);
  EXPECT_TRUE(lists_.back().empty());
  EXPECT_FALSE(ChargesDefined);
}

TEST_F(Arrangements, WhatIsSavedIsWhatTheDialogsShow) {
  // The free charge's dialog: charge 4, Vx 0 (its default), Vy 7 (up the screen), mass 3.
  const RunResult r =
      Run("key alt+d alt+e alt+h\nkey alt+d alt+c alt+l\nkey alt+a del del\ntype 4\nkey enter\n"
          "key alt+y del del del\ntype 7\nkey enter\nkey alt+m del del del\ntype 3\nkey enter\n"
          "key alt+c\nkey esc\nsave " +
          File("saved.txt") + "\n");
  ASSERT_EQ(r.status, 3);
  // The charges are written with the largest magnitude first, the reverse of the list's order.
  // Placing -15 and then +1, which goes in front of it, rebuilds the list on opening. Height 239
  // is row 240 counted from the bottom row 479.
  EXPECT_EQ(Slurp(dir_ / "saved.txt"),
            "# FieldLab: charges in the order they are placed, at x and y as the X and Y\n"
            "# readouts show them.\n"
            "fieldlab-arrangement 1\n"
            "charge -15 370 239\n"
            "charge +1 170 239\n"
            "lines-reference 15\n"
            "precision 100\n"
            "speed 1\n"
            "free-charge 4 0 7 3\n");
}

TEST_F(Arrangements, OpenWaitsForADrawingToEndAndThenReplacesIt) {
  Write("dipole.txt", "fieldlab-arrangement 1\ncharge -15 370 239\ncharge 15 170 239\n");
  // The line after the wait runs while the capacitor's lines are drawn.
  const RunResult r = Run("key alt+d alt+e alt+c\n" + kDrawLinesAndMap + "wait 5\nopen " +
                          File("dipole.txt") + "\nshot opened\n");
  ASSERT_EQ(r.status, 3);
  const std::vector<ChargeView> dipole = {{15, 170, 240}, {-15, 370, 240}};
  EXPECT_EQ(lists_.back(), dipole);
  const auto& s = r.shots.at("opened");
  // Nothing but the two charges: the drawing ended, then the area was cleared.
  EXPECT_EQ(LitAwayFromCharges(s, dipole), 0);
  EXPECT_EQ(testing_support::PixelAt(s, 173, 240), 4);
}

TEST_F(Arrangements, OpenInAMenuOrDialogEndsTheRunNamingTheLine) {
  Write("dipole.txt", "fieldlab-arrangement 1\ncharge -15 370 239\ncharge 15 170 239\n");
  for (const char* where : {"key alt+d", "key alt+o alt+c", "key alt+s"}) {
    ::testing::internal::CaptureStderr();
    const RunResult r = Run(std::string(where) + "\nopen " + File("dipole.txt") + "\nshot x\n");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 2) << where;
    EXPECT_EQ(err,
              "script:2: open: a menu or dialog is open; FieldLab opens an arrangement on its "
              "main screen only\n")
        << where;
    EXPECT_EQ(r.shots.count("x"), 0u) << where;
    // No charges were there before, so a list that is missing or empty shows that the refused open
    // placed none.
    EXPECT_TRUE(lists_.empty() || lists_.back().empty()) << where;
  }
}

TEST_F(Arrangements, AFileThatIsNoGoodArrangementEndsTheRunWithStatusTwo) {
  Write("bad.txt", "fieldlab-arrangement 1\ncharge 15 170 239\ncharge 20 370 239\n");
  for (const std::string& file : {File("bad.txt"), File("missing.txt")}) {
    ::testing::internal::CaptureStderr();
    const RunResult r = Run("key alt+d alt+e alt+i\nopen " + file + "\nshot x\n");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.shots.count("x"), 0u);
    // The example's two charges are still there. Had the good line been applied before the bad one
    // was found, the list would hold a single charge.
    EXPECT_EQ(lists_.back(), (std::vector<ChargeView>{{15, 170, 240}, {-15, 370, 240}}));
    const std::string expected =
        file == File("bad.txt")
            ? "fieldlab: " + file + ":3: the charge '20' is not a whole number from -15 to 15\n"
            : "fieldlab: cannot read " + file + ": No such file or directory\n";
    EXPECT_EQ(err, expected);
  }
}

TEST_F(Arrangements, ASaveThatCannotBeWrittenEndsTheRunWithStatusFour) {
  const std::string file = File("no-such-folder/a.txt");
  ::testing::internal::CaptureStderr();
  const RunResult r = Run("save " + file + "\nshot x\n");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(err, "fieldlab: cannot write " + file + ": No such file or directory\n");
  EXPECT_EQ(r.shots.count("x"), 0u);
  // A file there is replaced whole.
  Write("old.txt", std::string(5000, 'x'));
  ASSERT_EQ(Run("save " + File("old.txt") + "\n").status, 3);
  // The old file is far longer than the saved text, so writing over it without cutting it off
  // would leave a tail of x characters, which the search for "xx" would find.
  const std::string replaced = Slurp(dir_ / "old.txt");
  EXPECT_EQ(replaced.rfind("# FieldLab", 0), 0u);
  EXPECT_EQ(replaced.find("xx"), std::string::npos);
}

class CurrentArrangementTest : public testing_support::ScreenTest {};

TEST_F(CurrentArrangementTest, TheFreeChargesMassComesBackAsTheElectronMassesTheDialogStored) {
  std::vector<long double> masses;
  // The range runs from p = 0, mass 1, to p = 311, mass 300, in 312 even steps. The values added
  // after it are ones that can be typed, with both ends of the range among them.
  for (int p = 0; p <= 311; ++p) masses.push_back(1 + 299.0L * p / 311);  // the slider's
  for (const long double m : {1.0L, 1.5L, 2.7L, 99.99L, 123.456789L, 299.999L, 300.0L}) {
    masses.push_back(m);
  }
  for (const long double typed : masses) {
    const Real48 m = typed;
    FreeCharge.Mass = static_cast<Extended>(m) * kElectronMass;  // as the dialog stores it
    const Real48 shown = CurrentArrangement().free_charge->mass;
    // The shown mass is a quotient rounded to Real48 and may differ slightly from the typed one.
    // What must hold is that multiplying it again gives exactly the stored mass, so that saving
    // and opening changes nothing.
    EXPECT_EQ(Real48(static_cast<Extended>(shown) * kElectronMass), FreeCharge.Mass)
        << static_cast<double>(typed);
    // Rounding must not push the ends past the range either: a typed 300 may not come back as
    // slightly more than 300.
    EXPECT_GE(shown, 1.0L);
    EXPECT_LE(shown, 300.0L);
  }
}

// Read from a file, stored as the program stores it and written again, every
// mass of one decimal comes back as it was written, not as a neighbour a unit
// in the last place away ("1.8", not "1.799999999997").
TEST_F(CurrentArrangementTest, EveryMassOfOneDecimalIsSavedAsItWasGiven) {
  int changed = 0;
  for (int tenths = 10; tenths <= 3000; ++tenths) {
    const std::string given = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    const std::string written =
        tenths % 10 == 0 ? std::to_string(tenths / 10) : given;  // the fewest digits
    platform::Arrangement file;
    std::string error;
    ASSERT_TRUE(
        platform::ParseArrangement("fieldlab-arrangement 1\nfree-charge 1 0 0 " + given + "\n",
                                   "t.txt", platform::LimitsForScreen(640, 480), file, error))
        << error;
    FreeCharge.Mass = static_cast<Extended>(file.free_charge->mass) * ::kElectronMass;  // as opened
    const std::string text = platform::ArrangementText(CurrentArrangement());
    const bool same = text.find(" 0 0 " + written + "\n") != std::string::npos;
    changed += same ? 0 : 1;
    EXPECT_TRUE(same) << given << " came back in\n" << text;
    if (changed > 5) break;
  }
  EXPECT_EQ(changed, 0);
}

}  // namespace
