// SPDX-License-Identifier: MIT
#include "shell/main_loop.h"

#include <cstdint>

#include "editing/arrangements.h"
#include "files/arrangement_link.h"
#include "machine/keys.h"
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

// kOpen: a host asked for an arrangement (--open, a script's open line).
enum class Choice { kNone, kOperations, kData, kExit, kOpen };

// Each button is drawn pressed before its menu call and released once that call returns, so it
// stays down for as long as the menu runs. Only the exit branch passes quit on; after any other
// choice MainLoop goes round again.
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
    case Choice::kOpen:
      OpenRequestedArrangement();
      break;
    case Choice::kNone:
      break;
  }
}

// Follows the pointer until a click, a key or a host's request to open an
// arrangement: its shape over the drawing area and over the side panel, and
// the coordinates.
void TrackPointer() {
  do {
    ShowPointer();
    PollMouse();
    // The pointer's shape and the coordinates are worked out again only when the polled position
    // differs from the one last shown. The comparisons with PointerShape below keep the same shape
    // from being set again at each step of a movement.
    if (PointerX != ShownX || PointerY != ShownY) {
      if (PointerOverDrawingArea() && PointerShape != kCrosshairPointer) {
        SetPointerShape(kCrosshairPointer, ShownX, ShownY);
        PointerShape = kCrosshairPointer;
      } else if (PointerInRect(SidePanelLeft(), 0, MaxX, MaxY) && PointerShape != kDefaultPointer) {
        SetPointerShape(kDefaultPointer, ShownX, ShownY);
        PointerShape = kDefaultPointer;
      }
      UpdateCoordinateReadout();
    }
  } while (!LeftButton && !KeyPressed() && !platform::ArrangementRequested());
  // The button must be up before tracking ends, or the press that chose a menu could still be down
  // when that menu starts reading the mouse.
  WaitButtonRelease();
  HidePointer();
}

// Reads the click or key that ended the tracking into choice; true when the
// pass ends, on a choice or on Esc.
bool ReadChoice(Choice& choice) {
  // A waiting key is read before the pointer's place is looked at. Esc returns true with choice
  // still kNone, so Dispatch does nothing and MainLoop begins a fresh pass; any other plain key
  // returns false and tracking resumes.
  if (KeyPressed()) {
    const platform::KeyCode key = ReadKeyCode();
    if (!key.extended) return key.code == platform::kEsc;
    if (key.code == platform::kScanAltO) choice = Choice::kOperations;
    if (key.code == platform::kScanAltD) choice = Choice::kData;
    if (key.code == platform::kScanAltS) choice = Choice::kExit;
    // A cursor key leaves choice at kNone, so the result is false and the same crosshair goes on
    // being tracked.
    if (!MousePresent && IsCursorKey(key.code)) MoveCrosshair(key.code);
  } else if (PointerOnSideButton(kOperationsButtonY)) {
    choice = Choice::kOperations;
  } else if (PointerOnSideButton(kDataButtonY)) {
    choice = Choice::kData;
  } else if (PointerOnSideButton(ExitButtonY())) {
    choice = Choice::kExit;
  }
  // A click outside the three buttons also gives false here, which sends MainLoop back to
  // TrackPointer.
  return choice != Choice::kNone;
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
  // Code page 437 has no a with a tilde, so the label is written with a plain a and the tilde is
  // drawn over it separately.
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
    for (bool leave = false; !leave;) {
      TrackPointer();
      // This is tested before ReadChoice, which does not check that there was a click: with no key
      // waiting it goes by the pointer's place alone, and a pointer resting on a button would be
      // taken as choosing it.
      if (platform::ArrangementRequested()) {
        choice = Choice::kOpen;  // opened with the crosshair stopped, as a menu is
        break;
      }
      leave = ReadChoice(choice);
      if (PointerShape == kCrosshairPointer) UpdatePotentialReadout();
    }
    // The cross goes before Dispatch because removing it pastes back the pixels saved under it;
    // done after a menu had drawn there, that would put old pixels over the new ones.
    if (!MousePresent) StopCrosshair();
    Dispatch(choice, quit);
  }
}

// quit is only ever set to true here, when the button is clicked or Alt+C is pressed. Any other
// click or key closes the panel and leaves it unchanged.
void ConfirmExit(bool& quit) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  SetPointerShape(kDefaultPointer);
  DrawPanel(cx - 50, cy - 40, cx + 50, cy + 40, true);
  DrawTextButton(kReleased, Cp437("Confirma?"), cx - 35, cy + 10);
  ResetMouse();
  SetPointerPos(PointerX, PointerY);
  const UserInput input = WaitDialogInput();
  const bool confirmed = input.click
                             ? PointerInRect(cx - 35, cy + 10, kTextButtonWidth, kButtonHeight)
                             : input.IsExtendedKey(platform::kScanAltC);
  if (confirmed) {
    DrawTextButton(kPressed, Cp437("Confirma?"), cx - 35, cy + 10);
    quit = true;
  }
  HidePointer();
  // The pause leaves the pressed button visible for a moment before the panel is taken away.
  Delay(kPressPauseMs);
  RestorePanel(cx - 50, cy - 40);
  SetPointerShape(PointerOverDrawingArea() ? kCrosshairPointer : kDefaultPointer);
}
