// SPDX-License-Identifier: MIT
// What the shell holds, as one value: the drawing panel's ticks. A new
// process's is ShellState{}; DrawingChoices (drawing_menu.h) is a reference
// into it.
#pragma once

// The ticks of the panel, all cleared each time it opens.
struct DrawingChoicesRecord {
  bool FieldLines = false;
  bool Equipotentials = false;
  bool Launch = false;
  bool OneEquipotential = false;
  bool OneFieldLine = false;
};

struct ShellState {
  DrawingChoicesRecord DrawingChoices;
};

extern ShellState TheShell;
