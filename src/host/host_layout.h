// SPDX-License-Identifier: MIT
// The picture's size and place for hosts that show the screen in a window or a
// page: the largest picture in the 4:3 shape of the old monitor that fits the
// output, centred, with black bars beside or above and below it.
//
// Kept crisp as emulators do ("sharp bilinear"): the host repeats columns and
// rows by the whole factors just above the picture's own (nearest), then scales
// that image down to the picture's size with linear filtering. Only the output
// pixels that straddle an edge between two screen pixels blend them; where the
// picture is a whole multiple of the screen the second step changes nothing.
// The screens of the time had no square pixels (640 x 350 is 1 : 1.37), so
// their rows take a factor of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

struct Layout {
  int x = 0, y = 0;           // the picture's top left corner in the output
  int width = 0, height = 0;  // the picture in output pixels, 4:3
  int across = 1, down = 1;   // the whole factors columns and rows are repeated by first
};

// The picture of a w x h screen in an output of output_w x output_h pixels: the
// largest 4:3 picture that fits, or, when forced_scale > 0, each screen pixel
// forced_scale output pixels wide; a forced scale that does not fit gives the
// largest whole one that does (and the largest picture where not even 1 fits).
Layout ChooseLayout(int output_w, int output_h, int w, int h, int forced_scale);

// Whether the repeated image must still be scaled (linearly) to the picture's
// size: false where the picture is a whole multiple of the screen.
bool NeedsSmoothScaling(const Layout& layout, int w, int h);

// Fills an image of the screen (w x h) from its colour indices through a
// palette of 16 pixel values in the host's own format; pitch is the image's row
// in bytes.
void FillImage(const std::uint8_t* indices, int w, int h, const std::uint32_t (&palette)[16],
               std::uint8_t* out, std::ptrdiff_t pitch);

// Where the picture lies in the output, and how many output pixels one unit of
// the host's pointer coordinates spans (a high-density display has more than one).
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  double output_per_unit_x = 1, output_per_unit_y = 1;
};

Placement PlacementOf(const Layout& layout, double output_per_unit_x, double output_per_unit_y);

// The screen pixel under the pointer unit (ux, uy), by the unit's centre
// (clamped to the screen), and a pointer unit whose centre lies on pixel (x, y).
std::pair<int, int> ScreenPixelAt(const Placement& p, int w, int h, int ux, int uy);
std::pair<int, int> PointerPointFor(const Placement& p, int w, int h, int x, int y);

// Whether the pointer unit's centre lies on the picture, not on the bars beside it.
bool OnPicture(const Placement& p, int ux, int uy);

}  // namespace platform
