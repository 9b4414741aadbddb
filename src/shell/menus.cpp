// SPDX-License-Identifier: MIT
#include "shell/menus.h"

#include <cstdint>

#include "editing/configuration.h"
#include "editing/deletion.h"
#include "editing/examples.h"
#include "editing/fixed_charge.h"
#include "editing/free_charge.h"
#include "machine/keys.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "shell/drawing_menu.h"
#include "shell/help.h"
#include "toolkit/display.h"
#include "toolkit/menu.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

// Runs the side panel's menus from constant tables of rows. RunMenuPanel draws a table's panel,
// waits for a choice and restores the screen; its caller then matches the result against the enum
// beside that table and opens the dialog. The data menu leads on to the charges menu, which has
// its own loop and comes back after each action until it is closed without a choice.
constexpr int kLabelDx = -80;
constexpr int kSquareDx = 70;

enum OperationsItem { kHelp, kGraphics, kConfiguration, kClearScreen };
// The row chosen is matched against OperationsItem, so rows and enumerators must keep the same
// order; the other two tables depend on their enums in the same way.
constexpr HotKeyRow kOperationsItems[] = {
    {"Ajuda", 1, platform::kScanAltA, -60},
    {"Gráficos", 1, platform::kScanAltG, -25},
    {"Configuraçao", 1, platform::kScanAltC, 10, 10.7L},
    {"Limpar ecra", 1, platform::kScanAltL, 45, 11.0L},
};
constexpr HotKeyMenu kOperationsMenu = {kOperationsItems, kLabelDx, kSquareDx, platform::kScanAltO,
                                        kOperationsButtonY};

enum DataItem { kCharges, kExamples };
constexpr HotKeyRow kDataItems[] = {
    {"Cargas", 1, platform::kScanAltC, -30},
    {"Exemplos", 1, platform::kScanAltE, 10},
};
constexpr HotKeyMenu kDataMenu = {kDataItems, kLabelDx, kSquareDx, platform::kScanAltD,
                                  kDataButtonY};

enum ChargesItem { kFixedCharge, kFreeCharge, kDeleteCharge, kClearArea };
// The second value is the 1-based place of the hot key's letter in the label: character 15 of
// "Definir carga fixa" is the f of Alt+F, and character 8 of "Limpar Ecra" is the E of Alt+E.
// Changing a label means counting again.
constexpr HotKeyRow kChargesItems[] = {
    {"Definir carga fixa", 15, platform::kScanAltF, -70},
    {"Definir carga livre", 15, platform::kScanAltL, -30},
    {"Apagar carga", 1, platform::kScanAltA, 10},
    {"Limpar Ecra", 8, platform::kScanAltE, 50, 11.0L},
};
// This menu is reached from the data menu, so it keeps that menu's key, Alt+D, and its button row.
constexpr HotKeyMenu kChargesMenu = {kChargesItems, kLabelDx, kSquareDx, platform::kScanAltD,
                                     kDataButtonY};

void PointerShapeForWhereItIs() {
  SetPointerShape(PointerOverDrawingArea() ? kCrosshairPointer : kDefaultPointer);
}

// Shows the charges and opens a charge dialog.
void DefineCharge(bool fixed) {
  if (ChargesDefined) DrawCharges(ChargeList);
  if (fixed) {
    FixedChargeDialog();
  } else {
    FreeChargeDialog();
  }
}

// Opens the menu's panel, from top to bottom about the drawing area's centre,
// runs it, presses the row chosen and takes the panel away again.
int RunMenuPanel(const HotKeyMenu& menu, int top, int bottom) {
  // top and bottom are offsets from the centre row: -75 and 80 give a panel running from cy - 75
  // to cy + 80.
  const int cx = AreaCentreX, cy = AreaCentreY;
  SetPointerShape(kDefaultPointer);
  DrawPanel(cx - 100, cy + top, cx + 100, cy + bottom, true);
  DrawHotKeyRows(menu);
  const int choice = RunHotKeyMenu(menu);
  if (choice != kNoRow) PressHotKeyRow(menu, choice);
  // The panel is gone before the choice is returned, so the caller's dialog draws on the restored
  // screen and not over the menu.
  RestorePanel(cx - 100, cy + top);
  return choice;
}

}  // namespace

void OperationsMenu() {
  switch (RunMenuPanel(kOperationsMenu, -75, 80)) {
    case kHelp:
      HelpMenu();
      break;
    case kGraphics:
      // An Esc that closed the drawing menu or accepted a point is followed
      // by one more key, taken here.
      if (DrawingOperationsMenu() == DrawingMenuEnd::kEsc) TakeLastKey();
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
  // RunMenuPanel set the default shape, and the pointer may since have moved, so the shape is
  // chosen again from where it is now.
  PointerShapeForWhereItIs();
}

void DataMenu() {
  const int choice = RunMenuPanel(kDataMenu, -60, 60);
  if (choice == kCharges) {
    ChargesMenu();
  } else if (choice == kExamples) {
    ShowExamples();
  }
  PointerShapeForWhereItIs();
}

void ChargesMenu() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  for (;;) {
    DrawPanel(cx - 100, cy - 100, cx + 100, cy + 100, true);
    DrawHotKeyRows(kChargesMenu);
    ResetMouse();
    SetPointerPos(PointerX, PointerY);

    const int choice = RunHotKeyMenu(kChargesMenu);
    if (choice != kNoRow) PressHotKeyRow(kChargesMenu, choice);
    RestorePanel(cx - 100, cy - 100);
    // Leaving only after RestorePanel means the panel is taken away on this path too.
    if (choice == kNoRow) break;
    switch (choice) {
      case kFixedCharge:
        DefineCharge(true);
        break;
      case kFreeCharge:
        DefineCharge(false);
        break;
      case kDeleteCharge:
        DeleteChargeDialog();
        break;
      case kClearArea:
        ClearDrawingArea();
        break;
      default:
        break;
    }
  }
  DrawCharges(ChargeList);
}
