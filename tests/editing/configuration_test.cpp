// SPDX-License-Identifier: MIT
#include "editing/configuration.h"

#include <gtest/gtest.h>

#include <string>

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

constexpr int kCx = 270, kCy = 240;
// With the centre at (270, 240) the sliders start at x = 160, at y = 210 for precision and y = 280
// for speed. A thumb travels from position 0 to 56, and position 0 answers to a click at x = 168.
constexpr int kSliderX = kCx - 110, kPrecisionY = kCy - 30, kSpeedY = kCy + 40;

class Configuration : public testing_support::ScreenTest {};

// The thumb of the slider at height y stands at position p.
bool ThumbAt(const platform::Framebuffer& s, int y, int p) {
  return testing_support::ThumbAt(s, kSliderX, y, p);
}

// Typed values are held to 20 to 100 for precision and 1 to 5 for speed, and the thumb is set from
// the result: (60 - 20) * 56 / 80 = 28, and (2.5 - 1) * 56 / 4 = 21.
TEST_F(Configuration, TypedSettingsAreClampedAndKeepTheirFractions) {
  struct Case {
    long double precision_before, speed_before;
    const char* keys;
    long double precision, speed;
    int precision_position, speed_position;
  } cases[] = {
      {100, 1, "alt+p\nkey del del del\ntype 150", 100, 1, 56, 0},
      {100, 1, "alt+p\nkey del del del\ntype 10", 20, 1, 0, 0},
      {100, 1, "alt+p\nkey del del del\ntype 55.5", 55.5L, 1, 25, 0},  // Nearest(24.85)
      {100, 1, "alt+p\nkey del del del\ntype 60", 60, 1, 28, 0},
      {55.5L, 1, "alt+p", 55, 1, 25, 0},  // Enter alone drops the fraction
      {100, 1, "alt+v\nkey del del\ntype 7", 100, 5, 56, 56},
      {100, 1, "alt+v\nkey del del\ntype -3", 100, 1, 56, 0},
      {100, 1, "alt+v\nkey del del\ntype 2.5", 100, 2.5L, 56, 21},
      {100, 3.5L, "alt+v", 100, 3, 56, 28},
  };
  for (const auto& c : cases) {
    // Puts the settings back to 100 and 1, so it must come before the case's own starting values
    // are set.
    ResetProgramState();
    PrecisionPercent = c.precision_before;
    SpeedFactor = c.speed_before;
    const auto run =
        RunScreen(&ConfigurationDialog,
                  std::string("key ") + c.keys + "\nkey enter\nshot edited\nkey esc\n", Keyboard());
    ASSERT_TRUE(run.returned) << c.keys;
    EXPECT_EQ(PrecisionPercent, Real48(c.precision)) << c.keys;
    EXPECT_EQ(SpeedFactor, Real48(c.speed)) << c.keys;
    EXPECT_TRUE(ThumbAt(run.shots.at("edited"), kPrecisionY, c.precision_position)) << c.keys;
    // Where Enter turns 3.5 into 3 this asks for 28, not the 35 that belongs to 3.5: the thumb has
    // to follow the stored value.
    EXPECT_TRUE(ThumbAt(run.shots.at("edited"), kSpeedY, c.speed_position)) << c.keys;
    EXPECT_EQ(run.blocks_after, run.blocks_before);
  }
}

// An arrow key moves the thumb two positions, so 28 steps cover the whole travel. Precision keeps
// the fraction its position gives, about 97.14 at 54, while speed is cut to a whole number.
TEST_F(Configuration, SlidersGiveRealPrecisionAndWholeSpeed) {
  struct Case {
    const char* keys;
    long double precision, speed;
  } cases[] = {
      // From 100 (position 56) one step left: 54, 20 + 80 * 54 / 56.
      {"alt+c\nkey left", 20 + 80.0L * 54 / 56, 1},
      {"alt+c\nkey left left left left left left left left left left left left left left left "
       "left left left left left left left left left left left left left left left",
       20, 1},  // the left end of the travel
      // From 1 (position 0) ten steps right: 20, 1 + 4 * 20 / 56 = 2.43, taken as 2.
      {"alt+u\nkey right right right right right right right right right right", 100, 2},
      {"alt+u\nkey right right right right right right right right right right right right "
       "right right right right right right right right right right right right right right "
       "right right right right",
       100, 5},
      // A slider ended without a move only drops the fraction.
      {"alt+u\nkey up", 100, 1},
  };
  for (const auto& c : cases) {
    ResetProgramState();
    const auto run = RunScreen(&ConfigurationDialog,
                               std::string("key ") + c.keys + "\nkey enter\nkey esc\n", Keyboard());
    ASSERT_TRUE(run.returned) << c.keys;
    // 20 + 80 * 54 / 56 has no exact binary form, so the expected value is rounded to Real48
    // first; a bare long double would differ in its last places.
    EXPECT_EQ(PrecisionPercent, Real48(c.precision)) << c.keys;
    EXPECT_EQ(SpeedFactor, Real48(c.speed)) << c.keys;
  }
  // The speed slider's value at 3.5 (position 35, exactly 3.5) comes back as 3.
  ResetProgramState();
  // Set after the reset, which would undo it. Position 35 gives 3.5 back without error, so the 3
  // comes from dropping the fraction; rounding to nearest would give 4.
  SpeedFactor = 3.5L;
  ASSERT_TRUE(RunScreen(&ConfigurationDialog, "key alt+u\nkey up\nkey enter\nkey esc\n", Keyboard())
                  .returned);
  EXPECT_EQ(SpeedFactor, 3);
}

// Esc is no cancel here: it keeps the entries just as Alt+O does.
TEST_F(Configuration, EveryWayOfClosingKeepsTheChanges) {
  struct Case {
    const char* close;
    bool mouse;
  } cases[] = {{"key esc", true},
               {"key alt+o", true},
               {"click 580 20", true},
               {"key esc", false},
               {"key alt+o", false}};
  for (const auto& c : cases) {
    ResetProgramState();
    ScreenRunSettings settings;
    settings.mouse = c.mouse;
    const auto run = RunScreen(&ConfigurationDialog,
                               std::string("key alt+p\nkey del del del\ntype 40\nkey enter\n"
                                           "key alt+v\nkey del del\ntype 4\nkey enter\n") +
                                   c.close + "\n",
                               settings);
    ASSERT_TRUE(run.returned) << c.close;
    EXPECT_EQ(PrecisionPercent, 40) << c.close;
    EXPECT_EQ(SpeedFactor, 4) << c.close;
    EXPECT_TRUE(run.after_screen.pixels == run.before_screen.pixels) << c.close;
    EXPECT_EQ(run.blocks_after, run.blocks_before) << c.close;
  }
}

// The slider is worked without dragging: the first click, at x = 170, takes hold of the thumb, the
// move carries it, and the second click leaves it where it stands.
TEST_F(Configuration, ByMouseBoxesAndSliders) {
  // The precision box by a click, then the speed slider: clicked, moved, clicked.
  const auto run = RunScreen(&ConfigurationDialog,
                             "shot open\nclick 190 190\nkey del del del\ntype 30\nkey enter\n"
                             "click 170 290\nmove 200 290\nshot moving\nclick 200 290\n"
                             "shot changed\nclick 580 20\n");
  SavePicture(run.shots.at("open"), "configuration_open");
  SavePicture(run.shots.at("changed"), "configuration_changed");
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(PrecisionPercent, 30);
  // Position 200 - 160 - 8 = 32: 1 + 4 * 32 / 56 = 3.29, taken as 3.
  EXPECT_EQ(SpeedFactor, 3);
  const auto& open = run.shots.at("open");
  EXPECT_TRUE(ThumbAt(open, kPrecisionY, 56));
  EXPECT_TRUE(ThumbAt(open, kSpeedY, 0));
  // The two tildes over "Precisao", in black on the panel's face.
  EXPECT_EQ(PixelAt(open, kCx - 30 + 49, kCy - 60 + 7), 0);
  EXPECT_EQ(PixelAt(open, kCx - 30 + 50, kCy - 60 + 6), 0);
  EXPECT_EQ(PixelAt(open, kCx - 30 + 78, kCy - 30 + 7), 0);
  EXPECT_EQ(PixelAt(open, kCx - 30 + 79, kCy - 30 + 6), 0);
  EXPECT_TRUE(ThumbAt(run.shots.at("changed"), kPrecisionY, 7));  // Nearest(10 * 56 / 80)
  // A speed of 3 would stand at (3 - 1) * 56 / 4 = 28. The slider leaves its thumb at 32, where it
  // was let go, although the stored value lost its fraction.
  EXPECT_TRUE(ThumbAt(run.shots.at("changed"), kSpeedY, 32));
}

// Through the operations menu, by keys and by mouse; the field lines of the
// dipole drawn next follow the new step.
TEST_F(Configuration, ThroughTheMenuAndUsedByTheNextDrawing) {
  // Loads the dipole, then draws its field lines. It runs after the case's own settings, so they
  // must survive the loading of the example.
  const std::string lines = "key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+o\nshot lines\n";
  // The empty scripts give the default picture for each input mode. In the mouse case the thumb
  // goes to x = 224, position 224 - 168 = 56, which is speed 5.
  struct Case {
    const char* settings_script;
    bool mouse;
    long double precision, speed;
  } cases[] = {
      {"", false, 100, 1},
      {"key alt+o alt+c\nshot dialog\nkey alt+v\nkey del del\ntype 5\nkey enter\n"
       "key alt+p\nkey del del del\ntype 50\nkey enter\nkey esc\n",
       false, 50, 5},
      {"click 570 20\nclick 350 260\nshot dialog\nclick 170 290\nmove 224 290\nclick 224 290\n"
       "click 570 20\n",
       true, 100, 5},
      {"", true, 100, 1},
  };
  std::vector<platform::Framebuffer> drawn;
  for (const auto& c : cases) {
    testing_support::RunSettings settings;
    settings.mouse = c.mouse;
    long double precision = 0, speed = 0;
    settings.on_settled = [&] {
      precision = PrecisionPercent;
      speed = SpeedFactor;
    };
    const auto run = testing_support::RunScript(std::string(c.settings_script) + lines, settings);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(precision, c.precision) << c.settings_script;
    EXPECT_EQ(speed, c.speed) << c.settings_script;
    if (run.shots.count("dialog") != 0) {
      EXPECT_EQ(PixelAt(run.shots.at("dialog"), kCx - 115, kCy + 75), 7);  // the panel's face
    }
    drawn.push_back(run.shots.at("lines"));
    SavePicture(drawn.back(), "configuration_lines_" + std::to_string(drawn.size()));
  }
  // Steps of 5 pixels draw other lines than steps of 1.
  EXPECT_FALSE(drawn[1].pixels == drawn[0].pixels);
  // The pictures stand in the order of the cases. Each changed one is compared with the default of
  // the same input mode, so the mouse cannot account for the difference.
  EXPECT_FALSE(drawn[2].pixels == drawn[3].pixels);
}

TEST_F(Configuration, TheNextEquipotentialUsesThePrecision) {
  // The dipole's midpoint, (270, 240), lies on the straight line of zero potential. Two steps left
  // pick a point nearer the positive charge, where the line closes round it.
  const std::string draw =
      "key alt+d alt+e alt+i\nkey alt+o alt+g alt+d alt+o\nkey left left enter\nshot drawn\n";
  testing_support::RunSettings settings;
  settings.mouse = false;
  const auto fine = testing_support::RunScript(draw, settings);
  const auto coarse = testing_support::RunScript(
      "key alt+o alt+c\nkey alt+p\nkey del del del\ntype 20\nkey enter\nkey esc\n" + draw,
      settings);
  SavePicture(coarse.shots.at("drawn"), "configuration_equipotential_20");
  const auto& f = fine.shots.at("drawn");
  const auto& c = coarse.shots.at("drawn");
  EXPECT_FALSE(f.pixels == c.pixels);
  // Both drew a closed line round the charge, some hundreds of pixels.
  EXPECT_LT(CountColour(f, 0, 0, 538, 479, 0), 539 * 480 - 300);
  // The area has 539 * 480 = 258720 pixels, so fewer than 258420 black ones means more than 300
  // lit, the charges included.
  EXPECT_LT(CountColour(c, 0, 0, 538, 479, 0), 539 * 480 - 300);
}

}  // namespace
