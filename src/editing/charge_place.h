// SPDX-License-Identifier: MIT
// Picking the place of a charge (a new one, or one to delete).
#pragma once

#include <cstdint>

struct ChargePlace {
  std::int16_t x, y;
};

// A click with the mouse or, without one, the crosshair steered with the
// cursor keys and accepted with Enter (or Esc); the coordinates follow it. The
// pointer (or the crosshair) stays on the place.
ChargePlace PickChargePlace();
