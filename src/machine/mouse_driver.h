// SPDX-License-Identifier: MIT
// The mouse driver reached through interrupt 33h, emulated: functions 0 (reset),
// 1 (show), 2 (hide), 3 (read), 4 (move) and 9 (graphics pointer shape). Its
// state is what a program could see of a real driver; hosts feed it the desktop
// pointer and draw the pointer over the screen without touching the framebuffer.
#pragma once

#include <array>
#include <cstdint>

struct Registers {
  std::uint16_t AX = 0, BX = 0, CX = 0, DX = 0, ES = 0;
  // What ES:DX addresses for function 9: 16 screen-mask words, then 16 cursor-mask words.
  const std::uint16_t* Masks = nullptr;
};

void MouseInterrupt(Registers& regs);

namespace platform {

struct MouseDriverState {
  int x = 0, y = 0;
  bool left = false, right = false;
  int visibility = -1;  // the pointer shows only at 0
  int hot_x = 0, hot_y = 0;
  std::array<std::uint16_t, 32> masks{};
  // A click from a script: the button goes up once the program has read it down.
  bool release_after_read = false;
  // The buttons as the host last set them have not been read yet (function 3).
  bool buttons_unread = false;
};

// Part of the machine's state (machine/state.h).
MouseDriverState& TheMouse();
void ResetMouseDriver();  // the state at power-on (default pointer, hidden, centred)

// Host side: the desktop pointer and buttons. A host that queues its events
// holds the next change of the buttons back while buttons_unread is set.
void HostMovePointer(int x, int y);
void HostSetButtons(bool left, bool right);
void HostClick();  // left down now, up after the program has read it down

bool PointerVisible();
// The screen as shown: framebuffer colours with the pointer combined over them.
void ComposePointer(std::uint8_t* pixels, int width, int height, bool colour_card);

}  // namespace platform
