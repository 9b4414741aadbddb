// SPDX-License-Identifier: MIT
#include "machine/graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/font.h"
#include "machine/host.h"
#include "machine/machine.h"

namespace {

using platform::GraphState;

// Draws lines, bars, ellipses, text and saved images into the machine's framebuffer, one byte per
// pixel, guided by one shared state of viewport, colours, fill, text style and current position.
// Callers give viewport coordinates; the painting helpers add the viewport's origin, clip against
// CurrentClip and write the byte that Stored makes of a colour. A drawing call first counts itself
// with Touch, then tells the call watcher, then paints while the paint watcher hears of the
// pixels. InitGraph sizes the pixels and resets the state, keeping the registrations made before
// it. Errors wait in the state until GraphResult fetches them.
GraphState& G() {
  return platform::TheGraph();
}

platform::GraphWatchers& Watchers() {
  return platform::TheGraphWatchers();
}

using platform::GraphCall;

// Coordinates must already be screen ones here; Watch converts viewport coordinates first.
void Tell(const GraphCall& call) {
  if (Watchers().calls != nullptr) Watchers().calls->Called(call);
}

// Tells the call watcher of a call given in viewport coordinates.
void Watch(GraphCall::Kind kind, int x1, int y1, int x2, int y2, int colour,
           std::string_view text = {}, int size = 0) {
  if (Watchers().calls == nullptr) return;
  Tell({kind, x1 + G().view.x1, y1 + G().view.y1, x2 + G().view.x1, y2 + G().view.y1, colour, text,
        size});
}

platform::Framebuffer& Screen() {
  return platform::TheMachine().screen;
}

// Counts drawing calls, not pixels: it rises even when clipping leaves nothing to paint.
void Touch() {
  ++Screen().writes;
}

// The rectangle a drawing call may write into, in screen coordinates.
struct Clip {
  int x1, y1, x2, y2;
};

// The screen's bounds hold even when viewport clipping is off, which keeps pixel indexes inside
// the buffer. All edges are inclusive: on a screen 640 wide, a viewport from 600 to 700 clips to
// 600 to 639. A viewport wholly off the screen gives x1 > x2 or y1 > y2, and nothing passes.
Clip CurrentClip() {
  const auto& s = Screen();
  Clip c{0, 0, s.width - 1, s.height - 1};
  if (G().view.clip) {
    c.x1 = std::max(c.x1, G().view.x1);
    c.y1 = std::max(c.y1, G().view.y1);
    c.x2 = std::min(c.x2, G().view.x2);
    c.y2 = std::min(c.y2, G().view.y2);
  }
  return c;
}

// A colour screen keeps the low four bits, so 17 is stored as 1; a monochrome one stores 1 for
// whatever is not 0.
std::uint8_t Stored(int colour) {
  return Screen().colour ? static_cast<std::uint8_t>(colour & 15)
                         : static_cast<std::uint8_t>(colour != 0 ? 1 : 0);
}

using platform::Paint;

// Absolute screen coordinates.
void Plot(const Clip& c, int x, int y, std::uint8_t value, Paint paint) {
  // Must come before the write, as the index below is only valid inside the clip.
  if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) return;
  Screen().pixels[static_cast<std::size_t>(y) * Screen().width + x] = value;
  if (Watchers().paint != nullptr) Watchers().paint->Painted(paint, x, y, value);
}

// For changes made to the pixels in bulk, without Plot: the paint watcher gets each pixel's value
// afterwards, reported as a bar.
void WatchWholeScreen() {
  if (Watchers().paint == nullptr) return;
  const auto& s = Screen();
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x)
      Watchers().paint->Painted(Paint::kBar, x, y,
                                s.pixels[static_cast<std::size_t>(y) * s.width + x]);
  }
}

// Bresenham's line, both end points included. Clipping is done pixel by pixel, so a line cut by
// the viewport keeps the pixels it would have uncut. From (0,0) to (3,1): dx = 3, dy = -1, err
// starts at 2, and the pixels are (0,0), (1,0), (2,1), (3,1).
void RawLine(int x1, int y1, int x2, int y2, int colour, Paint paint) {
  const Clip c = CurrentClip();
  const std::uint8_t value = Stored(colour);
  x1 += G().view.x1;
  x2 += G().view.x1;
  y1 += G().view.y1;
  y2 += G().view.y1;
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(c, x1, y1, value, paint);
    // Tested after plotting, so a line of one point, such as a glyph's dot, still paints its
    // pixel.
    if (x1 == x2 && y1 == y2) break;
    // Taken once, before err changes: both tests below must see the same error, and when both hold
    // the step is diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void FillRect(int x1, int y1, int x2, int y2, int colour) {
  // The clipping below takes x1 as the left and y1 as the top edge, so the corners are ordered
  // first.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const Clip c = CurrentClip();
  x1 = std::max(x1 + G().view.x1, c.x1);
  x2 = std::min(x2 + G().view.x1, c.x2);
  y1 = std::max(y1 + G().view.y1, c.y1);
  y2 = std::min(y2 + G().view.y1, c.y2);
  const std::uint8_t value = Stored(colour);
  // Clearing the drawing area fills a quarter of a million pixels: the screen
  // is looked up once, not at each of them.
  platform::Framebuffer& s = Screen();
  for (int y = y1; y <= y2; ++y) {
    std::uint8_t* row = s.pixels.data() + static_cast<std::size_t>(y) * s.width;
    // Clipping can leave no columns, say x1 = 650 and x2 = 639; std::fill must not get such a
    // reversed range. With no rows left the loop does not run at all.
    if (x1 <= x2) std::fill(row + x1, row + x2 + 1, value);
    if (Watchers().paint == nullptr) continue;
    for (int x = x1; x <= x2; ++x) Watchers().paint->Painted(Paint::kBar, x, y, value);
  }
}

// The empty pattern paints colour 0 rather than leaving the pixels alone; other patterns paint
// solid in the fill colour.
int FillColour() {
  return G().fill_pattern == kEmptyFill ? 0 : G().fill_colour;
}

// Gets viewport coordinates, since DrawText passes its position on unconverted; RawLine adds the
// origin. It tells the call watcher nothing, because DrawText has reported the text as a whole.
void TextStroke(void* /*context*/, int x1, int y1, int x2, int y2) {
  RawLine(x1, y1, x2, y2, G().colour, Paint::kText);
}

int TextSize() {
  return std::clamp(G().size, 1, 10);
}

// Draws text anchored at (x, y) as the justification says; returns its width.
int DrawText(int x, int y, std::string_view text) {
  const int anchor_x = x, anchor_y = y;
  const int size = TextSize();
  const int width = platform::StrokedTextWidth(text, size);
  const int height = platform::StrokedTextHeight(size);
  // Offsets are whole pixels: a text 41 wide centred on x = 100 starts at 80. At size 4 the height
  // is 10, so bottom text at y = 50 fills rows 40 to 49, above the anchor.
  if (G().justify_h == kCenterText) x -= width / 2;
  if (G().justify_h == kRightText) x -= width;
  if (G().justify_v == kCenterText) y -= height / 2;
  if (G().justify_v == kBottomText) y -= height;
  // For a text the second pair of coordinates is the anchor, not an opposite corner.
  Watch(GraphCall::Kind::kText, x, y, anchor_x, anchor_y, G().colour, text, size);
  platform::DrawStrokedText(x, y, text, size, &TextStroke, nullptr);
  return width;
}

// The header is width - 1 and then height - 1, two bytes each, low byte first; one byte per pixel
// follows, row by row.
constexpr std::size_t kImageHeader = 4;
constexpr std::uint8_t kOffScreen = 0xFF;  // a saved pixel that lay outside the screen

}  // namespace

int RegisterDriver(int driver_code) {
  if (driver_code < kDriverCodeCga || driver_code > kDriverCodeHerc) {
    G().result = kGrInvalidDriver;
    return kGrInvalidDriver;
  }
  // The host refuses the driver of the card it cannot show.
  const auto& m = platform::TheMachine();
  // Any card that is neither CGA nor Hercules counts as EGA/VGA.
  const int card_code = m.card.driver == kDriverCga        ? kDriverCodeCga
                        : m.card.driver == kDriverHercMono ? kDriverCodeHerc
                                                           : kDriverCodeEgaVga;
  // Only the driver of the machine's own card is refused; the others still register.
  if (!m.display_failure.empty() && driver_code == card_code) {
    G().result = kGrNoWindow;
    return kGrNoWindow;
  }
  G().drivers_registered[driver_code] = true;
  return driver_code;
}

int RegisterFont(int font) {
  if (font != kSmallFont) {
    G().result = kGrInvalidFont;
    return kGrInvalidFont;
  }
  G().font_registered = true;
  return font;
}

void DetectGraph(int& driver, int& mode) {
  const auto& card = platform::TheMachine().card;
  driver = card.driver;
  mode = card.mode;
}

void InitGraph(int& driver, int& mode, std::string_view /*path*/) {
  auto& m = platform::TheMachine();
  if (driver == kDriverDetect) DetectGraph(driver, mode);
  // Cannot fail after detection, which has just copied the card's driver. On failure the screen
  // and the rest of the state stay as they were.
  if (driver != m.card.driver) {
    G().result = kGrNotDetected;
    driver = -2;
    return;
  }
  mode = m.card.mode;
  m.screen.width = m.card.width;
  m.screen.height = m.card.height;
  m.screen.colour = m.card.colour;
  m.screen.pixels.assign(static_cast<std::size_t>(m.card.width) * m.card.height, 0);
  Touch();
  WatchWholeScreen();
  // The registrations are set aside because the whole state is replaced below.
  const bool font = G().font_registered;
  bool drivers[4];
  std::copy(std::begin(G().drivers_registered), std::end(G().drivers_registered), drivers);
  G() = GraphState{};
  G().font_registered = font;
  std::copy(std::begin(drivers), std::end(drivers), G().drivers_registered);
  G().open = true;
  G().view = {0, 0, m.card.width - 1, m.card.height - 1, true};
  // Depends on the screen's colour flag, which is set above.
  G().colour = GetMaxColor();
  G().fill_colour = GetMaxColor();
  // Comes last, so that the host finds the new screen and state complete.
  platform::CurrentHost().ScreenChanged();
}

// Reading the result clears it: a second call returns kGrOk, so a caller that needs the code twice
// must keep it.
int GraphResult() {
  const int r = G().result;
  G().result = kGrOk;
  return r;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case kGrOk:
      return "No error";
    case kGrNotDetected:
      return "Graphics hardware not detected";
    case kGrInvalidDriver:
      return "Invalid device driver file";
    case kGrInvalidFont:
      return "Invalid font file";
    case kGrNoWindow:
      return platform::TheMachine().display_failure;
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

// The pixels and the other settings stay as they are.
void CloseGraph() {
  G().open = false;
  platform::CurrentHost().ScreenChanged();
}

int GetMaxX() {
  return Screen().width - 1;
}
int GetMaxY() {
  return Screen().height - 1;
}
int GetMaxColor() {
  return Screen().colour ? 15 : 1;
}

// The current position is relative to the viewport, so it goes back to the new origin.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  G().view = {x1, y1, x2, y2, clip};
  G().cp_x = 0;
  G().cp_y = 0;
}

void ClearViewPort() {
  Touch();
  const bool clip = G().view.clip;
  G().view.clip = true;  // the viewport itself is what is cleared
  Watch(GraphCall::Kind::kCover, 0, 0, G().view.x2 - G().view.x1, G().view.y2 - G().view.y1, 0);
  FillRect(0, 0, G().view.x2 - G().view.x1, G().view.y2 - G().view.y1, 0);
  G().view.clip = clip;
  G().cp_x = 0;
  G().cp_y = 0;
}

void ClearDevice() {
  Touch();
  // Goes to Tell directly: the whole screen is cleared whatever the viewport, and these are screen
  // coordinates already.
  Tell({GraphCall::Kind::kCover, 0, 0, Screen().width - 1, Screen().height - 1, 0, {}, 0});
  std::fill(Screen().pixels.begin(), Screen().pixels.end(), 0);
  WatchWholeScreen();
  G().cp_x = 0;
  G().cp_y = 0;
}

void SetColor(int colour) {
  G().colour = colour & 15;
}

void PutPixel(int x, int y, int colour) {
  Touch();
  Watch(GraphCall::Kind::kPixel, x, y, x, y, colour);
  Plot(CurrentClip(), x + G().view.x1, y + G().view.y1, Stored(colour), Paint::kPixel);
}

void Line(int x1, int y1, int x2, int y2) {
  Touch();
  Watch(GraphCall::Kind::kLine, x1, y1, x2, y2, G().colour);
  RawLine(x1, y1, x2, y2, G().colour, Paint::kLine);
}

void MoveTo(int x, int y) {
  G().cp_x = x;
  G().cp_y = y;
}

void LineTo(int x, int y) {
  Line(G().cp_x, G().cp_y, x, y);
  G().cp_x = x;
  G().cp_y = y;
}

int GetX() {
  return G().cp_x;
}

void Rectangle(int x1, int y1, int x2, int y2) {
  Touch();
  // The outline is reported as four lines, all of them before the first is painted.
  Watch(GraphCall::Kind::kLine, x1, y1, x2, y1, G().colour);
  Watch(GraphCall::Kind::kLine, x2, y1, x2, y2, G().colour);
  Watch(GraphCall::Kind::kLine, x2, y2, x1, y2, G().colour);
  Watch(GraphCall::Kind::kLine, x1, y2, x1, y1, G().colour);
  RawLine(x1, y1, x2, y1, G().colour, Paint::kLine);
  RawLine(x2, y1, x2, y2, G().colour, Paint::kLine);
  RawLine(x2, y2, x1, y2, G().colour, Paint::kLine);
  RawLine(x1, y2, x1, y1, G().colour, Paint::kLine);
}

void SetFillStyle(int pattern, int colour) {
  G().fill_pattern = pattern;
  G().fill_colour = colour & 15;
}

void Bar(int x1, int y1, int x2, int y2) {
  Touch();
  // FillRect orders the corners itself; they are ordered here for the watcher.
  Watch(GraphCall::Kind::kBar, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
        std::max(y1, y2), FillColour());
  FillRect(x1, y1, x2, y2, FillColour());
}

void FillEllipse(int x, int y, int rx, int ry) {
  Touch();
  rx = std::abs(rx);
  ry = std::abs(ry);
  Watch(GraphCall::Kind::kDisc, x - rx, y - ry, x + rx, y + ry, FillColour());
  const Clip c = CurrentClip();
  // A pixel belongs to the disc when its centre lies within the ellipse widened by
  // half a pixel's worth, which gives small discs round outlines.
  const long long a2 = static_cast<long long>(rx) * rx, b2 = static_cast<long long>(ry) * ry;
  // With both radii 2 the limit is 16 + 16 / 4 = 20, so (2,1), which gives 4 * 4 + 1 * 4 = 20,
  // belongs to the disc and (2,2), giving 32, does not. The inner max avoids dividing by zero when
  // a radius is 0.
  const long long limit = a2 * b2 + a2 * b2 / (2LL * std::max(1, std::min(rx, ry)));
  auto inside = [&](int dx, int dy) {
    return static_cast<long long>(dx) * dx * b2 + static_cast<long long>(dy) * dy * a2 <= limit;
  };
  const std::uint8_t fill = Stored(FillColour()), outline = Stored(G().colour);
  for (int dy = -ry; dy <= ry; ++dy) {
    for (int dx = -rx; dx <= rx; ++dx) {
      if (!inside(dx, dy)) continue;
      // A pixel is outline when one of its four direct neighbours falls outside. At radius 2,
      // (2,1) is outline because (3,1) gives 40, while (1,1) is filled.
      const bool edge =
          !inside(dx - 1, dy) || !inside(dx + 1, dy) || !inside(dx, dy - 1) || !inside(dx, dy + 1);
      Plot(c, x + dx + G().view.x1, y + dy + G().view.y1, edge ? outline : fill, Paint::kDisc);
    }
  }
}

void SetTextStyle(int font, int direction, int size) {
  G().font = font;
  G().direction = direction;
  G().size = size;
}

void SetTextJustify(int horizontal, int vertical) {
  G().justify_h = horizontal;
  G().justify_v = vertical;
}

void OutTextXY(int x, int y, std::string_view text) {
  Touch();
  DrawText(x, y, text);
}

void OutText(std::string_view text) {
  Touch();
  const int width = DrawText(G().cp_x, G().cp_y, text);
  // Only left-justified text moves the current position, so that the next text continues after it.
  if (G().justify_h == kLeftText) G().cp_x += width;
}

int TextWidth(std::string_view text) {
  return platform::StrokedTextWidth(text, TextSize());
}

// Both corners count, in either order: 0 to 9 by 0 to 4 needs 4 + 10 * 5 = 54 bytes.
std::size_t ImageSize(int x1, int y1, int x2, int y2) {
  const std::size_t w = static_cast<std::size_t>(std::abs(x2 - x1)) + 1;
  const std::size_t h = static_cast<std::size_t>(std::abs(y2 - y1)) + 1;
  return kImageHeader + w * h;
}

// The block must hold as many bytes as ImageSize gives for the same corners.
void GetImage(int x1, int y1, int x2, int y2, ImageBlock image) {
  if (image == nullptr) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  // A width of 300 is kept as 299: 0x2B, then 0x01.
  image[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  image[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  image[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  image[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  std::uint8_t* out = image + kImageHeader;
  const auto& s = Screen();
  for (int row = 0; row < h; ++row) {
    const int y = y1 + row + G().view.y1;
    for (int col = 0; col < w; ++col) {
      const int x = x1 + col + G().view.x1;
      // Only the screen's bounds matter here; pixels outside the viewport are saved too, even when
      // it clips.
      const bool on = x >= 0 && y >= 0 && x < s.width && y < s.height;
      *out++ = on ? s.pixels[static_cast<std::size_t>(y) * s.width + x] : kOffScreen;
    }
  }
  if (Watchers().paint != nullptr)
    Watchers().paint->ImageSaved(image, x1 + G().view.x1, y1 + G().view.y1);
}

void PutImage(int x, int y, ImageBlock image, int mode) {
  if (image == nullptr) return;
  Touch();
  const int w = (image[0] | (image[1] << 8)) + 1;
  const int h = (image[2] | (image[3] << 8)) + 1;
  // An XOR image is not reported as a cover, since it mixes with what lies beneath instead of
  // hiding it.
  if (mode != kXorPut) Watch(GraphCall::Kind::kCover, x, y, x + w - 1, y + h - 1, 0);
  const Clip c = CurrentClip();
  const std::uint8_t* in = image + kImageHeader;
  auto& s = Screen();
  if (Watchers().paint != nullptr)
    Watchers().paint->ImagePutting(image, x + G().view.x1, y + G().view.y1);
  const Paint paint = mode == kXorPut ? Paint::kXorImage : Paint::kImage;
  for (int row = 0; row < h; ++row) {
    const int sy = y + row + G().view.y1;
    // The source pointer advances for skipped pixels too; otherwise the rest of the image would
    // shift.
    for (int col = 0; col < w; ++col, ++in) {
      const int sx = x + col + G().view.x1;
      if (*in == kOffScreen || sx < c.x1 || sx > c.x2 || sy < c.y1 || sy > c.y2) continue;
      std::uint8_t& p = s.pixels[static_cast<std::size_t>(sy) * s.width + sx];
      // Putting the same image twice with XOR restores the screen: 5 ^ 3 = 6, and 6 ^ 3 = 5.
      p = mode == kXorPut ? static_cast<std::uint8_t>(p ^ *in) : *in;
      if (Watchers().paint != nullptr) Watchers().paint->Painted(paint, sx, sy, p);
    }
  }
}

namespace platform {

// Replaces the previous watcher; null ends the watching. The pointer is kept, so the watcher must
// outlive its use here.
void WatchPaint(PaintWatcher* w) {
  Watchers().paint = w;
}

void WatchCalls(CallWatcher* w) {
  Watchers().calls = w;
}

}  // namespace platform
