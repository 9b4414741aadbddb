// SPDX-License-Identifier: MIT
// The keyboard crosshair: a white cross over the drawing area that stands in
// for the pointer when it must be moved with the cursor keys. Its centre is
// PointerX, PointerY, so every test written for the mouse works unchanged.
// Calls come in the order start, any number of moves, stop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/console.h"
#include "machine/heap.h"
#include "machine/keys.h"
#include "toolkit/mouse.h"

extern ImageBlock& CrosshairBackground;
extern std::size_t& CrosshairBackgroundSize;

void StartCrosshair();
void MoveCrosshair(std::uint8_t scan_code);
void StopCrosshair();

// One of the four cursor keys, by the second code of its extended key.
bool IsCursorKey(std::uint8_t scan_code);

// Steers a crosshair, started here, with the cursor keys until Enter or Esc,
// which it gives (and leaves in LastKey); after_move runs after each move.
// Other keys are taken and ignored.
template <typename AfterMove>
char SteerCrosshair(AfterMove after_move) {
  StartCrosshair();
  platform::KeyCode key;
  do {
    key = ReadKeyCode();
    LastKey = static_cast<char>(key.code);
    if (key.extended && IsCursorKey(key.code)) {
      MoveCrosshair(key.code);
      after_move();
    }
  } while (LastKey != platform::kEnter && LastKey != platform::kEsc);
  StopCrosshair();
  return LastKey;
}
