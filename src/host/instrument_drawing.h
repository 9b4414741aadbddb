// SPDX-License-Identifier: MIT
// The instruments drawn over the picture at the host's resolution, never in
// the screen: the field's arrows, the probes' markers and their panel, in an
// RGB image of the picture as a window of that size shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "field/instruments.h"
#include "host/host_layout.h"
#include "machine/machine.h"

namespace platform {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};

struct OverlayProbe {
  char name = 'A';
  int x = 0, y = 0;  // the screen pixel
};

// What to draw: arrows and probes at screen pixels, and the panel's lines.
struct InstrumentOverlay {
  std::vector<FieldArrow> arrows;
  std::vector<OverlayProbe> probes;
  std::vector<std::string> panel;
  // The drawing area's colour in the palette shown (0xRRGGBB), which the
  // probes' names stand out from.
  std::uint32_t ground = 0x000000;
};

// Whether two overlays draw the same pixels, and whether one draws none.
bool SameOverlay(const InstrumentOverlay& a, const InstrumentOverlay& b);
bool EmptyOverlay(const InstrumentOverlay& overlay);

// Where an output column or row of a picture out_size long takes its colour,
// the screen's size pixels repeated by the whole factor and that scaled
// linearly: the screen column or row first, the next one it blends with, and
// the weight of that one.
struct ScaleTap {
  int first, second;
  double weight;
};
std::vector<ScaleTap> ScaleTaps(int out_size, int screen_size, int factor);

// The screen in the palette in force as a picture of width x height shows it:
// the largest 4:3 picture that fits, centred on black, its columns and rows
// repeated by the layout's whole factors and that scaled linearly to the
// picture's size, as the window does it.
RgbImage ScaledScreen(const Framebuffer& screen, int width, int height, Layout& layout);

// Draws the overlay over the picture that lies at layout in the image, of a
// screen of screen_w x screen_h pixels.
void DrawOverlay(RgbImage& image, const Layout& layout, int screen_w, int screen_h,
                 const InstrumentOverlay& overlay);
// The same into an image of the overlay alone, each pixel its cover in the top
// byte over its colour; the image starts clear (all 0).
void DrawOverlayCover(RgbImage& image, const Layout& layout, int screen_w, int screen_h,
                      const InstrumentOverlay& overlay);

// The overlay alone, for a host that lays it over its own picture: a width x
// height image of the picture's place (of a screen_w x screen_h screen), each
// pixel 0xAARRGGBB, its colour not premultiplied by its cover, 0 where nothing
// is drawn.
std::vector<std::uint32_t> OverlayArgb(int width, int height, int screen_w, int screen_h,
                                       const InstrumentOverlay& overlay);

}  // namespace platform
