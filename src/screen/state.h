// SPDX-License-Identifier: MIT
// What the screen layer holds, as one value: the program's shared globals
// (globals.h) and the readouts' shown place and texts (readouts.h). A new
// process's is ScreenState{}; the names the program uses are references into
// it, declared in those two headers.
#pragma once

#include <cstdint>
#include <string>

#include "field/charges.h"
#include "field/launch.h"
#include "machine/heap.h"
#include "machine/real48.h"
#include "toolkit/mouse.h"

struct ScreenState {
  Charge* ChargeList = nullptr;
  Real48 MaxChargeMagnitude = 1.0L;
  bool ChargesDefined = false;
  FreeChargeRecord FreeCharge;
  ImageBlock FreeChargeSprite = nullptr;
  Real48 PrecisionPercent = 100.0L;
  Real48 SpeedFactor = 1.0L;
  std::uint8_t PointerShape = kCrosshairPointer;

  std::int16_t ShownX = 0, ShownY = 0;
  std::string CoordinateTextX, CoordinateTextY, PotentialText;
};

extern ScreenState TheScreen;
