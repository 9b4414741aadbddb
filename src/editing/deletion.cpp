#include "editing/deletion.h"

#include <cstdint>
#include <cstdlib>

#include "editing/dialog_input.h"
#include "field/charges.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

constexpr std::uint8_t kScanAltA = 30, kScanAltP = 25, kScanAltD = 32;
constexpr char kEsc = 27;
constexpr int kPickReach = 5;     // a pick takes a charge within 5 pixels in x and in y
constexpr int kPickMargin = 105;  // picks right of MaxX - 105 delete nothing
constexpr unsigned kPressPauseMs = 200;

enum class Action { kNone, kDeleteOne, kDeleteAll, kLeave };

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

Action ReadAction(int cx, int cy) {
  WaitClickOrKey();
  if (KeyPressed()) {
    LastKey = ReadKey();
    if (LastKey == 0) {
      LastKey = ReadKey();
      switch (static_cast<std::uint8_t>(LastKey)) {
        case kScanAltA:
          return Action::kDeleteOne;
        case kScanAltP:
          return Action::kDeleteAll;
        case kScanAltD:
          return Action::kLeave;
        default:
          return Action::kNone;
      }
    }
    return LastKey == kEsc ? Action::kLeave : Action::kNone;
  }
  if (PointerInRect(cx + 70, cy - 30, 20, 20)) return Action::kDeleteOne;
  if (PointerInRect(cx + 70, cy + 10, 20, 20)) return Action::kDeleteAll;
  if (PointerInRect(MaxX - 85, 35, 70, 20)) return Action::kLeave;
  return Action::kNone;
}

}  // namespace

void DeleteChargeDialog() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  // The charges menu leaves its panel for this dialog to take off.
  RestorePanel(cx - 100, cy - 100);

  DrawPanel(cx - 100, cy - 60, cx + 100, cy + 60, true);
  DrawHotKeyLabel(cx - 80, cy - 30, 1, Cp437("Apagar uma carga"));
  DrawSquareButton(kReleased, cx + 70, cy - 30);
  DrawHotKeyLabel(cx - 80, cy + 10, 2, Cp437("Apagar todas as cargas"));
  DrawSquareButton(kReleased, cx + 70, cy + 10);

  Action action = Action::kNone;
  while (action == Action::kNone) action = ReadAction(cx, cy);
  DrawCharges(ChargeList);

  switch (action) {
    case Action::kDeleteOne:
      DrawSquareButton(kPressed, cx + 70, cy - 30);
      Delay(kPressPauseMs);
      RestorePanel(cx - 100, cy - 60);
      ShowPointer();
      SetPointerShape(kCrosshairPointer);
      PickChargePlace();
      HidePointer();
      if (PointerInRect(0, 0, MaxX - kPickMargin, MaxY)) DeleteChargeNear(PointerX, PointerY);
      break;
    case Action::kDeleteAll:
      DrawSquareButton(kPressed, cx + 70, cy + 10);
      Delay(kPressPauseMs);
      RestorePanel(cx - 100, cy - 60);
      ClearChargeList(ChargeList);
      ChargesDefined = false;
      break;
    case Action::kLeave:
    case Action::kNone:
      // Not put back: clearing the drawing area below takes the panel away.
      FreeMem(PanelBackground, PanelBackgroundSize);
      break;
  }
  ClearDrawingArea();
}
