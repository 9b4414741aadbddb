// SPDX-License-Identifier: MIT
// The "Gráficos" panel: the five drawings to tick, run in a fixed order.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/state.h"

extern DrawingChoicesRecord& DrawingChoices;

// What a point is picked for: it decides which readouts follow the pointer.
enum class PickTarget { kLaunch, kEquipotential, kFieldLine };

// How the menu ended: on an Esc (closing the panel or accepting the last point
// picked with the crosshair), or otherwise.
enum class DrawingMenuEnd { kEsc, kOther };
DrawingMenuEnd DrawingOperationsMenu();

struct PickedPoint {
  std::int16_t x, y;
  std::optional<char> key;  // the key that accepted it (Enter or Esc); none for a click
};
// Lets the user pick a point with the mouse or, without one, with the keyboard
// crosshair and Enter (or Esc). The pointer (or the crosshair) stays on it.
PickedPoint PickPoint(PickTarget which);
