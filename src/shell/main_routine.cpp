#include "shell/main_routine.h"

#include <cstdint>

#include "editing/arrangements.h"
#include "field/charges.h"
#include "field/launch.h"
#include "platform/arrangement_link.h"
#include "platform/heap.h"
#include "platform/mouse_driver.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "shell/drawing_menu.h"
#include "shell/main_loop.h"
#include "toolkit/crosshair.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

void RunFieldLab() {
  platform::SetArrangementReader(&CurrentArrangement);  // what a host saves
  OpenDisplay();
  MakeFreeChargeSprite(FreeChargeSprite);
  MaxX = static_cast<std::int16_t>(GetMaxX());
  MaxY = static_cast<std::int16_t>(GetMaxY());
  SetStartingValues();
  SetTextStyle(kSmallFont, 0, 5);
  DrawMainScreen();
  MainLoop();

  ReleaseFreeChargeSprite(FreeChargeSprite);
  CloseGraph();
}

void ResetFieldLab() {
  ClearChargeList(ChargeList);
  platform::ReleaseAllBlocks();

  GraphDriver = GraphMode = 0;
  ColourDisplay = true;
  MaxX = MaxY = 0;
  AreaCentreX = AreaCentreY = 0;

  MouseRegs = Registers{};
  MousePresent = false;
  PointerX = PointerY = 0;
  LeftButton = RightButton = false;
  LastKey = ' ';

  PanelBackground = nullptr;
  PanelBackgroundSize = 0;
  CrosshairBackground = nullptr;
  CrosshairBackgroundSize = 0;

  ShownX = ShownY = 0;
  CoordinateTextX.clear();
  CoordinateTextY.clear();
  PotentialText.clear();
  DrawingChoices = DrawingChoicesRecord{};

  MaxChargeMagnitude = 1.0L;
  ChargesDefined = false;
  FreeCharge = FreeChargeRecord{};
  FreeChargeSprite = nullptr;
  PrecisionPercent = 100.0L;
  SpeedFactor = 1.0L;
  PointerShape = kCrosshairPointer;
}
