// The keyboard crosshair: a white cross over the drawing area that stands in
// for the pointer when it must be moved with the cursor keys. Its centre is
// PointerX, PointerY, so every test written for the mouse works unchanged.
// Calls come in the order start, any number of moves, stop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/heap.h"

extern ImageBlock CrosshairBackground;
extern std::size_t CrosshairBackgroundSize;

void StartCrosshair();
void MoveCrosshair(std::uint8_t scan_code);
void StopCrosshair();
