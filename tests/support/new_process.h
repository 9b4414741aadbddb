// Every program global as a new process has it, before start-up gives any of
// them a value: a test that runs the program more than once in one process
// starts each run like the first. Header-only, for the random session's tool too.
#pragma once

#include "field/charges.h"
#include "field/launch.h"
#include "machine/heap.h"
#include "machine/mouse_driver.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "shell/drawing_menu.h"
#include "toolkit/crosshair.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/widgets.h"

namespace testing_support {

// Whatever a run before left (charges, saved pictures) is released first.
inline void ResetToNewProcess() {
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

}  // namespace testing_support
