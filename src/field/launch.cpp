#include "field/launch.h"

#include "toolkit/display.h"
#include "toolkit/services.h"

FreeChargeRecord FreeCharge;
ImageBlock FreeChargeSprite = nullptr;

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

// The flight arrives with the physics.
void LaunchFreeCharge(Charge*, const FreeChargeRecord&, ImageBlock) {}
