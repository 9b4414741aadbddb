#include "screen/drawing_area.h"

#include "screen/globals.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"

namespace {

constexpr int kChargeRadius = 4;
constexpr int kSignHalf = 2;

int ChargeColour(const Charge& c) {
  return c.Value >= 0 ? 4 : 1;
}

}  // namespace

void ClearDrawingArea() {
  SetViewPort(0, 0, MaxX - 101, MaxY, false);
  ClearViewPort();
  SetViewPort(0, 0, MaxX, MaxY, false);
  if (ChargesDefined) DrawCharges(ChargeList);
}

bool PointerOverDrawingArea() {
  return PointerInRect(0, 0, MaxX - 101, MaxY);
}

void DrawCharges(const Charge* list) {
  for (const Charge* c = list; c != nullptr; c = c->Next) {
    const int k = ColourFor(ChargeColour(*c), 1);
    SetFillStyle(kSolidFill, k);
    SetColor(k);
    FillEllipse(c->X, c->Y, kChargeRadius, kChargeRadius);
    SetColor(0);
    Line(c->X - kSignHalf, c->Y, c->X + kSignHalf, c->Y);
    if (c->Value > 0) Line(c->X, c->Y - kSignHalf, c->X, c->Y + kSignHalf);
  }
}

void MakeFreeChargeSprite(ImageBlock& sprite) {
  SetFillStyle(kSolidFill, 0);
  Bar(0, 0, 640, 480);
  SetColor(ColourFor(14, 1));
  SetFillStyle(kSolidFill, ColourFor(14, 1));
  FillEllipse(16, 16, 3, 3);
  sprite = GetMem(ImageSize(13, 13, 19, 19));
  GetImage(13, 13, 19, 19, sprite);
  ClearDevice();
}
