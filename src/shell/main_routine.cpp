#include "shell/main_routine.h"

#include <cstdint>

#include "editing/arrangements.h"
#include "files/arrangement_link.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "shell/main_loop.h"
#include "toolkit/display.h"
#include "toolkit/services.h"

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
