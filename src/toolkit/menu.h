// SPDX-License-Identifier: MIT
// Hot-key menus: rows of a hot-key label and a square button, each chosen by
// a click on its square or by its Alt key, on a panel centred on the drawing
// area; Esc, the Alt key of the side-panel button that opened the menu and a
// click on that button close it. The menu keeps no state: the caller opens
// and restores the panel and acts on the choice.
#pragma once

#include <cstdint>
#include <span>

struct HotKeyRow {
  const char* label;         // UTF-8, drawn in code page 437
  std::uint8_t hot;          // the hot letter, counted from 1
  std::uint8_t scan;         // the Alt key that chooses the row
  int dy;                    // of the label and the square, from the drawing area's centre
  long double tilde = 0.0L;  // letter position of the label's tilde, 0 for none
};

struct HotKeyMenu {
  std::span<const HotKeyRow> rows;
  int label_dx, square_dx;      // from the drawing area's centre
  std::uint8_t close_scan;      // the Alt key of the side-panel button
  std::int16_t close_button_y;  // that button's row
};

constexpr int kNoRow = -1;

// One wait of the menu: the row chosen (kNoRow for none) or closing.
struct MenuChoice {
  int row = kNoRow;
  bool close = false;
  bool by_click = false;
  bool by_esc = false;
};

// The labels, their tildes and the squares, released.
void DrawHotKeyRows(const HotKeyMenu& menu);
// The square of the row, at the drawing area's centre row plus its dy.
bool PointerOnRowSquare(const HotKeyMenu& menu, int row);
MenuChoice WaitMenuChoice(const HotKeyMenu& menu);
// Waits until a row is chosen, and gives it, or the menu is closed (kNoRow).
int RunHotKeyMenu(const HotKeyMenu& menu);
// The chosen row's square drawn pressed, and the pause after it.
void PressHotKeyRow(const HotKeyMenu& menu, int row);
