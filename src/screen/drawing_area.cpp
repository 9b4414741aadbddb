// SPDX-License-Identifier: MIT
#include "screen/drawing_area.h"

#include "screen/globals.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"

namespace {

// Clears the drawing area, paints the fixed charges on it, and makes and frees the image of the
// free charge. ClearDrawingArea ends by calling DrawCharges when there are charges, so clearing
// removes drawings but not the charges. MakeFreeChargeSprite uses the screen itself as its canvas
// and wipes it afterwards, so it has to run before anything worth keeping is drawn.
constexpr int kChargeRadius = 4;
// Less than the radius, so the arms of the sign stay inside the disc.
constexpr int kSignHalf = 2;
// The rectangle the sprite is taken from, round the disc drawn at (16, 16).
constexpr int kSpriteLeft = 13, kSpriteTop = 13, kSpriteRight = 19, kSpriteBottom = 19;

// Shared by GetMem and FreeMem, so that the block is released with the size it was allocated with.
std::size_t SpriteSize() {
  return ImageSize(kSpriteLeft, kSpriteTop, kSpriteRight, kSpriteBottom);
}

int ChargeColour(const Charge& c) {
  return c.Value >= 0 ? kRed : kBlue;
}

}  // namespace

void ClearDrawingArea() {
  SetViewPort(0, 0, DrawingAreaRight(), MaxY, false);
  ClearViewPort();
  // The whole screen's viewport stays in force on return; a caller that draws in another one must
  // set it again.
  SetViewPort(0, 0, MaxX, MaxY, false);
  if (ChargesDefined) DrawCharges(ChargeList);
}

bool PointerOverDrawingArea() {
  return PointerInRect(0, 0, DrawingAreaRight(), MaxY);
}

void DrawCharges(const Charge* list) {
  for (const Charge* c = list; c != nullptr; c = c->Next) {
    const int k = ColourFor(ChargeColour(*c), kMonoLit);
    SetFillStyle(kSolidFill, k);
    SetColor(k);
    FillEllipse(c->X, c->Y, kChargeRadius, kChargeRadius);
    SetColor(kBlack);
    Line(c->X - kSignHalf, c->Y, c->X + kSignHalf, c->Y);
    if (c->Value > 0) Line(c->X, c->Y - kSignHalf, c->X, c->Y + kSignHalf);
  }
}

void MakeFreeChargeSprite(ImageBlock& sprite) {
  SetFillStyle(kSolidFill, kBlack);
  // The black ground comes first, because the corners of the saved square lie outside the disc and
  // are saved with it.
  Bar(0, 0, 640, 480);
  SetColor(ColourFor(kYellow, kMonoLit));
  SetFillStyle(kSolidFill, ColourFor(kYellow, kMonoLit));
  FillEllipse(16, 16, 3, 3);
  sprite = GetMem(SpriteSize());
  // Centre 16 and radius 3 give columns and rows 13 to 19, both ends included: 7 x 7 pixels.
  GetImage(kSpriteLeft, kSpriteTop, kSpriteRight, kSpriteBottom, sprite);
  ClearDevice();
}

void ReleaseFreeChargeSprite(ImageBlock& sprite) {
  FreeMem(sprite, SpriteSize());
}
