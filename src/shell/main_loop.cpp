#include "shell/main_loop.h"

#include <cstdint>

#include "platform/keys.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "shell/menus.h"
#include "toolkit/crosshair.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

enum class Choice { kNone, kOperations, kData, kExit };

void Dispatch(Choice choice, bool& quit) {
  switch (choice) {
    case Choice::kOperations:
      DrawTextButton(kPressed, Cp437("Operaçoes"), SidePanelColumn(), kOperationsButtonY);
      OperationsMenu();
      DrawTextButton(kReleased, Cp437("Operaçoes"), SidePanelColumn(), kOperationsButtonY);
      break;
    case Choice::kData:
      DrawTextButton(kPressed, Cp437("Dados"), SidePanelColumn(), kDataButtonY);
      DataMenu();
      DrawTextButton(kReleased, Cp437("Dados"), SidePanelColumn(), kDataButtonY);
      break;
    case Choice::kExit:
      DrawTextButton(kPressed, Cp437("Sair"), SidePanelColumn(), ExitButtonY());
      ConfirmExit(quit);
      DrawTextButton(kReleased, Cp437("Sair"), SidePanelColumn(), ExitButtonY());
      break;
    case Choice::kNone:
      break;
  }
}

}  // namespace

void DrawMainScreen() {
  InitMouse();
  ShowPointer();
  SetPointerPos(AreaCentreX, AreaCentreY);
  DrawPanel(SidePanelLeft(), 1, MaxX, MaxY, false);
  DrawTextButton(kReleased, Cp437("Operaçoes"), SidePanelColumn(), kOperationsButtonY);
  DrawTextButton(kReleased, Cp437("Dados"), SidePanelColumn(), kDataButtonY);
  DrawTextButton(kReleased, Cp437("Sair"), SidePanelColumn(), ExitButtonY());
  DrawTilde(SidePanelColumn(), kOperationsButtonY, 8.0L, kBlack);
  DrawReadoutBoxes();
}

void MainLoop() {
  bool quit = false;
  while (!quit) {
    if (!MousePresent) StartCrosshair();
    CoordinateTextX.clear();
    CoordinateTextY.clear();
    BlankCoordinateBoxes();

    Choice choice = Choice::kNone;
    bool leave = false;
    while (!leave) {
      do {
        ShowPointer();
        PollMouse();
        if (PointerX != ShownX || PointerY != ShownY) {
          if (PointerOverDrawingArea() && PointerShape != kCrosshairPointer) {
            SetPointerShape(kCrosshairPointer, ShownX, ShownY);
            PointerShape = kCrosshairPointer;
          } else if (PointerInRect(SidePanelLeft(), 0, MaxX, MaxY) &&
                     PointerShape != kDefaultPointer) {
            SetPointerShape(kDefaultPointer, ShownX, ShownY);
            PointerShape = kDefaultPointer;
          }
          UpdateCoordinateReadout();
        }
      } while (!LeftButton && !KeyPressed());
      WaitButtonRelease();
      HidePointer();

      if (KeyPressed()) {
        const char key = ReadKey();
        if (key == 0) {
          const auto scan = static_cast<std::uint8_t>(ReadKey());
          if (scan == platform::kScanAltO) choice = Choice::kOperations;
          if (scan == platform::kScanAltD) choice = Choice::kData;
          if (scan == platform::kScanAltS) choice = Choice::kExit;
          if (!MousePresent && (scan == platform::kScanUp || scan == platform::kScanLeft ||
                                scan == platform::kScanRight || scan == platform::kScanDown)) {
            MoveCrosshair(scan);
          }
        } else if (key == platform::kEsc) {
          leave = true;
        }
      } else if (PointerInRect(SidePanelColumn(), kOperationsButtonY, 70, 20)) {
        choice = Choice::kOperations;
      } else if (PointerInRect(SidePanelColumn(), kDataButtonY, 70, 20)) {
        choice = Choice::kData;
      } else if (PointerInRect(SidePanelColumn(), ExitButtonY(), 70, 20)) {
        choice = Choice::kExit;
      }
      if (PointerShape == kCrosshairPointer) UpdatePotentialReadout();
      if (choice != Choice::kNone) leave = true;
    }
    if (!MousePresent) StopCrosshair();
    Dispatch(choice, quit);
  }
}

void ConfirmExit(bool& quit) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  SetPointerShape(kDefaultPointer);
  DrawPanel(cx - 50, cy - 40, cx + 50, cy + 40, true);
  DrawTextButton(kReleased, Cp437("Confirma?"), cx - 35, cy + 10);
  ResetMouse();
  SetPointerPos(PointerX, PointerY);
  ShowPointer();
  LastKey = ' ';
  do {
    PollMouse();
  } while (!LeftButton && !KeyPressed());
  HidePointer();
  bool confirmed = false;
  if (KeyPressed()) {
    LastKey = ReadKey();
    if (LastKey == 0) {
      LastKey = ReadKey();
      confirmed = static_cast<std::uint8_t>(LastKey) == platform::kScanAltC;
    }
  } else {
    confirmed = PointerInRect(cx - 35, cy + 10, 70, 20);
  }
  if (confirmed) {
    DrawTextButton(kPressed, Cp437("Confirma?"), cx - 35, cy + 10);
    quit = true;
  }
  HidePointer();
  Delay(kPressPauseMs);
  RestorePanel(cx - 50, cy - 40);
  SetPointerShape(PointerOverDrawingArea() ? kCrosshairPointer : kDefaultPointer);
}
