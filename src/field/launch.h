// The free charge: its parameters, and the small disc that shows it in flight.
#pragma once

#include <cstdint>

#include "field/charges.h"
#include "platform/heap.h"
#include "platform/real48.h"

struct FreeChargeRecord {
  Real48 Value;  // in multiples of the elementary charge
  Real48 Mass;   // internal mass unit; the dialog shows multiples of 9.1E-31
  Real48 VX;     // start velocity to the right
  Real48 VY;     // start velocity downwards on the screen
  std::uint16_t StartX = 0, StartY = 0;
};

extern FreeChargeRecord FreeCharge;
extern ImageBlock FreeChargeSprite;

// Draws the 7 x 7 disc, saves it into sprite and clears the screen again.
void MakeFreeChargeSprite(ImageBlock& sprite);

// Launches the free charge from (fc.StartX, fc.StartY) and animates its path.
void LaunchFreeCharge(Charge* list, const FreeChargeRecord& fc, ImageBlock sprite);
