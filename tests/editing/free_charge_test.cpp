// SPDX-License-Identifier: MIT
#include "editing/free_charge.h"

#include <gtest/gtest.h>

#include <string>

#include "field/launch.h"
#include "screen/globals.h"
#include "support/dialog_run.h"
#include "support/headless_run.h"

namespace {

using testing_support::CountColour;
using testing_support::Keyboard;
using testing_support::PixelAt;
using testing_support::ResetProgramState;
using testing_support::RunScreen;
using testing_support::SavePicture;
using testing_support::ScreenRunSettings;
using testing_support::ThumbAt;

// Controls are checked as offsets from this centre, so the charge slider at (kCx - 175, kCy - 45)
// lies at (95, 195). The click scripts hold plain screen pixels and would not follow a change
// here.
constexpr int kCx = 270, kCy = 240;
// The record holds the mass in kilograms while the panel counts electron masses, so tests multiply
// by this to set a mass and divide by it to check one.
constexpr long double kElectronMass = 9.1E-31L;

class FreeChargeDialogTest : public testing_support::ScreenTest {};

// A thumb's position is the value's distance from the slider's minimum, scaled to the slider's
// length and truncated: charge 15 on -15 to 15 gives 30 * 81 / 30 = 81, the right end.
TEST_F(FreeChargeDialogTest, OpensWithTheThumbsOfTheRecord) {
  const auto run = RunScreen(&FreeChargeDialog, "shot open\nkey esc\n");
  const auto& s = run.shots.at("open");
  SavePicture(s, "free_open");
  // Charge 15: position 81; Vx 0: Trunc(40.5) = 40; Vy 0: 40; mass one electron's: 0.
  EXPECT_TRUE(ThumbAt(s, kCx - 175, kCy - 45, 81));
  EXPECT_TRUE(ThumbAt(s, kCx - 60, kCy - 45, 40));
  EXPECT_TRUE(ThumbAt(s, kCx + 55, kCy - 45, 40));
  // At position 0 the thumb's face starts 8 + 2 pixels right of the slider's x, and colour 7 is
  // that face.
  EXPECT_EQ(PixelAt(s, kCx - 175 + 10, kCy + 35), 7);
  // Every box shows a value.
  for (int x : {kCx - 175, kCx - 60, kCx + 55}) {
    EXPECT_GT(CountColour(s, x + 2, kCy - 73, x + 73, kCy - 57, 15), 0) << x;
  }
  EXPECT_GT(CountColour(s, kCx - 173, kCy - 3, kCx - 102, kCy + 13, 15), 0);
  // Another record: charge -5, Vx 10, VY 5 (shown as Vy -5), 150 electron masses.
  FreeCharge.Value = -5.0L;
  FreeCharge.VX = 10.0L;
  // The sign turns before scaling: a stored 5 is shown as -5, which is 15 above the minimum of
  // -20.
  FreeCharge.VY = 5.0L;
  FreeCharge.Mass = 150 * kElectronMass;
  const auto other = RunScreen(&FreeChargeDialog, "shot open\nkey esc\n");
  const auto& o = other.shots.at("open");
  EXPECT_TRUE(ThumbAt(o, kCx - 175, kCy - 45, 27));   // Trunc(10 * 81 / 30)
  EXPECT_TRUE(ThumbAt(o, kCx - 60, kCy - 45, 60));    // Trunc(30 * 81 / 40)
  EXPECT_TRUE(ThumbAt(o, kCx + 55, kCy - 45, 30));    // Trunc(15 * 80 / 40)
  EXPECT_TRUE(ThumbAt(o, kCx - 175, kCy + 25, 154));  // Trunc(149 * 311 / 299)
}

struct Typed {
  // The text starts and ends in mid-command: the test puts "key " in front, and the line break it
  // adds after the text ends the "type" command.
  const char* keys;  // the box's Alt key, the text, Enter, then Alt+C
  // What the record must hold after confirming. All four are compared in each case, so the boxes a
  // case leaves alone carry the start-up values 15, 1, 0 and 0.
  long double value, mass_in_electrons, vx, vy;
};

// Charges strictly between -1 and 1 become +1 whatever their sign, so -0.5 gives 1 while -1 stays.
// Velocities are held to -20 to 20 and masses to 1 to 300; Vy is clamped first and then negated,
// so -30 becomes -20 and is stored as 20.
TEST_F(FreeChargeDialogTest, TypedValuesAreClampedAndStoredOnConfirm) {
  const Typed cases[] = {
      {"alt+a\nkey del del\ntype -0.5", 1, 1, 0, 0},
      {"alt+a\nkey del del\ntype 0.9", 1, 1, 0, 0},
      {"alt+a\nkey del del\ntype -1", -1, 1, 0, 0},
      {"alt+a\nkey del del\ntype 20", 15, 1, 0, 0},
      {"alt+a\nkey del del\ntype -2.7", -2.7L, 1, 0, 0},
      {"alt+a\nkey del del\ntype 5-", 1, 1, 0, 0},  // not a number: 0, then 1
      {"alt+x\nkey del del\ntype -40", 15, 1, -20, 0},
      {"alt+x\nkey del del\ntype 7.5", 15, 1, 7.5L, 0},
      {"alt+y\nkey del del\ntype 5", 15, 1, 0, -5},  // a positive Vy points up the screen
      {"alt+y\nkey del del\ntype -30", 15, 1, 0, 20},
      {"alt+m\nkey del del\ntype 0", 15, 1, 0, 0},
      {"alt+m\nkey del del\ntype 500", 15, 300, 0, 0},
      {"alt+m\nkey del del\ntype 2.5", 15, 2.5L, 0, 0},
  };
  for (const auto& c : cases) {
    // The fixture is set up once per test, not per case, so without this a case would open with
    // the values the previous one confirmed.
    ResetProgramState();
    const auto run = RunScreen(
        &FreeChargeDialog, std::string("key ") + c.keys + "\nkey enter\nkey alt+c\n", Keyboard());
    ASSERT_TRUE(run.returned) << c.keys;
    // The expected number goes through Real48 too, since -2.7 has no exact binary form and would
    // differ from the stored, shorter value. The mass has been multiplied and divided, so it gets
    // a tolerance instead.
    EXPECT_EQ(FreeCharge.Value, Real48(c.value)) << c.keys;
    EXPECT_NEAR(static_cast<double>(FreeCharge.Mass / kElectronMass),
                static_cast<double>(c.mass_in_electrons), 1e-9)
        << c.keys;
    EXPECT_EQ(FreeCharge.VX, Real48(c.vx)) << c.keys;
    EXPECT_EQ(FreeCharge.VY, Real48(c.vy)) << c.keys;
    EXPECT_EQ(run.blocks_after, run.blocks_before);
  }
}

// Values must not be read back from the thumbs: -3.5 puts its thumb at Trunc(11.5 * 81 / 30) = 31,
// which stands for about -3.52.
TEST_F(FreeChargeDialogTest, ConfirmingUntouchedKeepsTheRecordButWholeMasses) {
  FreeCharge.Value = -3.5L;
  FreeCharge.VX = 1.25L;
  FreeCharge.VY = -2.5L;
  FreeCharge.Mass = 7.6L * kElectronMass;
  ASSERT_TRUE(RunScreen(&FreeChargeDialog, "key alt+c\n", Keyboard()).returned);
  EXPECT_EQ(FreeCharge.Value, Real48(-3.5L));
  EXPECT_EQ(FreeCharge.VX, Real48(1.25L));
  EXPECT_EQ(FreeCharge.VY, Real48(-2.5L));
  // The mass is edited as a whole number of electron masses.
  EXPECT_NEAR(static_cast<double>(FreeCharge.Mass / kElectronMass), 7.0, 1e-9);
}

// Confirming the dialog untouched keeps a whole mass, from the dialog or from a
// file, though its quotient by the electron's mass falls just short of it.
TEST_F(FreeChargeDialogTest, ConfirmingUntouchedKeepsEveryWholeMass) {
  for (int mass = 1; mass <= 300; ++mass) {
    // As the dialog stores it, with the program's electron mass.
    const Real48 stored = static_cast<Extended>(Real48(mass)) * ::kElectronMass;
    FreeCharge.Mass = stored;
    ASSERT_TRUE(RunScreen(&FreeChargeDialog, "key alt+c\n", Keyboard()).returned);
    EXPECT_EQ(FreeCharge.Mass, stored)
        << mass << " became " << static_cast<double>(FreeCharge.Mass / kElectronMass);
  }
}

// An arrow key moves the thumb by two positions. The Vy scale has 80 parts for 40 units, so two
// presses, four positions from the zero at 40, give exactly 2; the 81 parts of Vx have no position
// for zero.
TEST_F(FreeChargeDialogTest, SlidersDeliverTheirRealValues) {
  struct Case {
    const char* keys;
    long double value, vx, vy;
  } cases[] = {
      // From 81, twenty steps left: 41, 0.185, taken as +1.
      {"alt+1\nkey left left left left left left left left left left left left left left left "
       "left left left left left",
       1, 0, 0},
      // Five steps left: 71, -15 + 30 * 71 / 81.
      {"alt+1\nkey left left left left left", -15 + 30.0L * 71 / 81, 0, 0},
      // Vx from 40 (-0.25) right once: 42.
      {"alt+2\nkey right", 15, -20 + 40.0L * 42 / 81, 0},
      // Vy from 40 (0) right twice: 42 stands for 2, stored as -2.
      {"alt+3\nkey right right", 15, 0, -2},
  };
  for (const auto& c : cases) {
    ResetProgramState();
    const auto run = RunScreen(
        &FreeChargeDialog, std::string("key ") + c.keys + "\nkey enter\nkey alt+c\n", Keyboard());
    ASSERT_TRUE(run.returned) << c.keys;
    EXPECT_EQ(FreeCharge.Value, Real48(c.value)) << c.keys;
    EXPECT_EQ(FreeCharge.VX, Real48(c.vx)) << c.keys;
    EXPECT_EQ(FreeCharge.VY, Real48(c.vy)) << c.keys;
  }
}

TEST_F(FreeChargeDialogTest, GivingUpLeavesTheRecordAndTheScreenAsTheyWere) {
  FreeCharge.Value = 4.0L;
  FreeCharge.VX = 3.0L;
  FreeCharge.VY = -1.0L;
  FreeCharge.Mass = 12 * kElectronMass;
  // Copied after the assignments, so it holds the values as already rounded by the record's type
  // and can be compared byte by byte.
  const FreeChargeRecord before = FreeCharge;
  const char* scripts[] = {
      "key alt+a\nkey del del\ntype 9\nkey enter\nkey alt+x\nkey del del\ntype 1\nkey enter\n"
      "key alt+m\nkey del del\ntype 99\nkey enter\nkey alt+d\n",
      "key alt+3\nkey right right\nkey enter\nkey esc\n",
      "click 100 170\ntype 9\nkey enter\nclick 200 300\n",  // "Desistir" by mouse
  };
  int i = 0;
  // The state is deliberately not reset between scripts: each must leave the record as set above
  // for the next one and for the comparison with the copy.
  for (const char* script : scripts) {
    ScreenRunSettings settings;
    // Only the third script, index 2, clicks; the other two run without a mouse. A script inserted
    // before it would shift this index.
    settings.mouse = i++ == 2;
    const auto run = RunScreen(&FreeChargeDialog, script, settings);
    ASSERT_TRUE(run.returned) << script;
    EXPECT_EQ(FreeCharge.Value.Bytes(), before.Value.Bytes()) << script;
    EXPECT_EQ(FreeCharge.Mass.Bytes(), before.Mass.Bytes()) << script;
    EXPECT_EQ(FreeCharge.VX.Bytes(), before.VX.Bytes()) << script;
    EXPECT_EQ(FreeCharge.VY.Bytes(), before.VY.Bytes()) << script;
    EXPECT_TRUE(run.after_screen.pixels == run.before_screen.pixels) << script;
    EXPECT_EQ(run.blocks_after, run.blocks_before);
  }
}

TEST_F(FreeChargeDialogTest, ByMouseTheMassSliderReachesBeyondThePanel) {
  // A click 360 pixels right of the mass slider's x, outside the panel, starts
  // it; the thumb then follows the pointer, and a click ends it.
  const int mass_x = kCx - 175, mass_y = kCy + 25;
  // While the thumb follows the pointer only the column counts: row 100 is far above the slider,
  // yet the thumb goes to column 250. The last click confirms.
  const auto run = RunScreen(&FreeChargeDialog, "click " + std::to_string(mass_x + 360) + " " +
                                                    std::to_string(mass_y + 10) +
                                                    "\nmove 250 100\nshot moving\n"
                                                    "click 250 100\nshot moved\nclick 130 305\n");
  SavePicture(run.shots.at("moving"), "free_mass_moving");
  ASSERT_TRUE(run.returned);
  // Position 250 - 95 - 8 = 147: 1 + 299 * 147 / 311 electron masses.
  EXPECT_NEAR(static_cast<double>(FreeCharge.Mass / kElectronMass), 1 + 299.0 * 147 / 311, 1e-9);
  EXPECT_TRUE(ThumbAt(run.shots.at("moved"), mass_x, mass_y, 147));
}

TEST_F(FreeChargeDialogTest, ByMouseEveryBoxTakesTypedValues) {
  // Click each box, type, Enter; then "Confirmar".
  const auto run = RunScreen(&FreeChargeDialog,
                             "click 100 170\nkey del del\ntype -7\nkey enter\n"
                             "click 215 170\nkey del del\ntype 3\nkey enter\n"
                             "click 330 170\nkey del del\ntype -4\nkey enter\n"
                             "click 100 240\nkey del del\ntype 42\nshot typing\nkey enter\n"
                             "shot typed\nclick 100 300\n");
  SavePicture(run.shots.at("typing"), "free_typing");
  SavePicture(run.shots.at("typed"), "free_typed");
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(FreeCharge.Value, -7);
  EXPECT_EQ(FreeCharge.VX, 3);
  EXPECT_EQ(FreeCharge.VY, 4);
  EXPECT_NEAR(static_cast<double>(FreeCharge.Mass / kElectronMass), 42, 1e-9);
  // The sliders were drawn again at the typed values.
  const auto& s = run.shots.at("typed");
  EXPECT_TRUE(ThumbAt(s, kCx - 175, kCy - 45, 21));  // Trunc(8 * 81 / 30)
  EXPECT_TRUE(ThumbAt(s, kCx - 60, kCy - 45, 46));   // Trunc(23 * 81 / 40)
  EXPECT_TRUE(ThumbAt(s, kCx + 55, kCy - 45, 32));   // Trunc(16 * 80 / 40)
}

// Through the menus: a -15 placed at the centre, the free charge defined (or
// not), then launched from 50 pixels right of it with the keyboard alone.
testing_support::RunResult LaunchAfter(const std::string& definition) {
  // The definition is spliced in while the charges menu is open, so it must begin with a key of
  // that menu, return to it and end with a line break; the "key esc" that follows then leaves the
  // menu.
  testing_support::RunSettings settings;
  settings.mouse = false;
  return testing_support::RunScript(
      "key alt+d alt+c alt+f\nkey alt+p\nkey enter\n" + definition +
          "key esc\nkey alt+o alt+g alt+a alt+o\n"
          "key right right right right right\nkey enter\nshot flown\n",
      settings);
}

TEST_F(FreeChargeDialogTest, ConfirmedThenLaunchedWithItsNewValues) {
  // The +15 of start-up falls into the -15: its trail lies between the two.
  const auto attracted = LaunchAfter("");
  // Everything typed here is given up, so this flight must match the default one pixel for pixel.
  const auto given_up =
      LaunchAfter("key alt+l\nkey alt+a\nkey del del\ntype -5\nkey enter\nkey alt+d\n");
  // Confirmed as -5 with Vy 8: pushed away, and bent up the screen.
  const auto repelled = LaunchAfter(
      "key alt+l\nkey alt+a\nkey del del\ntype -5\nkey enter\nkey alt+y\nkey del del\ntype 8\n"
      "key enter\nshot dialog\nkey alt+c\n");
  SavePicture(attracted.shots.at("flown"), "free_launch_default");
  SavePicture(repelled.shots.at("flown"), "free_launch_confirmed");
  SavePicture(repelled.shots.at("dialog"), "free_launch_dialog");
  const auto& a = attracted.shots.at("flown");
  const auto& r = repelled.shots.at("flown");
  const int trail = 14;
  // The band runs from 6 pixels right of the fixed charge to 5 short of the launch point at kCx +
  // 50, which keeps both ends out of the count.
  EXPECT_GT(CountColour(a, kCx + 6, kCy - 3, kCx + 45, kCy + 3, trail), 20);
  EXPECT_EQ(CountColour(a, kCx + 56, 0, 530, 479, trail), 0);
  EXPECT_EQ(CountColour(r, kCx + 6, kCy - 3, kCx + 45, kCy + 3, trail), 0);
  // Rows above kCy - 20 are reached only if the typed Vy of 8 acts upwards; repulsion alone would
  // keep the trail on the centre row.
  EXPECT_GT(CountColour(r, kCx + 60, 0, 530, kCy - 20, trail), 20);
  EXPECT_TRUE(given_up.shots.at("flown").pixels == a.pixels);
}

}  // namespace
