// The "Gráficos" panel: the five drawings to tick, run in a fixed order.
#pragma once

// The ticks of the panel, all cleared each time it opens.
struct DrawingChoicesRecord {
  bool FieldLines = false;
  bool Equipotentials = false;
  bool Launch = false;
  bool OneEquipotential = false;
  bool OneFieldLine = false;
};

extern DrawingChoicesRecord DrawingChoices;

// What a point is picked for: it decides which readouts follow the pointer.
enum class PickTarget { kLaunch, kEquipotential, kFieldLine };

void DrawingOperationsMenu();
// Lets the user pick a point with the mouse or, without one, with the keyboard
// crosshair and Enter (or Esc); the point is left in PointerX, PointerY.
void PickPoint(PickTarget which);
