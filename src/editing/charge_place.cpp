// SPDX-License-Identifier: MIT
#include "editing/charge_place.h"

#include "screen/readouts.h"
#include "toolkit/crosshair.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"

// Polls the mouse at least once before testing the button, or hands the same readout refresh to
// the crosshair loop; either way PointerX and PointerY hold the result.
ChargePlace PickChargePlace() {
  if (MousePresent) {
    do {
      PollMouse();
      if (PointerX != ShownX || PointerY != ShownY) UpdateCoordinateReadout();
    } while (!LeftButton);
  } else {
    SteerCrosshair([] {
      if (PointerX != ShownX || PointerY != ShownY) UpdateCoordinateReadout();
    });
  }
  return {PointerX, PointerY};
}
