// SPDX-License-Identifier: MIT
#include "host/window_instruments.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "files/arrangement_link.h"
#include "host/instruments.h"

namespace platform {

// Also clears the size and the upload mark, so the next Draw that shows something makes a texture
// and fills it from image_, which is kept.
void WindowInstruments::Destroy() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  width_ = height_ = 0;
  texture_current_ = false;
}

// Two checks save work: equal inputs return before the overlay is computed, and an overlay equal
// to the last one at the same size leaves image_ as it is.
void WindowInstruments::Update(int width, int height, int screen_w, int screen_h) {
  const InstrumentSettings& s = Instruments();
  Inputs inputs{s.vectors, s.probes, panel_beside_, {s.probe[0], s.probe[1]}, {}, screen_w,
                screen_h,  width,    height};
  // With both off the charges stay empty, so moving a charge then counts as no change.
  if (inputs.vectors || inputs.probes) {
    if (auto arrangement = ArrangementOnScreen()) inputs.charges = std::move(arrangement->charges);
  }
  if (drawn_ && inputs == inputs_) return;
  const auto start = std::chrono::steady_clock::now();
  // Worked out before inputs_ takes the new values, as it compares with the old size.
  const bool resized = !drawn_ || width != inputs_.width || height != inputs_.height;
  inputs_ = std::move(inputs);
  drawn_ = true;
  InstrumentOverlay overlay = CurrentOverlay();
  // Copied before the panel is cleared, so PanelLines has the lines either way; the clearing comes
  // before the comparison, so text shown beside the picture does not by itself cause a new image.
  panel_lines_ = overlay.panel;
  if (panel_beside_) overlay.panel.clear();
  if (!resized && SameOverlay(overlay, overlay_)) return;
  changed_ = true;
  overlay_ = std::move(overlay);
  shown_ = !EmptyOverlay(overlay_);
  image_.runs.clear();
  image_.row_runs.clear();
  if (!shown_ || width <= 0 || height <= 0) return;
  const Layout whole{0, 0, width, height, 1, 1};
  RgbImage cover{width, height, std::move(image_.pixels)};  // its memory kept: fresh, it costs more
  cover.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  DrawOverlayCover(cover, whole, screen_w, screen_h, overlay_);
  image_.width = width;
  image_.height = height;
  image_.pixels = std::move(cover.pixels);
  // With two rows of width 8, the first covered at columns 2 to 4 and 6 and the second empty, runs
  // is [2, 5), [6, 7) and row_runs is 0, 2, 2: row y owns the runs from row_runs[y] up to
  // row_runs[y + 1].
  for (int y = 0; y < height; ++y) {
    image_.row_runs.push_back(image_.runs.size());
    const std::uint32_t* row = &image_.pixels[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width;) {
      if (row[x] >> 24 == 0) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < width && row[x] >> 24 != 0) ++x;
      image_.runs.emplace_back(from, x);
    }
  }
  image_.row_runs.push_back(image_.runs.size());
  ++images_made_;
  image_time_ += std::chrono::steady_clock::now() - start;
}

const std::vector<std::string>& WindowInstruments::PanelLines(int width, int height, int screen_w,
                                                              int screen_h) {
  // Leaves changed_ set, so a later Image or Draw still learns of a new image.
  Update(width, height, screen_w, screen_h);
  return panel_lines_;
}

const InstrumentImage* WindowInstruments::Image(int width, int height, int screen_w, int screen_h,
                                                bool& changed) {
  Update(width, height, screen_w, screen_h);
  changed = std::exchange(changed_, false);
  return shown_ && !image_.pixels.empty() ? &image_ : nullptr;
}

void WindowInstruments::Draw(SDL_Renderer* renderer, const SDL_Rect& dst, int screen_w,
                             int screen_h) {
  if (dst.w <= 0 || dst.h <= 0) return;
  Update(dst.w, dst.h, screen_w, screen_h);
  // Noted before the return for nothing shown, so a change taken here is still uploaded once there
  // is something to draw.
  if (std::exchange(changed_, false)) texture_current_ = false;
  if (!shown_ || image_.pixels.empty()) return;
  if (texture_ == nullptr || width_ != dst.w || height_ != dst.h) {
    // Clears texture_current_ too, so the new texture is filled below; if its creation fails, the
    // next Draw tries again.
    Destroy();
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                 dst.w, dst.h);
    if (texture_ == nullptr) return;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    width_ = dst.w;
    height_ = dst.h;
  }
  if (!texture_current_) {
    SDL_UpdateTexture(texture_, nullptr, image_.pixels.data(), dst.w * 4);
    texture_current_ = true;
  }
  SDL_RenderCopy(renderer, texture_, nullptr, &dst);
}

}  // namespace platform
