// SPDX-License-Identifier: MIT
// What the toolkit holds between calls, as one value: the display's geometry,
// the mouse layer's pointer, buttons and last key, the open panel's and the
// crosshair's saved pictures. A new process's is ToolkitState{}. The names the
// program uses (MaxX, PointerX, ...) are references into it, declared with
// the code they belong to (display.h, mouse.h, widgets.h, crosshair.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/heap.h"
#include "machine/mouse_driver.h"

struct ToolkitState {
  std::int16_t GraphDriver = 0, GraphMode = 0;
  bool ColourDisplay = true;
  std::int16_t MaxX = 0, MaxY = 0;
  std::int16_t AreaCentreX = 0, AreaCentreY = 0;

  Registers MouseRegs;
  bool MousePresent = false;
  std::int16_t PointerX = 0, PointerY = 0;
  bool LeftButton = false, RightButton = false;
  char LastKey = ' ';

  ImageBlock PanelBackground = nullptr;
  std::size_t PanelBackgroundSize = 0;
  ImageBlock CrosshairBackground = nullptr;
  std::size_t CrosshairBackgroundSize = 0;
};

// Written only by the toolkit's own code.
extern ToolkitState TheToolkit;
