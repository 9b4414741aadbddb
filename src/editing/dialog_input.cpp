/*
 * Waits for a click or a key and reports which came, or follows the pointer until a place for a
 * charge is accepted.
 */
#include "editing/dialog_input.h"

#include "screen/readouts.h"
#include "toolkit/crosshair.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"

DialogInput WaitDialogInput() {
  ShowPointer();
  LastKey = ' ';
  if (MousePresent) {
    do {
      PollMouse();
    } while (!LeftButton && !KeyPressed());
  } else {
    WaitForKey();
  }
  HidePointer();
  DialogInput input;
  if (!KeyPressed()) return input;  // a click: the caller tests where the pointer is
  LastKey = ReadKey();
  input.kind = DialogInput::Kind::kKey;
  // An extended key arrives as a zero and then its code; left unread, that code would pass for the
  // next key.
  if (LastKey == 0) {
    LastKey = ReadKey();
    input.kind = DialogInput::Kind::kExtendedKey;
  }
  input.code = static_cast<std::uint8_t>(LastKey);
  return input;
}

void PickChargePlace() {
  if (MousePresent) {
    do {
      PollMouse();
      if (PointerX != ShownX || PointerY != ShownY) UpdateCoordinateReadout();
    } while (!LeftButton);
    return;
  }
  SteerCrosshair([] {
    if (PointerX != ShownX || PointerY != ShownY) UpdateCoordinateReadout();
  });
}
