// SPDX-License-Identifier: MIT
#include "toolkit/menu.h"

#include "machine/keys.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

// Draws a hot-key menu's rows and turns one click or key into a choice. Drawing and hit testing
// work out a square's corner from the same centre and offsets, so a square is clicked where it was
// drawn. RunHotKeyMenu repeats WaitMenuChoice until it yields a row or a close.
void DrawHotKeyRows(const HotKeyMenu& menu) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  for (const HotKeyRow& row : menu.rows) {
    DrawHotKeyLabel(At(cx + menu.label_dx), At(cy + row.dy), row.hot, Cp437(row.label));
    if (row.tilde != 0.0L) {
      DrawTilde(At(cx + menu.label_dx), At(cy + row.dy), row.tilde, kBlack);
    }
    DrawSquareButton(kReleased, At(cx + menu.square_dx), At(cy + row.dy));
  }
}

bool PointerOnRowSquare(const HotKeyMenu& menu, int row) {
  return PointerInRect(At(AreaCentreX + menu.square_dx), At(AreaCentreY + menu.rows[row].dy),
                       kSquareSize, kSquareSize);
}

MenuChoice WaitMenuChoice(const HotKeyMenu& menu) {
  const int rows = static_cast<int>(menu.rows.size());
  MenuChoice choice;
  const UserInput input = WaitMenuInput();
  if (!input.click) {
    if (input.key.extended) {
      for (int i = 0; i < rows; ++i) {
        // The loop runs on after a match, so of two rows with the same scan the last is chosen; a
        // click takes the first square that holds the pointer.
        if (input.key.code == menu.rows[i].scan) choice.row = i;
      }
      choice.close = input.key.code == menu.close_scan;
    } else {
      // A plain key other than Esc leaves the choice empty, and RunHotKeyMenu waits again.
      choice.close = choice.by_esc = input.key.code == platform::kEsc;
    }
    return choice;
  }
  choice.by_click = true;
  for (int i = 0; i < rows; ++i) {
    if (PointerOnRowSquare(menu, i)) {
      choice.row = i;
      return choice;
    }
  }
  choice.close = PointerOnSideButton(menu.close_button_y);
  return choice;
}

int RunHotKeyMenu(const HotKeyMenu& menu) {
  for (;;) {
    const MenuChoice choice = WaitMenuChoice(menu);
    // The row is tested first, so a key that is both a row's scan and close_scan chooses the row.
    if (choice.row != kNoRow) return choice.row;
    if (choice.close) return kNoRow;
  }
}

void PressHotKeyRow(const HotKeyMenu& menu, int row) {
  DrawSquareButton(kPressed, At(AreaCentreX + menu.square_dx), At(AreaCentreY + menu.rows[row].dy));
  Delay(kPressPauseMs);
}
