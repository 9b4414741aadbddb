// SPDX-License-Identifier: MIT
#include "host/window_instruments.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "host/instruments.h"

namespace platform {

void WindowInstruments::Destroy() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  width_ = height_ = 0;
}

void WindowInstruments::Draw(SDL_Renderer* renderer, const SDL_Rect& dst, int screen_w,
                             int screen_h) {
  if (dst.w <= 0 || dst.h <= 0) return;
  InstrumentOverlay overlay = CurrentOverlay();
  if (EmptyOverlay(overlay)) return;
  if (texture_ == nullptr || width_ != dst.w || height_ != dst.h || !SameOverlay(overlay, drawn_)) {
    if (texture_ == nullptr || width_ != dst.w || height_ != dst.h) {
      Destroy();
      texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                   dst.w, dst.h);
      if (texture_ == nullptr) return;
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
      width_ = dst.w;
      height_ = dst.h;
    }
    const std::vector<std::uint32_t> argb = OverlayArgb(dst.w, dst.h, screen_w, screen_h, overlay);
    SDL_UpdateTexture(texture_, nullptr, argb.data(), dst.w * 4);
    drawn_ = std::move(overlay);
  }
  SDL_RenderCopy(renderer, texture_, nullptr, &dst);
}

}  // namespace platform
