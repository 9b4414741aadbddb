// SPDX-License-Identifier: MIT
#include "shell/main_routine.h"

#include <cstdint>

#include "editing/arrangements.h"
#include "field/charges.h"
#include "field/launch.h"
#include "files/arrangement_link.h"
#include "machine/heap.h"
#include "machine/mouse_driver.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "screen/state.h"
#include "shell/drawing_menu.h"
#include "shell/main_loop.h"
#include "shell/state.h"
#include "toolkit/crosshair.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/state.h"
#include "toolkit/widgets.h"

// Runs one whole session of the program and can put its state back for another. RunFieldLab opens
// the display before anything is drawn, then stays in MainLoop until the exit is confirmed, and
// only then releases the sprite and closes the graphics.
void RunFieldLab() {
  platform::SetArrangementReader(&CurrentArrangement);  // what a host saves
  OpenDisplay();
  MakeFreeChargeSprite(FreeChargeSprite);
  SetStartingValues();
  ResetReadouts();
  SetTextStyle(kSmallFont, 0, 5);
  DrawMainScreen();
  MainLoop();

  ReleaseFreeChargeSprite(FreeChargeSprite);
  CloseGraph();
}

void ResetFieldLab() {
  ClearChargeList(ChargeList);
  platform::ReleaseAllBlocks();
  // These assignments replace the values inside the objects, not the objects, so references such
  // as MaxX and CrosshairBackground stay bound to them.
  TheToolkit = ToolkitState{};
  TheScreen = ScreenState{};
  TheShell = ShellState{};
}
