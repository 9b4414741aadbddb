// SPDX-License-Identifier: MIT
#include "host/instrument_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using platform::InstrumentOverlay;
using platform::Palette;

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

}  // namespace
