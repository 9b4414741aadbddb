// SPDX-License-Identifier: MIT
#include "toolkit/crosshair.h"

#include "machine/keys.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/state.h"

// Draws a cross from four lines and keeps the pixels beneath it in CrosshairBackground, so that it
// can be moved without redrawing the screen. Starting saves and draws, moving restores the old
// place before saving the new one, and stopping restores and frees. There is one saved block, so
// each DrawCross must be matched by a RemoveCross before the next.
ImageBlock& CrosshairBackground = TheToolkit.CrosshairBackground;
std::size_t& CrosshairBackgroundSize = TheToolkit.CrosshairBackgroundSize;

namespace {

constexpr int kStep = 10;
constexpr int kArm = 8;  // the square under the cross reaches 8 pixels each way

void DrawCross(int x, int y) {
  CrosshairBackgroundSize = ImageSize(x - kArm, y - kArm, x + kArm, y + kArm);
  CrosshairBackground = GetMem(CrosshairBackgroundSize);
  GetImage(x - kArm, y - kArm, x + kArm, y + kArm, CrosshairBackground);
  SetColor(kWhite);
  // A 5-pixel gap round the centre keeps the pixel under test visible.
  Line(x - 8, y, x - 3, y);
  Line(x + 3, y, x + 8, y);
  Line(x, y - 8, x, y - 3);
  Line(x, y + 3, x, y + 8);
}

void RemoveCross(int x, int y) {
  PutImage(x - kArm, y - kArm, CrosshairBackground, kCopyPut);
  FreeMem(CrosshairBackground, CrosshairBackgroundSize);
}

}  // namespace

void StartCrosshair() {
  PointerX = AreaCentreX;
  PointerY = AreaCentreY;
  DrawCross(PointerX, PointerY);
}

void MoveCrosshair(std::uint8_t scan_code) {
  int x = PointerX, y = PointerY;
  switch (scan_code) {
    case platform::kScanUp:
      // A step that would leave the allowed range is dropped, not shortened: from y = 15 one step
      // up gives 5, and the next is refused.
      if (y - kStep > 0) y -= kStep;
      break;
    case platform::kScanLeft:
      if (x - kStep > 0) x -= kStep;
      break;
    case platform::kScanRight:
      if (x + kStep <= SidePanelLeft()) x += kStep;
      break;
    case platform::kScanDown:
      if (y + kStep <= MaxY) y += kStep;
      break;
    default:
      return;
  }
  // The old cross must go while PointerX and PointerY still hold its place, since the saved pixels
  // belong there.
  RemoveCross(PointerX, PointerY);
  PointerX = static_cast<std::int16_t>(x);
  PointerY = static_cast<std::int16_t>(y);
  DrawCross(PointerX, PointerY);
}

void StopCrosshair() {
  RemoveCross(PointerX, PointerY);
}

bool IsCursorKey(std::uint8_t scan_code) {
  return scan_code == platform::kScanUp || scan_code == platform::kScanLeft ||
         scan_code == platform::kScanRight || scan_code == platform::kScanDown;
}
