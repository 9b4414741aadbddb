/*
 * Works out how large the emulated screen appears, builds the image to upload, and converts
 * between pointer and screen coordinates. ChooseLayout comes first; its result decides the upload
 * size, the repetition in FillUpload and the centred placement, and the two pointer conversions
 * work from that placement. A row height of 0 in the layout marks the fractional case throughout.
 * Nothing is stored between calls.
 */
#include "platform/host_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace platform {
namespace {
constexpr double kShapeTolerance = 1.10;  // a whole row height may miss 4:3 by this factor
}  // namespace

Layout ChooseLayout(int w, int h, double aspect, int area_w, int area_h, int forced_sx) {
  if (w <= 0 || h <= 0) return {};
  // At least 1, so an area narrower than the screen still gets a layout.
  const int top = forced_sx > 0 ? forced_sx : std::max(1, area_w / w);
  for (int sx = top; sx >= 1; --sx) {
    const double ideal = sx * aspect;  // exact 4:3 row height in output pixels
    std::optional<Layout> best;
    double best_miss = 0;
    for (const double candidate : {std::floor(ideal), std::ceil(ideal)}) {
      const int sy = static_cast<int>(candidate);
      if (sy < 1) continue;
      // The logarithm weighs too tall and too short alike, as ratios. For 640 x 350 at aspect
      // 1.371 and sx = 2 the ideal is 2.743; 3 misses by a factor of 1.094 and is accepted, 2 by
      // 1.37 and is not.
      const double miss = std::fabs(std::log(sy / ideal));
      if (miss > std::log(kShapeTolerance)) continue;
      if (forced_sx == 0 && h * sy > area_h) continue;
      if (!best || miss < best_miss) {
        best = Layout{sx, sy, w * sx, h * sy, 1};
        best_miss = miss;
      }
    }
    if (best) return *best;
    const int exact_h = static_cast<int>(std::lround(h * ideal));
    // A forced factor or sx = 1 is taken even when too tall, so the search ends with a layout. At
    // sx = 1 the same screen gets height 480 with each row repeated twice.
    if (forced_sx > 0 || exact_h <= area_h || sx == 1) {
      return Layout{sx, 0, w * sx, exact_h, std::max(1, static_cast<int>(std::ceil(ideal)))};
    }
  }
  return {};
}

bool NeedsSmoothScaling(const Layout& layout) {
  return layout.sy == 0;
}

void UploadSize(const Layout& layout, int w, int h, int& upload_w, int& upload_h) {
  const bool fractional = NeedsSmoothScaling(layout);
  upload_w = fractional ? w * layout.sx : w;
  upload_h = fractional ? h * layout.prescale : h;
}

void FillUpload(const Layout& layout, const std::uint8_t* indices, int w, int h,
                const std::uint32_t (&palette)[16], std::uint8_t* out, std::ptrdiff_t pitch) {
  const bool fractional = NeedsSmoothScaling(layout);
  const int across = fractional ? layout.sx : 1;
  const int down = fractional ? layout.prescale : 1;
  for (int y = 0; y < h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * down * pitch);
    const std::uint8_t* in = indices + static_cast<std::ptrdiff_t>(y) * w;
    if (across == 1) {
      // The mask keeps the index within the 16 palette entries.
      for (int x = 0; x < w; ++x) row[x] = palette[in[x] & 15];
    } else {
      for (int x = 0; x < w; ++x) std::fill_n(row + x * across, across, palette[in[x] & 15]);
    }
    for (int r = 1; r < down; ++r) {
      // Copies only the pixels, as pitch may be wider than the row.
      std::memcpy(out + (static_cast<std::ptrdiff_t>(y) * down + r) * pitch, row,
                  static_cast<std::size_t>(w) * across * sizeof(std::uint32_t));
    }
  }
}

Placement CentredPlacement(const Layout& layout, int output_w, int output_h) {
  Placement p;
  // Negative when the picture is larger than the output, which crops both sides about equally.
  p.x = (output_w - layout.width) / 2;
  p.y = (output_h - layout.height) / 2;
  p.width = layout.width;
  p.height = layout.height;
  return p;
}

std::pair<int, int> ScreenPixelAt(const Placement& p, int w, int h, int ux, int uy) {
  const double px = ux * p.output_per_unit_x - p.x;
  const double py = uy * p.output_per_unit_y - p.y;
  // The divisor is at least 1, so an empty picture does not divide by zero.
  const int x = static_cast<int>(std::floor(px * w / std::max(1, p.width)));
  const int y = static_cast<int>(std::floor(py * h / std::max(1, p.height)));
  return {std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)};
}

std::pair<int, int> PointerPointFor(const Placement& p, int w, int h, int x, int y) {
  // The half aims at the pixel's centre: at double width, x = 50 gives 101, which ScreenPixelAt
  // turns back into 50.
  const double px = p.x + (x + 0.5) * p.width / std::max(1, w);
  const double py = p.y + (y + 0.5) * p.height / std::max(1, h);
  return {static_cast<int>(px / p.output_per_unit_x), static_cast<int>(py / p.output_per_unit_y)};
}

}  // namespace platform
