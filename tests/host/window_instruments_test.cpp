// SPDX-License-Identifier: MIT
// The window's instruments image: made again only when the settings, the
// charges or the size change, and its runs name every pixel it covers and no
// other (the window's surface lays only the runs over the picture).
#include "host/window_instruments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/arrangement_link.h"
#include "host/instruments.h"
#include "machine/machine.h"

namespace platform {
namespace {

Arrangement g_arrangement;
Arrangement ArrangementForTest() {
  return g_arrangement;
}

class WindowInstrumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Framebuffer& screen = TheMachine().screen;
    saved_ = screen;
    screen.width = 640;
    screen.height = 480;
    screen.pixels.assign(640 * 480, 0);
    g_arrangement = {};
    g_arrangement.charges = {{15, 170, 240}, {-15, 370, 240}};  // the dipole
    SetArrangementReader(&ArrangementForTest);
    Instruments() = {};
  }
  void TearDown() override {
    Instruments() = {};
    SetArrangementReader(nullptr);
    TheMachine().screen = saved_;
  }

  Framebuffer saved_;
};

// Every covered pixel lies in one of its row's runs, and every run's pixel is covered.
std::string RunsMismatch(const InstrumentImage& image) {
  if (image.row_runs.size() != static_cast<std::size_t>(image.height) + 1) return "row count";
  for (int y = 0; y < image.height; ++y) {
    std::vector<bool> in_run(static_cast<std::size_t>(image.width), false);
    for (std::size_t k = image.row_runs[static_cast<std::size_t>(y)];
         k < image.row_runs[static_cast<std::size_t>(y) + 1]; ++k) {
      for (int x = image.runs[k].first; x < image.runs[k].second; ++x) {
        in_run[static_cast<std::size_t>(x)] = true;
      }
    }
    for (int x = 0; x < image.width; ++x) {
      const bool covered = (image.pixels[static_cast<std::size_t>(y) * image.width + x] >> 24) != 0;
      if (covered != in_run[static_cast<std::size_t>(x)]) {
        return std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

int Covered(const InstrumentImage& image) {
  int n = 0;
  for (const std::uint32_t p : image.pixels) n += (p >> 24) != 0;
  return n;
}

TEST_F(WindowInstrumentsTest, TheImageIsMadeAgainOnlyWhenWhatItShowsChanges) {
  WindowInstruments instruments;
  bool changed = false;
  EXPECT_EQ(instruments.Image(1024, 768, 640, 480, changed), nullptr);  // none shown
  Instruments().vectors = true;
  const InstrumentImage* image = instruments.Image(1024, 768, 640, 480, changed);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(changed);
  ASSERT_EQ(image->width, 1024);
  ASSERT_EQ(image->height, 768);
  EXPECT_GT(Covered(*image), 10000);
  EXPECT_EQ(RunsMismatch(*image), "");
  const int made = instruments.ImagesMade();
  const std::vector<std::uint32_t> arrows = image->pixels;

  // The same settings, charges and size: the same image, not made again.
  instruments.Image(1024, 768, 640, 480, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(instruments.ImagesMade(), made);

  // A charge moved: the arrows change.
  g_arrangement.charges[1].x = 300;
  image = instruments.Image(1024, 768, 640, 480, changed);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(changed);
  EXPECT_NE(image->pixels, arrows);
  EXPECT_EQ(RunsMismatch(*image), "");

  // A probe and its panel: more covered, and the runs follow.
  const int before = Covered(*image);
  Instruments().probes = true;
  PlaceProbe(100, 100);
  image = instruments.Image(1024, 768, 640, 480, changed);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(changed);
  EXPECT_GT(Covered(*image), before);
  EXPECT_EQ(RunsMismatch(*image), "");

  // Another size: made again at it.
  image = instruments.Image(1920, 1440, 640, 480, changed);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(changed);
  EXPECT_EQ(image->width, 1920);
  EXPECT_EQ(RunsMismatch(*image), "");

  // All hidden: none, and that is a change.
  Instruments().vectors = Instruments().probes = false;
  EXPECT_EQ(instruments.Image(1920, 1440, 640, 480, changed), nullptr);
  EXPECT_TRUE(changed);
}

// With the panel shown beside the picture, the image leaves it out of the
// picture's top-left corner, where it goes otherwise, and keeps the probes.
TEST_F(WindowInstrumentsTest, ThePanelShownBesideIsLeftOutOfTheImage) {
  WindowInstruments instruments;
  Instruments().probes = true;
  PlaceProbe(400, 300);
  PlaceProbe(450, 350);
  bool changed = false;
  const auto corner = [](const InstrumentImage& image) {
    int n = 0;
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 400; ++x)
        n += (image.pixels[static_cast<std::size_t>(y) * image.width + x] >> 24) != 0;
    }
    return n;
  };
  const InstrumentImage* image = instruments.Image(1440, 1080, 640, 480, changed);
  ASSERT_NE(image, nullptr);
  EXPECT_GT(corner(*image), 1000);
  const int with_panel = Covered(*image);
  instruments.SetPanelBeside(true);
  image = instruments.Image(1440, 1080, 640, 480, changed);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(changed);
  EXPECT_EQ(corner(*image), 0);
  EXPECT_GT(Covered(*image), 100);  // the probes' markers
  EXPECT_LT(Covered(*image), with_panel);
  EXPECT_EQ(RunsMismatch(*image), "");
  instruments.SetPanelBeside(false);
  image = instruments.Image(1440, 1080, 640, 480, changed);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Covered(*image), with_panel);
}

}  // namespace
}  // namespace platform
