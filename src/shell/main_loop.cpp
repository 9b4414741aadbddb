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

constexpr std::uint8_t kScanAltO = 24, kScanAltD = 32, kScanAltS = 31, kScanAltC = 46;
constexpr char kEsc = 27;

void Dispatch(Choice choice, bool& quit) {
  switch (choice) {
    case Choice::kOperations:
      DrawTextButton(kPressed, Cp437("Operaçoes"), MaxX - 85, 10);
      OperationsMenu();
      DrawTextButton(kReleased, Cp437("Operaçoes"), MaxX - 85, 10);
      break;
    case Choice::kData:
      DrawTextButton(kPressed, Cp437("Dados"), MaxX - 85, 35);
      DataMenu();
      DrawTextButton(kReleased, Cp437("Dados"), MaxX - 85, 35);
      break;
    case Choice::kExit:
      DrawTextButton(kPressed, Cp437("Sair"), MaxX - 85, MaxY - 30);
      ConfirmExit(quit);
      DrawTextButton(kReleased, Cp437("Sair"), MaxX - 85, MaxY - 30);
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
  DrawPanel(MaxX - 100, 1, MaxX, MaxY, false);
  DrawTextButton(kReleased, Cp437("Operaçoes"), MaxX - 85, 10);
  DrawTextButton(kReleased, Cp437("Dados"), MaxX - 85, 35);
  DrawTextButton(kReleased, Cp437("Sair"), MaxX - 85, MaxY - 30);
  DrawTilde(MaxX - 85, 10, 8.0L, 0);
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
          } else if (PointerInRect(MaxX - 100, 0, MaxX, MaxY) && PointerShape != kDefaultPointer) {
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
          if (scan == kScanAltO) choice = Choice::kOperations;
          if (scan == kScanAltD) choice = Choice::kData;
          if (scan == kScanAltS) choice = Choice::kExit;
          if (!MousePresent && (scan == platform::kScanUp || scan == platform::kScanLeft ||
                                scan == platform::kScanRight || scan == platform::kScanDown)) {
            MoveCrosshair(scan);
          }
        } else if (key == kEsc) {
          leave = true;
        }
      } else if (PointerInRect(MaxX - 85, 10, 70, 20)) {
        choice = Choice::kOperations;
      } else if (PointerInRect(MaxX - 85, 35, 70, 20)) {
        choice = Choice::kData;
      } else if (PointerInRect(MaxX - 85, MaxY - 30, 70, 20)) {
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
      confirmed = static_cast<std::uint8_t>(LastKey) == kScanAltC;
    }
  } else {
    confirmed = PointerInRect(cx - 35, cy + 10, 70, 20);
  }
  if (confirmed) {
    DrawTextButton(kPressed, Cp437("Confirma?"), cx - 35, cy + 10);
    quit = true;
  }
  HidePointer();
  Delay(200);
  RestorePanel(cx - 50, cy - 40);
  SetPointerShape(PointerOverDrawingArea() ? kCrosshairPointer : kDefaultPointer);
}
