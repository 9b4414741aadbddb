/*
 * Takes the program from opening the display through the main loop to closing it, and holds the
 * shell's own state.
 */
#include "shell/globals.h"

#include "shell/main_loop.h"
#include "toolkit/services.h"

std::uint8_t PointerShape = kCrosshairPointer;
std::int16_t ShownX = 0, ShownY = 0;
std::string CoordinateTextX, CoordinateTextY, PotentialText;

namespace {

void SetStartingValues() {
  ChargesDefined = false;
  LeftButton = false;
  ChargeList = nullptr;
  MaxChargeMagnitude = 1.0L;
  PrecisionPercent = 100.0L;
  SpeedFactor = 1.0L;
  PotentialText.clear();
  PointerShape = kCrosshairPointer;
  FreeCharge.Value = 15.0L;
  FreeCharge.Mass = 9.1E-31L;
  FreeCharge.VX = 0.0L;
  FreeCharge.VY = 0.0L;
}

}  // namespace

void RunFieldLab() {
  OpenDisplay();
  // Comes before DrawMainScreen because making the sprite clears the whole device.
  MakeFreeChargeSprite(FreeChargeSprite);
  MaxX = static_cast<std::int16_t>(GetMaxX());
  MaxY = static_cast<std::int16_t>(GetMaxY());
  SetStartingValues();
  SetTextStyle(kSmallFont, 0, 5);
  DrawMainScreen();
  MainLoop();

  // The sprite's size is computed again from the rectangle it was taken from.
  PanelBackgroundSize = ImageSize(13, 13, 19, 19);
  FreeMem(FreeChargeSprite, PanelBackgroundSize);
  CloseGraph();
}

// The viewport limits the clearing: with MaxX 639 it covers columns 0 to 538 and spares the 101 on
// the right.
void ClearDrawingArea() {
  SetViewPort(0, 0, MaxX - 101, MaxY, false);
  ClearViewPort();
  SetViewPort(0, 0, MaxX, MaxY, false);
  if (ChargesDefined) DrawCharges(ChargeList);
}
