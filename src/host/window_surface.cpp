// SPDX-License-Identifier: MIT
#include "host/window_surface.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/machine.h"

namespace platform {
namespace {

// a and b mixed, b weighing w 256ths; red and blue are worked together.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  // w runs from 0 to 256. A channel's weighted sum is at most 255 * 256, which fits in 16 bits, so
  // blue cannot carry into red and red stays within 32 bits. Blue 0 mixed with 255 at w = 64 gives
  // 16320 >> 8 = 63.
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((a & 0xFF00FFU) * v + (b & 0xFF00FFU) * w) >> 8) & 0xFF00FFU;
  const std::uint32_t g = (((a & 0x00FF00U) * v + (b & 0x00FF00U) * w) >> 8) & 0x00FF00U;
  return rb | g;
}

// Mesa's renderers that draw on the processor name themselves so.
bool SoftwareGl() {
  // The renderer's name can only be asked of a current context; without one the answer is false,
  // as it is when the lookup or the name fails.
  if (SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(get_string(GL_RENDERER));
  if (name == nullptr) return false;
  const std::string text = name;
  // Searched for anywhere in the text, as the driver's string can hold more than the bare name.
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (text.find(software) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

bool PresentThroughSurface(SDL_Renderer* renderer) {
  // Only these two exact values decide; with any other the renderer is examined as if the variable
  // were unset.
  if (const char* chosen = std::getenv("FIELDLAB_WINDOW_PRESENT")) {
    if (std::strcmp(chosen, "surface") == 0) return true;
    if (std::strcmp(chosen, "renderer") == 0) return false;
  }
  SDL_RendererInfo info{};
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  const std::string name = info.name != nullptr ? info.name : "";
  // A prefix test, so the OpenGL ES renderers match too. SDL's flags do not tell that the GL
  // driver beneath draws on the processor, so the driver's own name is asked for.
  return name.rfind("opengl", 0) == 0 && SoftwareGl();
}

void SurfacePresenter::OutputSize(int& w, int& h) const {
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_GetWindowSizeInPixels(window_, &w, &h);
#else
  SDL_GetWindowSize(window_, &w, &h);
#endif
}

// Works out once, for each output column and row, which screen pixels it takes, so that composing
// a row is only lookups and mixes. It must be called again when the layout or the screen's size
// changes.
void SurfacePresenter::SetLayout(const Layout& layout, int screen_w, int screen_h) {
  layout_ = layout;
  screen_w_ = screen_w;
  screen_h_ = screen_h;
  const auto taps = [](int out, int size, int factor) {
    std::vector<Tap> result;
    if (out <= 0 || size <= 0) return result;
    for (const ScaleTap& t : ScaleTaps(out, size, factor)) {
      // A weight of 0.25 becomes 64. One that rounds to 0, such as 0.001, makes second equal to
      // first, so that Present does not redraw an output row for a screen row it takes nothing
      // from.
      const int weight = t.first == t.second ? 0 : static_cast<int>(std::lround(t.weight * 256));
      result.push_back({t.first, weight == 0 ? t.first : t.second, weight});
    }
    return result;
  };
  columns_ = taps(layout.width, screen_w, layout.across);
  rows_ = taps(layout.height, screen_h, layout.down);
  line_.assign(static_cast<std::size_t>(std::max(screen_w, 0)), 0);
  full_ = true;
}

// The screen's row, or the two rows an output row blends, in colours; kept
// while the next output rows blend the same.
const std::uint32_t* SurfacePresenter::ScreenLine(int picture_y, const std::uint8_t* indices) {
  const Tap& r = rows_[static_cast<std::size_t>(picture_y)];
  // The key holds only the rows and their weight, not the indices or the palette, so Present
  // resets it to -1 before composing.
  if (r.first == line_first_ && r.second == line_second_ && r.weight == line_weight_) {
    return line_.data();
  }
  line_first_ = r.first;
  line_second_ = r.second;
  line_weight_ = r.weight;
  const std::uint8_t* a = indices + static_cast<std::size_t>(r.first) * screen_w_;
  const std::uint8_t* b = indices + static_cast<std::size_t>(r.second) * screen_w_;
  for (int x = 0; x < screen_w_; ++x) {
    // The mask keeps any index within the palette's 16 colours.
    const std::uint32_t top = palette_[a[x] & 15];
    line_[static_cast<std::size_t>(x)] =
        r.weight == 0 ? top : Mix(top, palette_[b[x] & 15], static_cast<std::uint32_t>(r.weight));
  }
  return line_.data();
}

// The output row y, columns [x0, x1), into row_: black, the picture, the
// instruments over it, the probes' panel beside it, the caption over all.
void SurfacePresenter::Compose(int y, int x0, int x1, const std::uint8_t* indices,
                               const Layers& layers) {
  // Whatever no layer covers stays black, as does the picture's area when indices is nullptr.
  std::fill(row_.begin() + x0, row_.begin() + x1, 0);
  const Layout& p = layout_;
  const int left = std::max(x0, p.x), right = std::min(x1, p.x + p.width);
  if (indices != nullptr && y >= p.y && y < p.y + p.height && left < right && !columns_.empty() &&
      !rows_.empty()) {
    const int py = y - p.y;
    const std::uint32_t* line = ScreenLine(py, indices);
    for (int x = left; x < right; ++x) {
      const Tap& c = columns_[static_cast<std::size_t>(x - p.x)];
      row_[static_cast<std::size_t>(x)] =
          c.weight == 0 ? line[c.first]
                        : Mix(line[c.first], line[c.second], static_cast<std::uint32_t>(c.weight));
    }
    const InstrumentImage* over = layers.instruments;
    // Pixels and runs are counted in picture columns, so an image of another width is left out
    // rather than read at the wrong places.
    if (over != nullptr && over->width == p.width && py < over->height) {
      const std::uint32_t* pixels = &over->pixels[static_cast<std::size_t>(py) * over->width];
      for (std::size_t k = over->row_runs[static_cast<std::size_t>(py)];
           k < over->row_runs[static_cast<std::size_t>(py) + 1]; ++k) {
        const int from = std::max(left, p.x + over->runs[k].first);
        const int to = std::min(right, p.x + over->runs[k].second);
        for (int x = from; x < to; ++x) {
          const std::uint32_t o = pixels[x - p.x], alpha = o >> 24;
          std::uint32_t& out = row_[static_cast<std::size_t>(x)];
          // Full cover skips Mix, which would leave a trace of the picture: white at 255 over
          // black gives 255 * 255 >> 8 = 254.
          out = alpha == 255 ? o & 0xFFFFFFU : Mix(out, o & 0xFFFFFFU, alpha);
        }
      }
    }
  }
  // Outside the picture's condition, so both texts also show over a black output; where they
  // overlap, the caption wins.
  LayText(y, x0, x1, layers.panel, layers.panel_cover);
  LayText(y, x0, x1, layers.caption, layers.caption_cover);
}

// White letters of their cover on a black box, over the output row y's
// columns [x0, x1).
void SurfacePresenter::LayText(int y, int x0, int x1, const CaptionRect* box,
                               const std::uint8_t* cover) {
  if (box == nullptr || cover == nullptr || y < box->y || y >= box->y + box->height) return;
  const std::uint8_t* row = cover + static_cast<std::size_t>(y - box->y) * box->width;
  const int from = std::max(x0, box->x), to = std::min(x1, box->x + box->width);
  // The product repeats the cover in all three channels: 0x80 gives 0x808080. It replaces what was
  // there instead of mixing, which makes the box black where the cover is 0.
  for (int x = from; x < to; ++x) row_[static_cast<std::size_t>(x)] = 0x010101U * row[x - box->x];
}

// Chooses the rectangle to renew, composes it row by row in row_, copies each row to the surface
// and sends the rectangle. A pending full_ survives the early returns, as it is cleared only by a
// successful send.
bool SurfacePresenter::Present(const std::uint8_t* indices, bool colour, int first, int last,
                               const Layers& layers) {
  // Asked for at each present, as SDL may replace the surface; row_ must then be sized to the new
  // width before Compose writes to it.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) {
    surface_ = surface;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    row_.assign(static_cast<std::size_t>(surface_w_), 0);
    full_ = true;
  }
  if (colour != colour_ || layers.instruments_changed || layers.caption_changed ||
      layers.panel_changed)
    full_ = true;
  colour_ = colour;
  for (int i = 0; i < 16; ++i) palette_[i] = PaletteRgb(i, colour);
  // The indices and the palette may differ from the last present's, so the line kept by ScreenLine
  // no longer holds.
  line_first_ = line_second_ = line_weight_ = -1;

  SDL_Rect rect{0, 0, surface_w_, surface_h_};
  if (!full_) {
    if (indices == nullptr || first >= last || rows_.empty()) return true;  // nothing new to show
    // The output rows that take a colour from a changed row.
    int top = layout_.height, bottom = -1;
    // With only screen row 5 changed, an output row blending rows 4 and 5 counts as well as one
    // taking row 5 alone. The rows found are joined into one span from top to bottom.
    for (int py = 0; py < layout_.height; ++py) {
      const Tap& r = rows_[static_cast<std::size_t>(py)];
      if ((r.first >= first && r.first < last) || (r.second >= first && r.second < last)) {
        top = std::min(top, py);
        bottom = py;
      }
    }
    if (bottom < top) return true;
    // The width is cut at the surface's edge: a picture 800 wide at x = 100 on a surface of 850
    // gives min(800, 750) = 750.
    rect = {std::max(layout_.x, 0), layout_.y + top,
            std::min(layout_.width, surface_w_ - std::max(layout_.x, 0)), bottom + 1 - top};
  }
  rect.h = std::min(rect.h, surface_h_ - rect.y);
  if (rect.w <= 0 || rect.h <= 0) return true;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // With these masks a surface pixel has the layout of row_, 0xRRGGBB in 32 bits, so rows can be
  // copied as bytes; other formats are converted by SDL.
  const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000U &&
                      surface->format->Gmask == 0x00FF00U && surface->format->Bmask == 0x0000FFU;
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    Compose(y, rect.x, rect.x + rect.w, indices, layers);
    // Rows are found by the surface's pitch, in bytes, which may be more than the width times the
    // pixel size.
    auto* out = static_cast<std::uint8_t*>(surface->pixels) +
                static_cast<std::ptrdiff_t>(y) * surface->pitch;
    if (direct) {
      std::memcpy(out + static_cast<std::ptrdiff_t>(rect.x) * 4, &row_[rect.x],
                  static_cast<std::size_t>(rect.w) * 4);
    } else {
      SDL_ConvertPixels(rect.w, 1, SDL_PIXELFORMAT_RGB888, &row_[rect.x], rect.w * 4,
                        surface->format->format,
                        out + static_cast<std::ptrdiff_t>(rect.x) * surface->format->BytesPerPixel,
                        surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // A surface lost meanwhile (the window resized): another, all drawn, next time.
  full_ = SDL_UpdateWindowSurfaceRects(window_, &rect, 1) != 0;
  // True even when the send failed: full_ is then set, and the next present draws everything
  // again.
  return true;
}

}  // namespace platform
