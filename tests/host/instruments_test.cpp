// SPDX-License-Identifier: MIT
// The instruments' script lines, run as a user runs fieldlab, and the press
// that places a probe in the window and the page.
#include "host/instruments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "support/command_run.h"
#include "support/png_read.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandOutcome;
using testing_support::ReadPngLayout;
using testing_support::ReadRgbPng;
using testing_support::RgbPicture;

class Instruments : public testing_support::CommandRunTest {};

constexpr const char* kDipole = "key alt+d alt+e alt+i\n";
constexpr const char* kLeave = "key alt+s alt+c\n";

TEST_F(Instruments, MeasurePrintsTheValuesOnStandardOutput) {
  // The dipole: +15 at (170, 240), -15 at (370, 240). Midway the potential
  // is 0 and the field 2 x 1.44E15 x 15 / 100^2 V/m towards the negative; on
  // a charge nothing is defined; 40 px above the positive one, 1440 x (15/40
  // - 15/sqrt(200^2 + 40^2)) = 434.1 V, 1.341E13 V/m at 87.82 degrees.
  const CommandOutcome o =
      Run("--headless", std::string("measure 270 240\n") + kDipole +
                            "measure 270 240\nmeasure 170 240\nmeasure 370 240\nmeasure 170 200\n" +
                            kLeave);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "measure 270 240: V=0.00E+00 E=0.00E+00 angle=--\n"
            "measure 270 240: V=0.00E+00 E=4.32E+12 angle=0.0\n"
            "measure 170 240: V=-- E=-- angle=--\n"
            "measure 370 240: V=-- E=-- angle=--\n"
            "measure 170 200: V=4.34E+02 E=1.34E+13 angle=87.8\n");
  EXPECT_EQ(o.err, "");
}

RgbPicture Picture(const fs::path& p) {
  const auto picture = ReadRgbPng(p.string());
  EXPECT_TRUE(picture.has_value()) << p;
  return picture.value_or(RgbPicture{});
}

TEST_F(Instruments, AViewIsTheShotScaledAndTheInstrumentsDrawOnlyOverIt) {
  const CommandOutcome o =
      Run("--headless", std::string(kDipole) +
                            "shot before.png\nview plain.png 1280\nview plain960.png 960\n"
                            "show vectors\nview vectors.png 1280\nprobe 200 200\nprobe 330 280\n"
                            "show probes\nview both.png 1280\nhide vectors\nhide probes\n"
                            "view hidden.png 1280\nshot after.png\n" +
                            kLeave);
  ASSERT_EQ(o.status, 0) << o.err;
  const RgbPicture shot = Picture(dir_ / "before.png");
  ASSERT_EQ(shot.width, 640);
  // Nothing reached the program's screen.
  EXPECT_EQ(Picture(dir_ / "after.png"), shot);
  const auto layout = ReadPngLayout((dir_ / "plain.png").string());
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->colour_type, 2);  // RGB
  EXPECT_EQ(layout->bit_depth, 8);

  // At twice the screen every screen pixel is a 2 x 2 block of its colour.
  const RgbPicture plain = Picture(dir_ / "plain.png");
  ASSERT_EQ(plain.width, 1280);
  ASSERT_EQ(plain.height, 960);
  int differing = 0;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1280; ++x) {
      differing += plain.rgb[y * 1280 + x] != shot.rgb[(y / 2) * 640 + x / 2];
    }
  }
  EXPECT_EQ(differing, 0);
  // At 1.5 times, the pixel at the middle of each screen pixel is its colour.
  const RgbPicture small = Picture(dir_ / "plain960.png");
  ASSERT_EQ(small.width, 960);
  ASSERT_EQ(small.height, 720);
  differing = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      differing += small.rgb[(y * 3 + 1) / 2 * 960 + (x * 3 + 1) / 2] != shot.rgb[y * 640 + x];
    }
  }
  EXPECT_EQ(differing, 0);

  // The arrows change the drawing area only, the probes add to them, and
  // hidden again the view is the plain one.
  const RgbPicture vectors = Picture(dir_ / "vectors.png");
  const RgbPicture both = Picture(dir_ / "both.png");
  int arrow_pixels = 0, panel_changed = 0, probe_pixels = 0;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const bool changed = vectors.rgb[y * 1280 + x] != plain.rgb[y * 1280 + x];
      if (x >= 2 * (640 - 100)) {
        panel_changed += changed;
      } else {
        arrow_pixels += changed;
      }
      probe_pixels += both.rgb[y * 1280 + x] != vectors.rgb[y * 1280 + x];
    }
  }
  EXPECT_GT(arrow_pixels, 20000);
  EXPECT_EQ(panel_changed, 0);
  EXPECT_GT(probe_pixels, 2000);
  // The marker of A is drawn around its point (400, 400 in the view).
  EXPECT_NE(both.rgb[400 * 1280 + 410], vectors.rgb[400 * 1280 + 410]);
  EXPECT_EQ(Picture(dir_ / "hidden.png"), plain);
}

TEST_F(Instruments, AViewThatCannotBeWrittenEndsTheRunAsAShotDoes) {
  for (const char* target : {"/dev/full", "missing/v.png"}) {
    const CommandOutcome o =
        Run("--headless", std::string("view ") + target + " 1280\nshot after.png\n" + kLeave);
    EXPECT_EQ(o.status, 4) << target;
    EXPECT_EQ(o.err.rfind(std::string("fieldlab: cannot write ") + target + ": ", 0), 0u) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "after.png"));
  }
}

TEST_F(Instruments, AViewOfATwoColourScreenFillsTheSameShape) {
  const CommandOutcome o =
      Run("--headless --display cga", std::string("show vectors\nview v.png 800\n") + kLeave);
  ASSERT_EQ(o.status, 0) << o.err;
  const RgbPicture v = Picture(dir_ / "v.png");
  EXPECT_EQ(v.width, 800);
  EXPECT_EQ(v.height, 600);
}

// A press (Shift held in the window, a tap in the page's probe mode) moves
// the nearer probe; the first two place A and B; none does while they are hidden.
TEST(ProbePress, PlacesTheNearerProbeOnlyWhileTheProbesShow) {
  using platform::Instruments;
  using Place = std::optional<std::pair<int, int>>;
  Instruments() = {};
  EXPECT_FALSE(platform::PlaceProbeByPress(100, 100));
  EXPECT_FALSE(Instruments().probe[0]);
  platform::ToggleProbes();
  ASSERT_TRUE(Instruments().probes);
  const struct {
    int x, y;
    Place a, b;
  } kPresses[] = {
      {100, 100, std::pair(100, 100), std::nullopt},
      {105, 100, std::pair(100, 100), std::pair(105, 100)},  // B, however near A
      {300, 200, std::pair(100, 100), std::pair(300, 200)},  // B the nearer
      {90, 120, std::pair(90, 120), std::pair(300, 200)},
      {200, 160, std::pair(90, 120), std::pair(200, 160)},   // B the nearer again
      {145, 140, std::pair(145, 140), std::pair(200, 160)},  // as far from both: A
  };
  for (const auto& p : kPresses) {
    EXPECT_TRUE(platform::PlaceProbeByPress(p.x, p.y));
    EXPECT_EQ(Instruments().probe[0], p.a) << p.x << " " << p.y;
    EXPECT_EQ(Instruments().probe[1], p.b) << p.x << " " << p.y;
  }
  platform::ToggleProbes();
  EXPECT_FALSE(platform::PlaceProbeByPress(300, 200));
  EXPECT_EQ(Instruments().probe[1], std::pair(200, 160));
  platform::ToggleVectors();
  EXPECT_TRUE(Instruments().vectors);
  platform::ToggleVectors();
  EXPECT_FALSE(Instruments().vectors);
  Instruments() = {};
}

}  // namespace
