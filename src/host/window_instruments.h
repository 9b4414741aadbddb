// SPDX-License-Identifier: MIT
// The instruments in the window: drawn over the picture at the window's own
// resolution, into an image of their own that is made again only when what it
// shows changes (the charges, the settings, the picture's size): the arrows
// are not computed again at each present. The renderer's path copies it as a
// texture over the picture; the window surface's lays it over the rows it sends.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/arrangement.h"
#include "host/instrument_drawing.h"
#include "host/instruments.h"

namespace platform {

// The instruments as an image of the picture: each pixel its cover in the top
// byte over its colour 0xRRGGBB; and the runs of each row that cover anything,
// which are all a present has to lay over the picture.
struct InstrumentImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::pair<int, int>> runs;  // [from, to) columns, row by row
  std::vector<std::size_t> row_runs;      // each row's first run, and the end of the last
};

class WindowInstruments {
 public:
  WindowInstruments() = default;
  WindowInstruments(const WindowInstruments&) = delete;
  WindowInstruments& operator=(const WindowInstruments&) = delete;
  ~WindowInstruments() { Destroy(); }

  // Whether the host shows the probes' panel beside the picture, which then
  // leaves it out of the image.
  void SetPanelBeside(bool beside) { panel_beside_ = beside; }
  // The probes' panel's lines for the instruments shown over a width x height
  // picture of a screen_w x screen_h screen, as the image holds them (or
  // would, beside the picture): made with the image, only when it is.
  const std::vector<std::string>& PanelLines(int width, int height, int screen_w, int screen_h);

  // The texture goes with its renderer.
  void Destroy();
  // Draws the instruments shown over the picture at dst, of a screen_w x
  // screen_h screen; nothing when none is shown.
  void Draw(SDL_Renderer* renderer, const SDL_Rect& dst, int screen_w, int screen_h);
  // The instruments shown as a width x height image of the picture; nullptr
  // when none is shown. changed: it differs from the one the last call gave.
  const InstrumentImage* Image(int width, int height, int screen_w, int screen_h, bool& changed);

  // For measuring: how often the image was made, and the time that took.
  int ImagesMade() const { return images_made_; }
  std::chrono::steady_clock::duration ImageTime() const { return image_time_; }

 private:
  // What the instruments shown depend on.
  struct Inputs {
    bool vectors = false, probes = false, panel_beside = false;
    std::optional<std::pair<int, int>> probe[2];
    std::vector<ArrangedCharge> charges;
    int screen_w = 0, screen_h = 0, width = 0, height = 0;
    bool operator==(const Inputs&) const = default;
  };
  // Makes the image again when the inputs changed, and says so in changed_
  // for the next Draw or Image.
  void Update(int width, int height, int screen_w, int screen_h);

  bool panel_beside_ = false;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  bool texture_current_ = false;
  Inputs inputs_;
  bool drawn_ = false;    // image_ holds the instruments for inputs_
  bool shown_ = false;    // any instrument is in image_
  bool changed_ = false;  // image_ was made again since Draw or Image last took it
  InstrumentOverlay overlay_;
  std::vector<std::string> panel_lines_;  // the probes' panel, in or beside the image
  InstrumentImage image_;
  int images_made_ = 0;
  std::chrono::steady_clock::duration image_time_{};
};

}  // namespace platform
