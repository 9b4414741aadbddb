// SPDX-License-Identifier: MIT
#include "host/instrument_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using platform::DrawOverlay;
using platform::InstrumentOverlay;
using platform::Layout;
using platform::OverlayArgb;
using platform::Palette;
using platform::RgbImage;

// Contrast as the accessibility guidelines reckon it, 1 to 21.
double Luminance(std::uint32_t rgb) {
  double sum = 0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  for (int k = 0; k < 3; ++k) {
    const double c = ((rgb >> (16 - 8 * k)) & 255) / 255.0;
    sum += weights[k] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}
double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each probe's name, drawn over the drawing area's own colour, reads as text
// does (4.5:1) in every palette, on colour and two-colour cards: the pixels
// beyond the marker's ring are the name's, and its solid ones must stand out.
TEST(InstrumentDrawing, TheProbesNamesStandOutFromTheDrawingAreaInEveryPalette) {
  const struct {
    const char* what;
    Palette palette;
  } palettes[] = {
      {"classic", Palette::kClassic},
      {"projector", Palette::kProjector},
      {"paper", Palette::kPaper},
  };
  constexpr int kWidth = 1280, kHeight = 960;  // twice the screen across and down
  const platform::Layout layout{0, 0, kWidth, kHeight, 2, 2};
  for (const auto& p : palettes) {
    for (const bool colour_card : {true, false}) {
      const std::uint32_t ground = platform::PaletteRgb(0, colour_card, p.palette);
      platform::RgbImage image{kWidth, kHeight,
                               std::vector<std::uint32_t>(std::size_t{kWidth} * kHeight, ground)};
      InstrumentOverlay overlay;
      overlay.probes = {{'A', 200, 200}, {'B', 400, 300}};
      overlay.ground = ground;
      platform::DrawOverlay(image, layout, 640, 480, overlay);
      for (const auto& probe : overlay.probes) {
        const double cx = (probe.x + 0.5) * 2, cy = (probe.y + 0.5) * 2;
        int name_pixels = 0;
        double best = 1;
        for (int y = static_cast<int>(cy) - 60; y <= cy + 60; ++y) {
          for (int x = static_cast<int>(cx) - 60; x <= cx + 60; ++x) {
            // The ring reaches some 14 pixels from the centre at this size.
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= 18) continue;
            const std::uint32_t pixel = image.pixels[std::size_t(y) * kWidth + x];
            if (pixel == ground) continue;
            ++name_pixels;
            best = std::max(best, Contrast(pixel, ground));
          }
        }
        EXPECT_GT(name_pixels, 10)
            << p.what << (colour_card ? "" : ", two colours") << " " << probe.name;
        EXPECT_GE(best, 4.5) << p.what << (colour_card ? "" : ", two colours") << " " << probe.name;
      }
    }
  }
}

// Arrows of the weak, middling and strong field in several directions, both
// probes, and the panel of their values.
InstrumentOverlay SomeOverlay() {
  InstrumentOverlay o;
  o.arrows = {{30, 30, 1, 0, 1E9, 0},
              {70, 30, 0, -1, 1E11, 0.4},
              {110, 30, 0.6, 0.8, 1E14, 1},
              {150, 50, -0.8, 0.6, 1E12, 0.6}};
  o.probes = {{'A', 200, 200}, {'B', 320, 240}};
  o.panel = {"A  V=2.88E+02 V", "B-A  dV=-5.76E+02 V  d=1.00E-10 m"};
  return o;
}

int Channel(std::uint32_t c, int shift) {
  return static_cast<int>((c >> shift) & 255);
}

// A host lays the overlay over its own picture, whatever that shows: the
// result must be what drawing the instruments straight onto that picture gives.
TEST(InstrumentDrawing, TheOverlayAloneLaidOverAnyGroundIsTheOverlayDrawnOnIt) {
  constexpr int kW = 480, kH = 360;  // of a 640 x 480 screen
  const InstrumentOverlay overlay = SomeOverlay();
  const std::vector<std::uint32_t> argb = OverlayArgb(kW, kH, 640, 480, overlay);
  ASSERT_EQ(argb.size(), static_cast<std::size_t>(kW) * kH);
  const auto covered =
      std::count_if(argb.begin(), argb.end(), [](std::uint32_t p) { return p >> 24 != 0; });
  EXPECT_GT(covered, 2000);
  EXPECT_LT(covered, kW * kH / 4);
  // Far from every shape, nothing.
  EXPECT_EQ(argb[static_cast<std::size_t>(kH - 2) * kW + kW - 2], 0U);
  for (const std::uint32_t ground : {0x000000U, 0xFFFFFFU, 0x3366AAU, 0xAAAAAAU, 0xAA0000U}) {
    RgbImage direct{kW, kH, std::vector<std::uint32_t>(argb.size(), ground)};
    DrawOverlay(direct, Layout{0, 0, kW, kH, 1, 1}, 640, 480, overlay);
    int worst = 0;
    for (std::size_t i = 0; i < argb.size(); ++i) {
      const double alpha = (argb[i] >> 24) / 255.0;
      for (const int shift : {16, 8, 0}) {
        const double laid = Channel(ground, shift) * (1 - alpha) + Channel(argb[i], shift) * alpha;
        worst = std::max(worst,
                         std::abs(static_cast<int>(laid + 0.5) - Channel(direct.pixels[i], shift)));
      }
    }
    EXPECT_LE(worst, 3) << std::hex << "over " << ground;
  }
}

TEST(InstrumentDrawing, NoInstrumentsLeaveTheOverlayClear) {
  const std::vector<std::uint32_t> argb = OverlayArgb(64, 48, 640, 480, InstrumentOverlay{});
  EXPECT_TRUE(std::all_of(argb.begin(), argb.end(), [](std::uint32_t p) { return p == 0; }));
  EXPECT_TRUE(platform::EmptyOverlay(InstrumentOverlay{}));
  EXPECT_FALSE(platform::EmptyOverlay(SomeOverlay()));
}

// What a host keys its redrawing on: any change of what is drawn is a change.
TEST(InstrumentDrawing, OverlaysDifferInAnyArrowProbeOrLine) {
  const InstrumentOverlay o = SomeOverlay();
  EXPECT_TRUE(platform::SameOverlay(o, SomeOverlay()));
  InstrumentOverlay arrow = o;
  arrow.arrows[2].level = 0.9;
  InstrumentOverlay turned = o;
  turned.arrows[0].uy = 0.01;
  InstrumentOverlay fewer = o;
  fewer.arrows.pop_back();
  InstrumentOverlay probe = o;
  probe.probes[1].x += 1;
  InstrumentOverlay line = o;
  line.panel[0] = "A  V=2.89E+02 V";
  for (const InstrumentOverlay* other : {&arrow, &turned, &fewer, &probe, &line})
    EXPECT_FALSE(platform::SameOverlay(o, *other));
}

}  // namespace
