// The wait that the value dialogs share: the pointer is shown until the left
// button is down or a key waits, and the key, if any, is taken.
#pragma once

#include <cstdint>

struct DialogInput {
  enum class Kind { kClick, kKey, kExtendedKey };
  Kind kind = Kind::kClick;
  std::uint8_t code = 0;  // the character, or the second code of an extended key
};

// LastKey is set to a blank before the wait and receives the key taken.
DialogInput WaitDialogInput();

// The place for a charge (a new one, or one to delete): a click with the mouse,
// or, without one, the crosshair steered with the cursor keys and accepted with
// Enter (or Esc). The coordinates follow it; the place is left in PointerX, PointerY.
void PickChargePlace();
