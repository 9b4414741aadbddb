// SPDX-License-Identifier: MIT
// The instruments in the window: drawn over the picture at the window's own
// resolution, into a texture of their own that is drawn again only when what
// it shows changes (the charges, the probes, the picture's size), so that a
// present costs one more copy of it.
#pragma once

#include <SDL.h>

#include "host/instrument_drawing.h"
#include "host/instruments.h"

namespace platform {

class WindowInstruments {
 public:
  WindowInstruments() = default;
  WindowInstruments(const WindowInstruments&) = delete;
  WindowInstruments& operator=(const WindowInstruments&) = delete;
  ~WindowInstruments() { Destroy(); }

  // The texture goes with its renderer.
  void Destroy();
  // Draws the instruments shown over the picture at dst, of a screen_w x
  // screen_h screen; nothing when none is shown.
  void Draw(SDL_Renderer* renderer, const SDL_Rect& dst, int screen_w, int screen_h);

 private:
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  InstrumentOverlay drawn_;
};

}  // namespace platform
