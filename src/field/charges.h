// SPDX-License-Identifier: MIT
// The charge set: an ordered, singly linked list of fixed point charges, each
// with its value, pixel position and the bookkeeping of the field-line drawing.
#pragma once

#include <cstdint>

#include "machine/real48.h"

struct Charge {
  Real48 Value;                      // in multiples of the elementary charge
  std::uint8_t LineCount = 0;        // lines this charge sends out, set by each field-line drawing
  std::uint16_t DirectionsUsed = 0;  // bit k: direction k already reached by another line
  bool Drawing = false;              // its own lines are being drawn
  std::int16_t X = 0, Y = 0;         // pixel position of the centre
  Charge* Next = nullptr;
};

// A new record, not yet linked, with its bookkeeping emptied.
Charge* NewCharge(Real48 value, std::int16_t x, std::int16_t y);
// Links c into list before the first charge whose magnitude is not smaller, so
// a list built this way stays in ascending order of magnitude.
void LinkChargeByMagnitude(Charge*& list, Charge* c);
// Links c at the end of list.
void AppendCharge(Charge*& list, Charge* c);
// Unlinks and frees every record of list, the first one each time.
void ClearChargeList(Charge*& list);
