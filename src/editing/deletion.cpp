// SPDX-License-Identifier: MIT
#include "editing/deletion.h"

#include <cstdint>
#include <cstdlib>

#include "editing/charge_place.h"
#include "field/charges.h"
#include "machine/keys.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "toolkit/display.h"
#include "toolkit/menu.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

constexpr int kPickReach = 5;  // a pick takes a charge within 5 pixels in x and in y

enum Row { kDeleteOne, kDeleteAll };
constexpr HotKeyRow kRows[] = {
    {"Apagar uma carga", 1, platform::kScanAltA, -30},
    {"Apagar todas as cargas", 2, platform::kScanAltP, 10},
};
constexpr HotKeyMenu kPanel = {kRows, -80, 70, platform::kScanAltD, kDataButtonY};

// Unlinks and frees the first charge of the list near the point, if any.
void DeleteChargeNear(int x, int y) {
  for (Charge** link = &ChargeList; *link != nullptr; link = &(*link)->Next) {
    Charge* c = *link;
    if (std::abs(c->X - x) <= kPickReach && std::abs(c->Y - y) <= kPickReach) {
      *link = c->Next;
      delete c;
      return;
    }
  }
}

}  // namespace

void DeleteChargeDialog() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  DrawPanel(cx - 100, cy - 60, cx + 100, cy + 60, true);
  DrawHotKeyRows(kPanel);

  const int choice = RunHotKeyMenu(kPanel);
  DrawCharges(ChargeList);
  if (choice == kNoRow) {
    // Not put back: clearing the drawing area below takes the panel away.
    FreeMem(PanelBackground, PanelBackgroundSize);
  } else {
    PressHotKeyRow(kPanel, choice);
    RestorePanel(cx - 100, cy - 60);
  }
  if (choice == kDeleteOne) {
    ShowPointer();
    SetPointerShape(kCrosshairPointer);
    const ChargePlace place = PickChargePlace();
    HidePointer();
    // A pick over the side panel deletes nothing.
    if (0 <= place.x && place.x <= LastPlaceColumn() && 0 <= place.y && place.y <= MaxY) {
      DeleteChargeNear(place.x, place.y);
    }
  } else if (choice == kDeleteAll) {
    ClearChargeList(ChargeList);
    ChargesDefined = false;
  }
  ClearDrawingArea();
}
