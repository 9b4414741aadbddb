// SPDX-License-Identifier: MIT
// The picture presented through the window's surface, for renderers that draw
// on the processor (SDL's software renderer, Mesa's llvmpipe and softpipe, as
// on school machines without a graphics driver): there each present through
// the renderer draws and sends the whole output, some eight million pixels at
// 4K, while a drawing changes a few rows of the screen. Here only the output
// rows those rows reach are scaled (the screen's pixels repeated by whole
// factors and that scaled linearly, as the renderer's path does it), the
// instruments and the caption laid over them, and only they are sent.
// Everything is drawn anew after a change of size, of the surface (SDL makes
// another after a resize), of the instruments or the caption, or when the
// window was uncovered.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/caption_text.h"
#include "host/host_layout.h"
#include "host/instrument_drawing.h"
#include "host/window_instruments.h"

namespace platform {

// Whether the renderer draws on the processor; FIELDLAB_WINDOW_PRESENT in the
// environment, "surface" or "renderer", chooses instead.
bool PresentThroughSurface(SDL_Renderer* renderer);

class SurfacePresenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  // The output's size in pixels.
  void OutputSize(int& w, int& h) const;
  // Where the picture of a screen_w x screen_h screen goes in the output.
  void SetLayout(const Layout& layout, int screen_w, int screen_h);
  bool LaidOutFor(int screen_w, int screen_h) const {
    return screen_w == screen_w_ && screen_h == screen_h_;
  }
  // All of the output is drawn and sent at the next present.
  void RedrawAll() { full_ = true; }

  // What lies over the picture: the instruments as an image of the picture's
  // size (WindowInstruments::Image), the probes' panel beside it, and the caption's box and its
  // letters' cover (white on black); each changed since the last present or not.
  struct Layers {
    const InstrumentImage* instruments = nullptr;
    bool instruments_changed = false;
    const CaptionRect* caption = nullptr;
    const std::uint8_t* caption_cover = nullptr;
    bool caption_changed = false;
    // The probes' panel beside the picture, drawn as the caption is.
    const CaptionRect* panel = nullptr;
    const std::uint8_t* panel_cover = nullptr;
    bool panel_changed = false;
  };

  // Shows the screen of colour indices (nullptr: black) whose rows [first,
  // last) changed since the last present; false when the window has no surface.
  bool Present(const std::uint8_t* indices, bool colour, int first, int last, const Layers& layers);

 private:
  void Compose(int y, int x0, int x1, const std::uint8_t* indices, const Layers& layers);
  void LayText(int y, int x0, int x1, const CaptionRect* box, const std::uint8_t* cover);
  const std::uint32_t* ScreenLine(int picture_y, const std::uint8_t* indices);

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0, surface_h_ = 0;
  bool full_ = true;
  Layout layout_;
  int screen_w_ = 0, screen_h_ = 0;
  // The output's columns and rows of the picture: their screen pixels, and
  // the second's weight in 256ths.
  struct Tap {
    int first, second, weight;
  };
  std::vector<Tap> columns_, rows_;
  std::uint32_t palette_[16]{};
  bool colour_ = true;
  std::vector<std::uint32_t> row_;   // an output row as it is composed, 0xRRGGBB
  std::vector<std::uint32_t> line_;  // a screen row, or two blended, in colours
  int line_first_ = -1, line_second_ = -1, line_weight_ = -1;
};

}  // namespace platform
