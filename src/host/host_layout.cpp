// SPDX-License-Identifier: MIT
#include "host/host_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

int WholeFactorAbove(long long size, int screen) {
  return std::max(1, static_cast<int>((size + screen - 1) / screen));
}

Layout Centred(long long width, long long height, int output_w, int output_h, int w, int h) {
  Layout layout;
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);
  layout.x = static_cast<int>((output_w - width) / 2);
  layout.y = static_cast<int>((output_h - height) / 2);
  layout.across = WholeFactorAbove(width, w);
  layout.down = WholeFactorAbove(height, h);
  return layout;
}

}  // namespace

Layout ChooseLayout(int output_w, int output_h, int w, int h, int forced_scale) {
  if (w <= 0 || h <= 0 || output_w <= 0 || output_h <= 0) return {};
  for (int scale = forced_scale; scale >= 1; --scale) {
    // Every card's width is a multiple of 4: the 4:3 height is whole.
    const long long width = static_cast<long long>(scale) * w;
    const long long height = width * 3 / 4;
    if (width <= output_w && height <= output_h) {
      return Centred(width, height, output_w, output_h, w, h);
    }
  }
  // The height of a width, rounded to the nearest: one rule for both limits, so
  // that an output of the picture's own size gives that picture again.
  const auto height_of = [](long long width) { return (3 * width + 2) / 4; };
  long long width = output_w;
  if (height_of(width) > output_h) width = (4LL * output_h + 1) / 3;  // the widest that fits
  return Centred(std::max(1LL, width), std::max(1LL, height_of(width)), output_w, output_h, w, h);
}

bool NeedsSmoothScaling(const Layout& layout, int w, int h) {
  return layout.width != layout.across * w || layout.height != layout.down * h;
}

void FillImage(const std::uint8_t* indices, int w, int h, const std::uint32_t (&palette)[16],
               std::uint8_t* out, std::ptrdiff_t pitch) {
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch);
    const std::uint8_t* in = indices + static_cast<std::ptrdiff_t>(y) * w;
    for (int x = 0; x < w; ++x) row[x] = palette[in[x] & 15];
  }
}

Placement PlacementOf(const Layout& layout, double output_per_unit_x, double output_per_unit_y) {
  return {layout.x, layout.y, layout.width, layout.height, output_per_unit_x, output_per_unit_y};
}

std::pair<int, int> ScreenPixelAt(const Placement& p, int w, int h, int ux, int uy) {
  // The pointer unit's centre: on a fractional scale the output pixel under it
  // shows mostly the screen pixel under its centre.
  const double px = (ux + 0.5) * p.output_per_unit_x - p.x;
  const double py = (uy + 0.5) * p.output_per_unit_y - p.y;
  const int x = static_cast<int>(std::floor(px * w / std::max(1, p.width)));
  const int y = static_cast<int>(std::floor(py * h / std::max(1, p.height)));
  return {std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)};
}

bool OnPicture(const Placement& p, int ux, int uy) {
  const double px = (ux + 0.5) * p.output_per_unit_x - p.x;
  const double py = (uy + 0.5) * p.output_per_unit_y - p.y;
  return px >= 0 && px < p.width && py >= 0 && py < p.height;
}

std::pair<int, int> PointerPointFor(const Placement& p, int w, int h, int x, int y) {
  const double px = p.x + (x + 0.5) * p.width / std::max(1, w);
  const double py = p.y + (y + 0.5) * p.height / std::max(1, h);
  return {static_cast<int>(std::floor(px / p.output_per_unit_x)),
          static_cast<int>(std::floor(py / p.output_per_unit_y))};
}

}  // namespace platform
