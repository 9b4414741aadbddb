#include "shell/menus.h"

#include <cstdint>
#include <span>

#include "editing/configuration.h"
#include "editing/deletion.h"
#include "editing/examples.h"
#include "editing/fixed_charge.h"
#include "editing/free_charge.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "shell/drawing_menu.h"
#include "shell/help.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

constexpr std::uint8_t kScanAltO = 24, kScanAltD = 32;
constexpr char kEsc = 27;
constexpr unsigned kPressPauseMs = 200;
constexpr int kNoChoice = -1;

// One line of a menu: a hot-key label at (cx - 80, cy + dy) and its square
// button at (cx + 70, cy + dy).
struct MenuItem {
  const char* label;
  std::uint8_t hot;   // letter index from 1
  std::uint8_t scan;  // the Alt key that chooses it
  int dy;
  long double tilde;  // letter position of the tilde, 0 for none
};

constexpr int kLabelDx = -80;
constexpr int kSquareDx = 70;

enum OperationsItem { kHelp, kGraphics, kConfiguration, kClearScreen };
constexpr MenuItem kOperationsItems[] = {
    {"Ajuda", 1, 30, -60, 0.0L},
    {"Gráficos", 1, 34, -25, 0.0L},
    {"Configuraçao", 1, 46, 10, 10.7L},
    {"Limpar ecra", 1, 38, 45, 11.0L},
};

enum DataItem { kCharges, kExamples };
constexpr MenuItem kDataItems[] = {
    {"Cargas", 1, 46, -30, 0.0L},
    {"Exemplos", 1, 18, 10, 0.0L},
};

enum ChargesItem { kFixedCharge, kFreeCharge, kDeleteCharge, kClearArea };
constexpr MenuItem kChargesItems[] = {
    {"Definir carga fixa", 15, 33, -70, 0.0L},
    {"Definir carga livre", 15, 38, -30, 0.0L},
    {"Apagar carga", 1, 30, 10, 0.0L},
    {"Limpar Ecra", 8, 18, 50, 0.0L},
};
constexpr long double kClearAreaTilde = 11.0L;  // drawn after the last square button

void DrawItems(std::span<const MenuItem> items, bool tildes) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  for (const MenuItem& item : items) {
    DrawHotKeyLabel(cx + kLabelDx, cy + item.dy, item.hot, Cp437(item.label));
    if (tildes && item.tilde != 0.0L) DrawTilde(cx + kLabelDx, cy + item.dy, item.tilde, 0);
    DrawSquareButton(kReleased, cx + kSquareDx, cy + item.dy);
  }
}

struct MenuEvent {
  int choice = kNoChoice;
  bool close = false;
};

// One wait of a menu: a key or a click, read as a choice of its items or as
// closing (Esc, the Alt key of the side-panel button, a click on that button).
MenuEvent WaitMenuEvent(std::span<const MenuItem> items, std::uint8_t close_scan, int button_y) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  MenuEvent event;
  WaitClickOrKey();
  if (KeyPressed()) {
    LastKey = ReadKey();
    if (LastKey == 0) {
      LastKey = ReadKey();
      const auto scan = static_cast<std::uint8_t>(LastKey);
      for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (scan == items[i].scan) event.choice = i;
      }
      if (scan == close_scan) event.close = true;
    } else if (LastKey == kEsc) {
      event.close = true;
    }
    return event;
  }
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    if (PointerInRect(cx + kSquareDx, cy + items[i].dy, 20, 20)) {
      event.choice = i;
      return event;
    }
  }
  event.close = PointerInRect(MaxX - 85, button_y, 70, 20);
  return event;
}

void PressSquare(const MenuItem& item) {
  DrawSquareButton(kPressed, AreaCentreX + kSquareDx, AreaCentreY + item.dy);
  Delay(kPressPauseMs);
}

void PointerShapeForWhereItIs() {
  SetPointerShape(PointerOverDrawingArea() ? kCrosshairPointer : kDefaultPointer);
}

// Closes the charges menu's panel, shows the charges and opens a charge dialog.
void DefineCharge(bool fixed) {
  RestorePanel(AreaCentreX - 100, AreaCentreY - 100);
  if (ChargesDefined) DrawCharges(ChargeList);
  if (fixed) {
    FixedChargeDialog();
  } else {
    FreeChargeDialog();
  }
}

}  // namespace

void OperationsMenu() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  SetPointerShape(kDefaultPointer);
  DrawPanel(cx - 100, cy - 75, cx + 100, cy + 80, true);
  DrawItems(kOperationsItems, true);

  MenuEvent event;
  while (event.choice == kNoChoice && !event.close) {
    event = WaitMenuEvent(kOperationsItems, kScanAltO, 10);
  }
  if (event.choice != kNoChoice) {
    PressSquare(kOperationsItems[event.choice]);
    RestorePanel(cx - 100, cy - 75);
    switch (event.choice) {
      case kHelp:
        HelpMenu();
        break;
      case kGraphics:
        DrawingOperationsMenu();
        // An Esc that closed the drawing menu or accepted a point is followed
        // by one more key, taken here.
        if (LastKey == kEsc) LastKey = ReadKey();
        break;
      case kConfiguration:
        ConfigurationDialog();
        break;
      case kClearScreen:
        ClearDrawingArea();
        break;
      default:
        break;
    }
  } else {
    RestorePanel(cx - 100, cy - 75);
  }
  PointerShapeForWhereItIs();
}

void DataMenu() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  SetPointerShape(kDefaultPointer);
  DrawPanel(cx - 100, cy - 60, cx + 100, cy + 60, true);
  DrawItems(kDataItems, false);

  MenuEvent event;
  while (event.choice == kNoChoice && !event.close) {
    event = WaitMenuEvent(kDataItems, kScanAltD, 35);
  }
  if (event.choice != kNoChoice) {
    PressSquare(kDataItems[event.choice]);
    RestorePanel(cx - 100, cy - 60);
    if (event.choice == kCharges) {
      ChargesMenu();
    } else {
      ShowExamples();
    }
  } else {
    RestorePanel(cx - 100, cy - 60);
  }
  PointerShapeForWhereItIs();
}

void ChargesMenu() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  for (;;) {
    DrawPanel(cx - 100, cy - 100, cx + 100, cy + 100, true);
    DrawItems(kChargesItems, false);
    DrawTilde(cx + kLabelDx, cy + kChargesItems[kClearArea].dy, kClearAreaTilde, 0);
    ResetMouse();
    SetPointerPos(PointerX, PointerY);

    MenuEvent event;
    while (event.choice == kNoChoice && !event.close) {
      event = WaitMenuEvent(kChargesItems, kScanAltD, 35);
    }
    if (event.close) {
      RestorePanel(cx - 100, cy - 100);
      break;
    }
    PressSquare(kChargesItems[event.choice]);
    switch (event.choice) {
      case kFixedCharge:
        DefineCharge(true);
        break;
      case kFreeCharge:
        DefineCharge(false);
        break;
      case kDeleteCharge:
        DeleteChargeDialog();  // takes the menu's panel off itself
        break;
      case kClearArea:
        RestorePanel(cx - 100, cy - 100);
        ClearDrawingArea();
        break;
      default:
        break;
    }
  }
  DrawCharges(ChargeList);
}
