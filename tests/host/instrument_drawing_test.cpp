// SPDX-License-Identifier: MIT
#include "host/instrument_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using platform::DrawOverlay;
using platform::InstrumentOverlay;
using platform::Layout;
using platform::OverlayArgb;
using platform::RgbImage;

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
