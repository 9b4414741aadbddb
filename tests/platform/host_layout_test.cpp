/*
 * Checks the arithmetic that fits the emulated screen into a host window. ChooseLayout turns a
 * card's size and pixel shape, plus the area on offer, into a Layout; CentredPlacement puts that
 * layout in the window and serves the pointer mapping in both directions; UploadSize and
 * FillUpload prepare the pixels to be scaled. In the layouts here an sy of 0 stands for a height
 * that is no whole multiple of the rows, which brings in prescale and smooth scaling.
 */
#include "platform/host_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace {

using platform::Layout;

struct LayoutCase {
  const char* card;
  // A forced_sx of 0 leaves the horizontal factor to be chosen from the area; any other value here
  // is the factor itself.
  int area_w, area_h, forced_sx;
  Layout expected;
};

class HostLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HostLayout, PicksWholeFactorsInTheFourToThreeShape) {
  const LayoutCase& c = GetParam();
  const platform::DisplayCard& card = *platform::CardNamed(c.card);
  const Layout got = platform::ChooseLayout(card.width, card.height, card.pixel_aspect, c.area_w,
                                            c.area_h, c.forced_sx);
  EXPECT_EQ(got.sx, c.expected.sx) << c.card << " in " << c.area_w << "x" << c.area_h;
  EXPECT_EQ(got.sy, c.expected.sy) << c.card << " in " << c.area_w << "x" << c.area_h;
  EXPECT_EQ(got.width, c.expected.width) << c.card;
  EXPECT_EQ(got.height, c.expected.height) << c.card;
  EXPECT_EQ(got.prescale, c.expected.prescale) << c.card;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostLayout,
    ::testing::Values(
        LayoutCase{"vga", 1280, 1024, 0, {2, 2, 1280, 960, 1}},
        LayoutCase{"vga", 1279, 1024, 0, {1, 1, 640, 480, 1}},
        LayoutCase{"vga", 800, 600, 3, {3, 3, 1920, 1440, 1}},  // forced: the area is ignored
        // 5 rows of 2.4 x 2 = 4.8 are within 10 % of 4:3.
        LayoutCase{"cga", 1280, 1024, 0, {2, 5, 1280, 1000, 1}},
        // Neither 2 nor 3 rows are close to 2.4: rows repeated 3 times, then scaled down.
        LayoutCase{"cga", 640, 480, 0, {1, 0, 640, 480, 3}},
        // 3 rows would be close enough at twice the width, but 1050 rows do not fit.
        LayoutCase{"ega", 1280, 1024, 0, {2, 0, 1280, 960, 3}},
        LayoutCase{"herc", 1920, 1080, 0, {2, 3, 1440, 1044, 1}}));

TEST(HostPlacement, PointerAndPixelsMapBothWays) {
  const Layout layout{2, 2, 1280, 960, 1};
  platform::Placement p = platform::CentredPlacement(layout, 1400, 1000);
  // Half of what is left over on each axis: (1400 - 1280) / 2 = 60 and (1000 - 960) / 2 = 20.
  EXPECT_EQ(p.x, 60);
  EXPECT_EQ(p.y, 20);
  for (const double density : {1.0, 2.0}) {  // a high-density display: 2 output pixels a unit
    p.output_per_unit_x = p.output_per_unit_y = density;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 479}, std::pair{321, 17}}) {
      const auto [ux, uy] = platform::PointerPointFor(p, 640, 480, x, y);
      EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, ux, uy), (std::pair{x, y}))
          << "density " << density;
    }
  }
  p.output_per_unit_x = p.output_per_unit_y = 1;
  // Points outside the picture are clamped to its nearest pixel, so the pointer cannot leave the
  // screen.
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 0, 0), (std::pair{0, 0}));  // the black border
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 1399, 999), (std::pair{639, 479}));
  // With a factor of 2 and the picture starting at x 60, units 60 and 61 both belong to column 0,
  // and 62 begins column 1.
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 61, 21), (std::pair{0, 0}));
  EXPECT_EQ(platform::ScreenPixelAt(p, 640, 480, 62, 22), (std::pair{1, 1}));
}

TEST(HostUpload, WholeFactorsUploadTheScreenAndFractionalHeightsRepeatIt) {
  const std::uint32_t palette[16] = {100, 101, 102, 103, 104, 105, 106, 107,
                                     108, 109, 110, 111, 112, 113, 114, 115};
  const std::vector<std::uint8_t> screen = {1, 2, 3, 4, 5, 6};  // 3 x 2
  int w = 0, h = 0;

  const Layout whole{2, 2, 6, 4, 1};
  EXPECT_FALSE(platform::NeedsSmoothScaling(whole));
  platform::UploadSize(whole, 3, 2, w, h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);

  const Layout fractional{2, 0, 6, 5, 3};
  EXPECT_TRUE(platform::NeedsSmoothScaling(fractional));
  platform::UploadSize(fractional, 3, 2, w, h);
  // The width is 3 x 2 and the height 2 rows x prescale 3. Smooth scaling then brings the 6 rows
  // down to the layout's 5.
  ASSERT_EQ(w, 6);
  ASSERT_EQ(h, 6);
  const int pitch_pixels = 8;  // rows may be longer than the picture
  std::vector<std::uint32_t> image(static_cast<std::size_t>(pitch_pixels) * h, 0);
  platform::FillUpload(fractional, screen.data(), 3, 2, palette,
                       reinterpret_cast<std::uint8_t*>(image.data()), pitch_pixels * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The first 3 is the prescale and the second the screen's width. At x 5, y 4 this gives 3 +
      // 2 = 5, the last pixel, whose colour 6 is 106 in the palette.
      const int index = screen[static_cast<std::size_t>(y / 3 * 3 + x / 2)];
      EXPECT_EQ(image[static_cast<std::size_t>(y * pitch_pixels + x)], 100U + index)
          << "at " << x << "," << y;
    }
    // The image was filled with 0, so anything written beyond the 6 pixels of a row would show
    // here.
    EXPECT_EQ(image[static_cast<std::size_t>(y * pitch_pixels + 6)], 0U) << "past the row";
  }
}

}  // namespace
