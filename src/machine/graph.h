// SPDX-License-Identifier: MIT
// The graphics service: a software framebuffer of colour indices with the
// drawing operations the program relies on (drivers, viewports, lines, bars,
// ellipses, pixels, stroked text, and saving and putting back rectangles).
//
// Coordinates are pixels, origin top left, y downwards, relative to the
// current viewport. Everything is clipped to the screen (and to the viewport
// when its clip flag is set), so no call can write outside the framebuffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/heap.h"
#include "machine/machine.h"

// Result codes of GraphResult.
constexpr int kGrOk = 0;
constexpr int kGrNotDetected = -2;
constexpr int kGrInvalidDriver = -4;
constexpr int kGrInvalidFont = -13;
constexpr int kGrNoWindow = -20;  // the host could not show the screen

// Built-in driver and font numbers for registration.
constexpr int kDriverCodeCga = 1;
constexpr int kDriverCodeEgaVga = 2;
constexpr int kDriverCodeHerc = 3;
constexpr int kSmallFont = 2;

// The 16 standard colours, as colour numbers.
constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
              kLightGray = 7, kDarkGray = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
              kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;

// Fill styles and put modes.
constexpr int kEmptyFill = 0;
constexpr int kSolidFill = 1;
constexpr int kCopyPut = 0;
constexpr int kXorPut = 1;

// Text justification.
constexpr int kLeftText = 0;
constexpr int kCenterText = 1;
constexpr int kRightText = 2;
constexpr int kBottomText = 0;
constexpr int kTopText = 2;

int RegisterDriver(int driver_code);  // negative on failure
int RegisterFont(int font);           // negative on failure
void DetectGraph(int& driver, int& mode);
void InitGraph(int& driver, int& mode, std::string_view path);
int GraphResult();  // the last result, reset to kGrOk by reading it
std::string GraphErrorMsg(int code);
void CloseGraph();
int GetMaxX();
int GetMaxY();
int GetMaxColor();

void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void ClearViewPort();
void ClearDevice();

void SetColor(int colour);
void PutPixel(int x, int y, int colour);
void Line(int x1, int y1, int x2, int y2);
void MoveTo(int x, int y);
void LineTo(int x, int y);
int GetX();
void Rectangle(int x1, int y1, int x2, int y2);

void SetFillStyle(int pattern, int colour);
void Bar(int x1, int y1, int x2, int y2);
void FillEllipse(int x, int y, int rx, int ry);

void SetTextStyle(int font, int direction, int size);
void SetTextJustify(int horizontal, int vertical);
void OutTextXY(int x, int y, std::string_view text);  // text in code page 437
void OutText(std::string_view text);
int TextWidth(std::string_view text);

std::size_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, ImageBlock image);
void PutImage(int x, int y, ImageBlock image, int mode);

namespace platform {

// What wrote a pixel: text strokes, lines and rectangles, PutPixel, bars and
// cleared screens, filled ellipses, and images put back in copy or XOR mode.
enum class Paint { kText, kLine, kPixel, kBar, kDisc, kImage, kXorImage };

// Hears of every pixel the drawing calls write, in screen coordinates, with
// the value stored; the tests learn from it which colours lie over which.
class PaintWatcher {
 public:
  virtual ~PaintWatcher() = default;
  virtual void Painted(Paint paint, int x, int y, std::uint8_t value) = 0;
  // GetImage saved the screen at (x, y) into image; PutImage is about to put
  // image back with its corner at (x, y).
  virtual void ImageSaved(const std::uint8_t* image, int x, int y) = 0;
  virtual void ImagePutting(const std::uint8_t* image, int x, int y) = 0;
};

// nullptr: nobody listens (the program's own runs).
void WatchPaint(PaintWatcher* watcher);

// A drawing call as a watcher of calls hears of it: in screen coordinates (the
// viewport's corner added), before clipping, with the colour asked for.
struct GraphCall {
  enum class Kind {
    kText,   // (x1, y1) where its first glyph cell's top-left corner went; (x2, y2) its anchor
    kBar,    // a filled rectangle, corners (x1, y1) and (x2, y2) in order
    kLine,   // from (x1, y1) to (x2, y2)
    kPixel,  // at (x1, y1)
    kCover,  // a rectangle overwritten whole: an image put back by copying, a cleared viewport
    kDisc,   // a filled ellipse within (x1, y1)-(x2, y2)
  };
  Kind kind;
  int x1, y1, x2, y2;
  int colour;
  std::string_view text;  // kText: the code page 437 bytes
  int size;               // kText: the text size
};

// Hears of every drawing call before it draws, where a PaintWatcher hears of
// pixels: the tests learn from it where each text and each frame went.
class CallWatcher {
 public:
  virtual ~CallWatcher() = default;
  virtual void Called(const GraphCall& call) = 0;
};

// nullptr: nobody listens.
void WatchCalls(CallWatcher* watcher);

struct ViewPort {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

// What the graphics service holds between calls. InitGraph starts it again,
// keeping the registrations.
struct GraphState {
  bool drivers_registered[4] = {};
  bool font_registered = false;
  int result = kGrOk;
  bool open = false;
  ViewPort view;
  int colour = 15;
  int fill_pattern = kSolidFill;
  int fill_colour = 15;
  int cp_x = 0, cp_y = 0;
  int font = 0, direction = 0, size = 1;
  int justify_h = kLeftText, justify_v = kTopText;
};

// Who listens to the drawing; no screen opening or closing changes them.
struct GraphWatchers {
  PaintWatcher* paint = nullptr;
  CallWatcher* calls = nullptr;
};

// Parts of the machine's state (machine/state.h).
GraphState& TheGraph();
GraphWatchers& TheGraphWatchers();

}  // namespace platform
