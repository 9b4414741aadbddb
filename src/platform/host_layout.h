// The picture's size and place for hosts that show the screen in a window or a
// page: the screen in the 4:3 shape of its monitor, with whole scale factors.
//
// Each screen pixel is a whole number of output pixels wide and, where the 4:3
// shape allows it within 10 %, a whole number high (nearest scaling, no moiré).
// Where no whole height is that close (EGA, CGA and Hercules at small sizes),
// rows are first repeated a whole number of times in the image the host uploads
// and then scaled down to the exact 4:3 height with linear filtering: a slight
// softness at row edges instead of uneven rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

struct Layout {
  int sx = 1;     // output pixels per screen pixel, across
  int sy = 1;     // down; 0 when the height is fractional
  int width = 0;  // the picture in output pixels
  int height = 0;
  int prescale = 1;  // fractional: rows repeated in the image before the linear scaling
};

// The largest whole horizontal factor that fits the area (or forced_sx), with
// the whole row height nearest the 4:3 shape when it is close enough. The screen
// is w x h pixels; aspect is the height of one pixel relative to its width at 4:3.
Layout ChooseLayout(int w, int h, double aspect, int area_w, int area_h, int forced_sx);

// The image the host uploads for a w x h screen: the screen itself where the
// output scales it by whole factors (nearest), or, for a fractional height, with
// columns and rows already repeated so that the linear scaling keeps columns sharp.
bool NeedsSmoothScaling(const Layout& layout);
void UploadSize(const Layout& layout, int w, int h, int& upload_w, int& upload_h);

// Fills the upload image from the screen's colour indices through a palette of
// 16 pixel values in the host's own format; pitch is the image's row in bytes.
void FillUpload(const Layout& layout, const std::uint8_t* indices, int w, int h,
                const std::uint32_t (&palette)[16], std::uint8_t* out, std::ptrdiff_t pitch);

// Where the picture lies in the output, and how many output pixels one unit of
// the host's pointer coordinates spans (a high-density display has more than one).
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  double output_per_unit_x = 1, output_per_unit_y = 1;
};

// The picture centred in an output of the given size.
Placement CentredPlacement(const Layout& layout, int output_w, int output_h);

// Pointer coordinates to the screen pixel under them (clamped to the screen),
// and the pointer coordinates of a pixel's centre.
std::pair<int, int> ScreenPixelAt(const Placement& p, int w, int h, int ux, int uy);
std::pair<int, int> PointerPointFor(const Placement& p, int w, int h, int x, int y);

}  // namespace platform
