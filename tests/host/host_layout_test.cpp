// SPDX-License-Identifier: MIT
#include "host/host_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/machine.h"

namespace {

using platform::Layout;

struct LayoutCase {
  const char* card;
  int output_w, output_h, forced_scale;
  Layout expected;  // x, y, width, height, across, down
};

class HostLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HostLayout, TheLargestFourToThreePictureThatFitsAndTheFactorsJustAboveIt) {
  const LayoutCase& c = GetParam();
  const platform::DisplayCard& card = *platform::CardNamed(c.card);
  const Layout got =
      platform::ChooseLayout(c.output_w, c.output_h, card.width, card.height, c.forced_scale);
  const auto text = [](const Layout& l) {
    return std::to_string(l.width) + "x" + std::to_string(l.height) + "+" + std::to_string(l.x) +
           "+" + std::to_string(l.y) + " by " + std::to_string(l.across) + "," +
           std::to_string(l.down);
  };
  EXPECT_EQ(text(got), text(c.expected))
      << c.card << " in " << c.output_w << "x" << c.output_h << ", scale " << c.forced_scale;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HostLayout,
    ::testing::Values(
        // The screens and projectors of classrooms: the picture takes the whole height.
        LayoutCase{"vga", 1366, 768, 0, {171, 0, 1024, 768, 2, 2}},
        LayoutCase{"vga", 1280, 800, 0, {106, 0, 1067, 800, 2, 2}},
        LayoutCase{"vga", 1920, 1080, 0, {240, 0, 1440, 1080, 3, 3}},
        LayoutCase{"vga", 3840, 2160, 0, {480, 0, 2880, 2160, 5, 5}},
        LayoutCase{"vga", 1024, 600, 0, {112, 0, 800, 600, 2, 2}},
        LayoutCase{"vga", 1280, 1024, 0, {0, 32, 1280, 960, 2, 2}},  // a whole factor fits
        // Rows of their own shape: 350, 200 and 348 rows fill the same 4:3 picture.
        LayoutCase{"ega", 1366, 768, 0, {171, 0, 1024, 768, 2, 3}},
        LayoutCase{"ega", 1280, 800, 0, {106, 0, 1067, 800, 2, 3}},
        LayoutCase{"ega", 1920, 1080, 0, {240, 0, 1440, 1080, 3, 4}},
        LayoutCase{"ega", 3840, 2160, 0, {480, 0, 2880, 2160, 5, 7}},
        LayoutCase{"ega", 1024, 600, 0, {112, 0, 800, 600, 2, 2}},
        LayoutCase{"ega", 1280, 1024, 0, {0, 32, 1280, 960, 2, 3}},  // not 1050 rows of 3
        LayoutCase{"cga", 1366, 768, 0, {171, 0, 1024, 768, 2, 4}},
        LayoutCase{"cga", 1280, 800, 0, {106, 0, 1067, 800, 2, 4}},
        LayoutCase{"cga", 1920, 1080, 0, {240, 0, 1440, 1080, 3, 6}},
        LayoutCase{"cga", 3840, 2160, 0, {480, 0, 2880, 2160, 5, 11}},
        LayoutCase{"cga", 1024, 600, 0, {112, 0, 800, 600, 2, 3}},
        LayoutCase{"cga", 3200, 2400, 0, {0, 0, 3200, 2400, 5, 12}},  // whole both ways
        LayoutCase{"herc", 1366, 768, 0, {171, 0, 1024, 768, 2, 3}},
        LayoutCase{"herc", 1280, 800, 0, {106, 0, 1067, 800, 2, 3}},
        LayoutCase{"herc", 1920, 1080, 0, {240, 0, 1440, 1080, 2, 4}},
        LayoutCase{"herc", 3840, 2160, 0, {480, 0, 2880, 2160, 4, 7}},
        LayoutCase{"herc", 1024, 600, 0, {112, 0, 800, 600, 2, 2}},
        // Windows resized to odd sizes: wide, tall, just over and just under scale 1.
        LayoutCase{"vga", 1001, 703, 0, {32, 0, 937, 703, 2, 2}},
        LayoutCase{"vga", 900, 1000, 0, {0, 162, 900, 675, 2, 2}},
        LayoutCase{"vga", 641, 481, 0, {0, 0, 641, 481, 2, 2}},
        LayoutCase{"vga", 639, 479, 0, {0, 0, 639, 479, 1, 1}},
        LayoutCase{"herc", 1001, 703, 0, {32, 0, 937, 703, 2, 3}},
        // Tablet and phone.
        LayoutCase{"vga", 1024, 768, 0, {0, 0, 1024, 768, 2, 2}},
        LayoutCase{"vga", 390, 844, 0, {0, 275, 390, 293, 1, 1}},
        // A forced scale: whole, centred, the largest whole one that fits when it does not.
        LayoutCase{"vga", 1920, 1080, 2, {320, 60, 1280, 960, 2, 2}},
        LayoutCase{"ega", 1920, 1080, 2, {320, 60, 1280, 960, 2, 3}},
        LayoutCase{"vga", 1366, 768, 3, {363, 144, 640, 480, 1, 1}},
        LayoutCase{"herc", 1366, 768, 2, {323, 114, 720, 540, 1, 2}},
        LayoutCase{"vga", 3840, 2160, 16, {640, 120, 2560, 1920, 4, 4}},
        LayoutCase{"vga", 400, 300, 1, {0, 0, 400, 300, 1, 1}},  // not even 1: the largest
        LayoutCase{"vga", 0, 0, 0, {0, 0, 0, 0, 1, 1}}));

TEST(HostLayout, AnyOutputTakesTheLargestCentredFourToThreePictureThatFitsIt) {
  for (const char* name : {"vga", "ega", "cga", "herc"}) {
    const platform::DisplayCard& card = *platform::CardNamed(name);
    for (int ow = 200; ow <= 2000; ow += 37) {
      for (int oh = 150; oh <= 1500; oh += 29) {
        const Layout l = platform::ChooseLayout(ow, oh, card.width, card.height, 0);
        const std::string where =
            std::string(name) + " in " + std::to_string(ow) + "x" + std::to_string(oh);
        ASSERT_TRUE(l.x >= 0 && l.y >= 0 && l.x + l.width <= ow && l.y + l.height <= oh) << where;
        ASSERT_TRUE(l.width == ow || l.height == oh) << where;        // no larger one fits
        ASSERT_LE(std::abs(l.width * 3 - l.height * 4), 4) << where;  // 4:3 within a pixel
        ASSERT_LE(std::abs(2 * l.x + l.width - ow), 1) << where;
        ASSERT_LE(std::abs(2 * l.y + l.height - oh), 1) << where;
        // A window of the picture's own size gives that picture again.
        const Layout again = platform::ChooseLayout(l.width, l.height, card.width, card.height, 0);
        ASSERT_TRUE(again.x == 0 && again.y == 0 && again.width == l.width &&
                    again.height == l.height)
            << where;
        // The repeated image is at least the picture's size, and less than a
        // screen pixel more.
        ASSERT_TRUE(l.across * card.width >= l.width &&
                    (l.across - 1) * card.width < std::max(l.width, card.width))
            << where;
        ASSERT_TRUE(l.down * card.height >= l.height &&
                    (l.down - 1) * card.height < std::max(l.height, card.height))
            << where;
      }
    }
  }
}

TEST(HostLayout, OnlyPicturesThatAreNotWholeMultiplesNeedTheLinearStep) {
  const auto smooth = [](int ow, int oh, const char* name) {
    const platform::DisplayCard& card = *platform::CardNamed(name);
    return platform::NeedsSmoothScaling(platform::ChooseLayout(ow, oh, card.width, card.height, 0),
                                        card.width, card.height);
  };
  EXPECT_FALSE(smooth(1280, 1024, "vga"));
  EXPECT_FALSE(smooth(3200, 2400, "cga"));
  EXPECT_TRUE(smooth(1366, 768, "vga"));
  EXPECT_TRUE(smooth(1280, 1024, "ega"));  // whole across, not down
  EXPECT_TRUE(smooth(1920, 1080, "herc"));
}

struct PointerCase {
  const char* card;
  int output_w, output_h;
  double density;  // output pixels a pointer unit
};

class HostPointer : public ::testing::TestWithParam<PointerCase> {};

TEST_P(HostPointer, TheUnitChosenForEachPixelMapsBackToIt) {
  const PointerCase& c = GetParam();
  const platform::DisplayCard& card = *platform::CardNamed(c.card);
  const int w = card.width, h = card.height;
  const platform::Placement p = platform::PlacementOf(
      platform::ChooseLayout(c.output_w, c.output_h, w, h, 0), c.density, c.density);
  for (int x = 0; x < w; ++x) {
    const int y = x * (h - 1) / (w - 1);  // every column, and every row on the way
    const auto [ux, uy] = platform::PointerPointFor(p, w, h, x, y);
    ASSERT_EQ(platform::ScreenPixelAt(p, w, h, ux, uy), (std::pair{x, y}))
        << c.card << " in " << c.output_w << "x" << c.output_h << " at density " << c.density;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HostPointer,
    ::testing::Values(PointerCase{"vga", 1400, 1000, 1}, PointerCase{"vga", 1366, 768, 1},
                      PointerCase{"vga", 3840, 2160, 2}, PointerCase{"vga", 1707, 960, 1.25},
                      PointerCase{"ega", 1920, 1080, 1}, PointerCase{"cga", 1280, 800, 1},
                      PointerCase{"herc", 1001, 703, 1}));

TEST(HostPointer, AUnitShowsThePixelUnderItsCentre) {
  // 640 pixels in 1024 at 171: 1.6 output pixels each.
  const platform::Placement p{171, 0, 1024, 768, 1, 1};
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 171, 0), (std::pair{0, 0}));
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 172, 1), (std::pair{0, 0}));
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 173, 2), (std::pair{1, 1}));
  // Unit 3's centre, 3.5, lies in pixel 2's [3.2, 4.8), though the unit begins in pixel 1.
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 174, 3), (std::pair{2, 2}));
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 1194, 767), (std::pair{639, 479}));
  // The black bars: the nearest pixel of the screen.
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 0, 0), (std::pair{0, 0}));
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 1365, 767), (std::pair{639, 479}));
  // Two output pixels a unit: unit 100's centre is output pixel 201.
  const platform::Placement dense{0, 0, 1280, 960, 2, 2};
  EXPECT_EQ(platform::ScreenPixelAt(dense, 640, 480, 100, 50), (std::pair{100, 50}));
}

TEST(HostPointer, OnlyUnitsWhoseCentreIsInThePictureAreOnIt) {
  const platform::Placement p{171, 0, 1024, 768, 1, 1};
  EXPECT_TRUE(platform::OnPicture(p, 171, 0));
  EXPECT_TRUE(platform::OnPicture(p, 1194, 767));
  EXPECT_FALSE(platform::OnPicture(p, 170, 300));   // the bar on the left
  EXPECT_FALSE(platform::OnPicture(p, 1195, 300));  // and on the right
  EXPECT_FALSE(platform::OnPicture(p, 500, 768));
  EXPECT_FALSE(platform::OnPicture(p, 500, -1));
  // 1.25 output pixels a unit, the picture from output pixel 213: unit 170's
  // centre is 213.125, unit 169's 211.875.
  const platform::Placement dense{213, 0, 1280, 960, 1.25, 1.25};
  EXPECT_TRUE(platform::OnPicture(dense, 170, 0));
  EXPECT_FALSE(platform::OnPicture(dense, 169, 0));
}

TEST(HostImage, EachIndexThroughThePaletteAndRowsLongerThanTheScreenLeftAlone) {
  const std::uint32_t palette[16] = {100, 101, 102, 103, 104, 105, 106, 107,
                                     108, 109, 110, 111, 112, 113, 114, 115};
  const std::vector<std::uint8_t> screen = {1, 2, 3, 4, 5, 0x16};  // 3 x 2; 0x16 is colour 6
  const int pitch_pixels = 4;
  std::vector<std::uint32_t> image(static_cast<std::size_t>(pitch_pixels) * 2, 0);
  platform::FillImage(screen.data(), 3, 2, palette, reinterpret_cast<std::uint8_t*>(image.data()),
                      pitch_pixels * 4);
  EXPECT_EQ(image, (std::vector<std::uint32_t>{101, 102, 103, 0, 104, 105, 106, 0}));
}

}  // namespace
