// SPDX-License-Identifier: MIT
// Shapes are drawn by their distance from each output pixel's centre, with one
// pixel of blending at their edges, so that they are as crisp at 3840 pixels
// as at 1280.
#include "host/instrument_drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "machine/font.h"

namespace platform {
namespace {

// The weak field's colour, and the strong field's.
constexpr std::uint32_t kWeakArrow = 0x3A7BD5, kStrongArrow = 0xFFB000;
// Indexed in DrawOverlayOn: the second colour is for probe B, the first for any other name.
constexpr std::uint32_t kProbeColours[2] = {0x00E0FF, 0xFF60FF};
constexpr std::uint32_t kPanelGround = 0x101820, kPanelText = 0xFFFFFF, kOutline = 0x000000;
constexpr double kPanelOpacity = 0.85;

// Goes from a (t = 0) to b (t = 1), channel by channel; black and white at 0.5 give 127.5, rounded
// to 128. t must stay within 0 to 1, or a channel could spill into its neighbour. The top byte of
// the result is 0.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
  auto channel = [&](int shift) {
    const double ca = (a >> shift) & 255, cb = (b >> shift) & 255;
    return static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

// Contrast as the accessibility guidelines reckon it, 1 to 21.
double Luminance(std::uint32_t rgb) {
  // Undoes the sRGB curve, since luminance is a weighted sum of linear light, not of the stored
  // values.
  auto linear = [&](int shift) {
    const double c = ((rgb >> shift) & 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
}
double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A probe's name in its marker's colour, taken towards black on a light
// ground, or white on a dark one, until it reads as text does (4.5:1): the
// cyan of A is faint on the white drawing area of the paper palette.
constexpr double kLabelContrast = 4.5;
std::uint32_t LabelColour(std::uint32_t colour, std::uint32_t ground) {
  // About 0.18 is where black and white contrast equally with the ground: 0.23 / 0.05 = 4.6
  // against 1.05 / 0.23 = 4.57. Either side of it the chosen end reaches 4.5, so the loop in this
  // function finds a readable colour by its last step at the latest.
  const std::uint32_t away = Luminance(ground) > 0.18 ? 0x000000 : 0xFFFFFF;
  std::uint32_t label = colour;
  // Mixes from the marker's colour anew at each step, 5% further each time, and stops at the first
  // that reads, to keep as much of the hue as possible. A colour that reads already is returned
  // unchanged.
  for (int step = 1; step <= 20 && Contrast(label, ground) < kLabelContrast; ++step) {
    label = Mix(colour, away, step / 20.0);
  }
  return label;
}

// Draws on an image it only refers to, which must outlive it. The shapes work out how much of a
// pixel they cover, from 0 to 1, and leave clipping and mixing to Blend; later shapes lie over
// earlier ones.
class Canvas {
 public:
  // cover: the image's pixels hold their cover in the top byte, and each
  // shape goes over what lies there as it would over any picture.
  explicit Canvas(RgbImage& image, bool cover = false) : image_(image), cover_(cover) {}

  void Blend(int x, int y, std::uint32_t colour, double alpha) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height || alpha <= 0) return;
    std::uint32_t& p = image_.pixels[static_cast<std::size_t>(y) * image_.width + x];
    const double a = std::min(alpha, 1.0);
    // On an opaque picture the top byte carries nothing, and Mix leaves it 0.
    if (!cover_) {
      p = Mix(p, colour, a);
      return;
    }
    // Both colours are weighted by their share of the total cover and divided by it, so the stored
    // colour is not darkened by the empty ground. On an empty pixel an alpha of 0.5 keeps the
    // shape's own colour with a cover of 128; on a full one the cover stays 255. The total cannot
    // be 0, as alpha 0 has returned above.
    const double under = (p >> 24) / 255.0 * (1 - a), total = a + under;
    auto channel = [&](int shift) {
      const double c = (((colour >> shift) & 255) * a + ((p >> shift) & 255) * under) / total;
      return static_cast<std::uint32_t>(std::lround(c)) << shift;
    };
    p = static_cast<std::uint32_t>(std::lround(total * 255)) << 24 | channel(16) | channel(8) |
        channel(0);
  }

  // A segment of half-width hw, round at its ends.
  void Line(double x1, double y1, double x2, double y2, double hw, std::uint32_t colour,
            double alpha = 1) {
    const double dx = x2 - x1, dy = y2 - y1, length2 = dx * dx + dy * dy;
    const double reach2 = (hw + 0.5) * (hw + 0.5);  // farther, a pixel is not touched
    ForBox(std::min(x1, x2) - hw, std::min(y1, y2) - hw, std::max(x1, x2) + hw,
           std::max(y1, y2) + hw, [&](int x, int y, double cx, double cy) {
             // The place along the segment nearest to the pixel's centre, 0 at one end and 1 at
             // the other. Clamping it makes the ends round, and a segment of no length becomes a
             // dot.
             double t = length2 > 0 ? ((cx - x1) * dx + (cy - y1) * dy) / length2 : 0;
             t = std::clamp(t, 0.0, 1.0);
             const double ex = cx - (x1 + t * dx), ey = cy - (y1 + t * dy), d2 = ex * ex + ey * ey;
             if (d2 >= reach2) return;
             // The cover falls from 1 to 0 over the pixel around the edge: with hw = 2 it is full
             // up to 1.5 from the middle line, half at 2 and gone at 2.5.
             Blend(x, y, colour, alpha * std::clamp(hw + 0.5 - std::sqrt(d2), 0.0, 1.0));
           });
  }

  void Disc(double x, double y, double r, std::uint32_t colour) {
    ForBox(x - r, y - r, x + r, y + r, [&](int px, int py, double cx, double cy) {
      Blend(px, py, colour, std::clamp(r + 0.5 - std::hypot(cx - x, cy - y), 0.0, 1.0));
    });
  }

  void Ring(double x, double y, double r, double hw, std::uint32_t colour) {
    ForBox(x - r - hw, y - r - hw, x + r + hw, y + r + hw,
           [&](int px, int py, double cx, double cy) {
             // The distance from the circle of radius r, inwards or outwards, so the ring reaches
             // hw to both sides of it.
             const double d = std::fabs(std::hypot(cx - x, cy - y) - r);
             Blend(px, py, colour, std::clamp(hw + 0.5 - d, 0.0, 1.0));
           });
  }

  // A triangle, by its signed distance from the three edges (counter-clockwise or not).
  void Triangle(const double (&xs)[3], const double (&ys)[3], std::uint32_t colour) {
    // Twice the signed area. Its sign tells which way round the corners go, and makes the
    // distances below positive inside for both orders.
    const double area = (xs[1] - xs[0]) * (ys[2] - ys[0]) - (ys[1] - ys[0]) * (xs[2] - xs[0]);
    const double sign = area < 0 ? -1 : 1;
    double lengths[3];
    for (int k = 0; k < 3; ++k) {
      lengths[k] = std::hypot(xs[(k + 1) % 3] - xs[k], ys[(k + 1) % 3] - ys[k]);
      // Two corners in one place leave no area to fill, and the edge's length is a divisor below.
      if (lengths[k] == 0) return;
    }
    ForBox(*std::min_element(xs, xs + 3), *std::min_element(ys, ys + 3),
           *std::max_element(xs, xs + 3), *std::max_element(ys, ys + 3),
           [&](int px, int py, double cx, double cy) {
             // The distance to the nearest edge, negative outside. Starting from a huge value lets
             // the first edge replace it.
             double inside = 1E9;
             for (int k = 0; k < 3; ++k) {
               const double ax = xs[k], ay = ys[k], bx = xs[(k + 1) % 3], by = ys[(k + 1) % 3];
               inside = std::min(
                   inside, sign * ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / lengths[k]);
             }
             Blend(px, py, colour, std::clamp(inside + 0.5, 0.0, 1.0));
           });
  }

  // Covers x1 up to but not including x2, and likewise in y, with no blending at the edges, as
  // they lie on whole pixels. Clipping the loops first spares walking over pixels outside the
  // image.
  void Box(int x1, int y1, int x2, int y2, std::uint32_t colour, double alpha) {
    for (int y = std::max(y1, 0); y < std::min(y2, image_.height); ++y) {
      for (int x = std::max(x1, 0); x < std::min(x2, image_.width); ++x) Blend(x, y, colour, alpha);
    }
  }

 private:
  // Calls each with the position and the centre of the pixels in the box, widened by one pixel so
  // that the half pixel of blending beyond a shape's edge is not cut off. The box is clipped to
  // the image, so shapes may lie partly or wholly outside it.
  template <typename Each>
  void ForBox(double x1, double y1, double x2, double y2, Each each) {
    const int left = std::max(0, static_cast<int>(std::floor(x1 - 1)));
    const int top = std::max(0, static_cast<int>(std::floor(y1 - 1)));
    const int right = std::min(image_.width - 1, static_cast<int>(std::ceil(x2 + 1)));
    const int bottom = std::min(image_.height - 1, static_cast<int>(std::ceil(y2 + 1)));
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) each(x, y, x + 0.5, y + 0.5);
    }
  }

  RgbImage& image_;
  bool cover_;
};

// What TextStroke needs for each stroke, carried through DrawStrokedText as its untyped context.
struct TextPen {
  Canvas* canvas;
  double half_width;
  std::uint32_t colour;
};

// Called back by DrawStrokedText for the strokes of its letters; context must point to a TextPen.
// The half moves whole coordinates to pixel centres, where Line measures from.
void TextStroke(void* context, int x1, int y1, int x2, int y2) {
  auto& pen = *static_cast<TextPen*>(context);
  pen.canvas->Line(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5, pen.half_width, pen.colour);
}

}  // namespace

// Compares exactly and in order: the same probes listed the other way round count as a change. The
// sizes are compared first, so that the loops can index both lists.
bool SameOverlay(const InstrumentOverlay& a, const InstrumentOverlay& b) {
  if (a.panel != b.panel || a.ground != b.ground || a.arrows.size() != b.arrows.size() ||
      a.probes.size() != b.probes.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.arrows.size(); ++i) {
    const FieldArrow &p = a.arrows[i], &q = b.arrows[i];
    if (p.x != q.x || p.y != q.y || p.ux != q.ux || p.uy != q.uy || p.level != q.level)
      return false;
  }
  for (std::size_t i = 0; i < a.probes.size(); ++i) {
    const OverlayProbe &p = a.probes[i], &q = b.probes[i];
    if (p.name != q.name || p.x != q.x || p.y != q.y) return false;
  }
  return true;
}

// The ground does not count, since it only sets the colour of the probes' labels.
bool EmptyOverlay(const InstrumentOverlay& o) {
  return o.arrows.empty() && o.probes.empty() && o.panel.empty();
}

// For each output pixel, the two screen pixels it mixes and the weight of the second. This gives
// the result of repeating pixels by factor and then scaling linearly, without building the
// repeated image.
std::vector<ScaleTap> ScaleTaps(int out_size, int screen_size, int factor) {
  const int repeated = screen_size * factor;
  std::vector<ScaleTap> taps(static_cast<std::size_t>(out_size));
  for (int o = 0; o < out_size; ++o) {
    // The output pixel's centre as a position in the repeated image. With 2 screen pixels, factor
    // 2 and 3 output pixels, u is 0.17, 1.5 and 2.83: the first mixes screen pixel 0 with itself,
    // the second mixes 0 and 1 equally, the third mixes 1 with itself. Only the one across the
    // edge blends.
    const double u = (o + 0.5) * repeated / out_size - 0.5;
    int i0 = static_cast<int>(std::floor(u));
    double f = u - i0;
    // Before the first pixel's centre, which happens where the output is larger than the repeated
    // image, there is nothing to mix with.
    if (i0 < 0) {
      i0 = 0;
      f = 0;
    }
    const int i1 = std::min(i0 + 1, repeated - 1);
    taps[static_cast<std::size_t>(o)] = {i0 / factor, i1 / factor, f};
  }
  return taps;
}

// Also hands back the layout it chose, which DrawOverlay needs to put its marks over the same
// screen pixels. The bars are the zeros the image starts with, which are black.
RgbImage ScaledScreen(const Framebuffer& screen, int width, int height, Layout& layout) {
  layout = ChooseLayout(width, height, screen.width, screen.height, 0);
  RgbImage image{width, height,
                 std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  std::uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = PaletteRgb(i, screen.colour);
  const auto columns = ScaleTaps(layout.width, screen.width, layout.across);
  const auto rows = ScaleTaps(layout.height, screen.height, layout.down);
  auto at = [&](int x, int y) {
    return palette[screen.pixels[static_cast<std::size_t>(y) * screen.width + x] & 15];
  };
  for (int oy = 0; oy < layout.height; ++oy) {
    const ScaleTap& r = rows[static_cast<std::size_t>(oy)];
    std::uint32_t* out =
        image.pixels.data() + static_cast<std::size_t>(layout.y + oy) * width + layout.x;
    for (int ox = 0; ox < layout.width; ++ox) {
      const ScaleTap& c = columns[static_cast<std::size_t>(ox)];
      const std::uint32_t top = Mix(at(c.first, r.first), at(c.second, r.first), c.weight);
      const std::uint32_t bottom = Mix(at(c.first, r.second), at(c.second, r.second), c.weight);
      // At a whole multiple the position in ScaleTaps comes out whole and the weight 0, so the
      // lower row has no part in the result.
      out[ox] = r.weight == 0 ? top : Mix(top, bottom, r.weight);
    }
  }
  return image;
}

namespace {
void DrawOverlayOn(Canvas& canvas, const Layout& layout, int screen_w, int screen_h,
                   const InstrumentOverlay& overlay);
}  // namespace

void DrawOverlay(RgbImage& image, const Layout& layout, int screen_w, int screen_h,
                 const InstrumentOverlay& overlay) {
  Canvas canvas(image);
  DrawOverlayOn(canvas, layout, screen_w, screen_h, overlay);
}

// Expects an image whose top bytes already hold its cover, such as one filled with zeros for an
// empty overlay.
void DrawOverlayCover(RgbImage& image, const Layout& layout, int screen_w, int screen_h,
                      const InstrumentOverlay& overlay) {
  Canvas canvas(image, true);
  DrawOverlayOn(canvas, layout, screen_w, screen_h, overlay);
}

namespace {

void DrawOverlayOn(Canvas& canvas, const Layout& layout, int screen_w, int screen_h,
                   const InstrumentOverlay& overlay) {
  // Output pixels to one screen pixel across and down, and to one of a square
  // pixel of the 640-pixel-wide picture.
  const double sx = static_cast<double>(layout.width) / screen_w;
  const double sy = static_cast<double>(layout.height) / screen_h;
  const double unit = layout.width / 640.0;
  // Screen coordinates name whole pixels; the half puts a mark at the middle of its pixel.
  auto ox = [&](double x) { return layout.x + (x + 0.5) * sx; };
  auto oy = [&](double y) { return layout.y + (y + 0.5) * sy; };
  const double stroke = std::max(0.6, 0.6 * unit);
  for (const FieldArrow& a : overlay.arrows) {
    // From 0.35 of the spacing for the weakest field to 0.85 for the strongest.
    const double length = kArrowSpacing * (0.35 + 0.5 * a.level) * unit;
    // Screen pixels are not square, so the direction is stretched as the picture is and then
    // brought back to length 1. For 640 x 350 shown at 1280 x 960, sx is 2 and sy about 2.74, and
    // a diagonal across screen pixels becomes steeper.
    double dx = a.ux * sx, dy = a.uy * sy;
    const double norm = std::hypot(dx, dy);
    dx /= norm;
    dy /= norm;
    const double cx = ox(a.x), cy = oy(a.y);
    const double tail_x = cx - dx * length / 2, tail_y = cy - dy * length / 2;
    const double tip_x = cx + dx * length / 2, tip_y = cy + dy * length / 2;
    const double head = std::max(3.0, 4.0 * unit), base_x = tip_x - dx * head,
                 base_y = tip_y - dy * head;
    const std::uint32_t colour = Mix(kWeakArrow, kStrongArrow, a.level);
    // The shaft stops at the base of the head, so that its round end does not blunt the tip.
    canvas.Line(tail_x, tail_y, base_x, base_y, stroke, colour);
    // The base corners lie half a head's length to either side, at right angles to the arrow: the
    // head is as wide as it is long.
    canvas.Triangle({tip_x, base_x - dy * head * 0.5, base_x + dy * head * 0.5},
                    {tip_y, base_y + dx * head * 0.5, base_y - dx * head * 0.5}, colour);
  }
  const int text_size = std::max(4, static_cast<int>(std::lround(4 * unit)));
  const double text_stroke = std::max(0.5, 0.45 * unit);
  for (const OverlayProbe& p : overlay.probes) {
    const std::uint32_t colour = kProbeColours[p.name == 'B' ? 1 : 0];
    const double cx = ox(p.x), cy = oy(p.y), r = 5 * unit;
    // The wider dark ring goes first, and the coloured one over its middle leaves a dark edge on
    // both sides, which sets the marker off from whatever lies under it.
    canvas.Ring(cx, cy, r, stroke * 2.2, kOutline);
    canvas.Ring(cx, cy, r, stroke * 1.2, colour);
    canvas.Disc(cx, cy, std::max(1.0, unit), colour);
    TextPen pen{&canvas, text_stroke, LabelColour(colour, overlay.ground)};
    const char name[2] = {p.name, '\0'};
    DrawStrokedText(static_cast<int>(cx + r + 2 * unit), static_cast<int>(cy - r - 8 * unit), name,
                    text_size, TextStroke, &pen);
  }
  // Drawn last, so that the panel lies over arrows and markers in its corner.
  if (!overlay.panel.empty()) {
    const int line_height = StrokedTextHeight(text_size) + static_cast<int>(std::lround(4 * unit));
    // The box must be drawn before the text, so its width is measured over all lines first.
    int widest = 0;
    for (const auto& line : overlay.panel)
      widest = std::max(widest, StrokedTextWidth(line, text_size));
    const int margin = static_cast<int>(std::lround(6 * unit));
    const int left = layout.x + margin, top = layout.y + margin;
    canvas.Box(left, top, left + widest + 2 * margin,
               top + line_height * static_cast<int>(overlay.panel.size()) + margin, kPanelGround,
               kPanelOpacity);
    TextPen pen{&canvas, text_stroke, kPanelText};
    int y = top + margin;
    for (const auto& line : overlay.panel) {
      DrawStrokedText(left + margin, y, line, text_size, TextStroke, &pen);
      y += line_height;
    }
  }
}

}  // namespace

// Gives the overlay alone, for a picture that fills width x height without bars. The top byte is
// the cover, 0 where nothing is drawn, and the colours are not multiplied by it.
std::vector<std::uint32_t> OverlayArgb(int width, int height, int screen_w, int screen_h,
                                       const InstrumentOverlay& overlay) {
  RgbImage image{width, height,
                 std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
  DrawOverlayCover(image, Layout{0, 0, width, height, 1, 1}, screen_w, screen_h, overlay);
  // A member of a local is not moved by itself on return; without the move the pixels would be
  // copied.
  return std::move(image.pixels);
}

}  // namespace platform
