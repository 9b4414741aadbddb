// SPDX-License-Identifier: MIT
#include "machine/mouse_driver.h"

#include <algorithm>

#include "machine/host.h"
#include "machine/machine.h"

namespace platform {
namespace {

// Our default pointer: a plain arrow, tip at the hot spot (0, 0).
constexpr std::array<std::uint16_t, 32> kDefaultPointer = {
    // screen mask
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF,
    0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    // cursor mask
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
    0x0600, 0x0300, 0x0300, 0x0000};

// Stays at 0 while the screen has no width, so the clamp in HostMovePointer never gets an upper
// bound below its lower one.
int MaxPointerX() {
  return std::max(0, TheMachine().screen.width - 1);
}
int MaxPointerY() {
  return std::max(0, TheMachine().screen.height - 1);
}

// Leaves the buttons and the click flags as they are; ResetMouseDriver clears those before calling
// this.
void ResetPointer() {
  MouseDriverState& mouse = TheMouse();
  mouse.visibility = -1;
  mouse.masks = kDefaultPointer;
  mouse.hot_x = 0;
  mouse.hot_y = 0;
  mouse.x = (MaxPointerX() + 1) / 2;
  mouse.y = (MaxPointerY() + 1) / 2;
}

}  // namespace

void ResetMouseDriver() {
  TheMouse() = MouseDriverState{};
  ResetPointer();
}

void HostMovePointer(int x, int y) {
  MouseDriverState& mouse = TheMouse();
  mouse.x = std::clamp(x, 0, MaxPointerX());
  mouse.y = std::clamp(y, 0, MaxPointerY());
}

void HostSetButtons(bool left, bool right) {
  MouseDriverState& mouse = TheMouse();
  mouse.left = left;
  mouse.right = right;
  // Buttons set by the host replace a pending HostClick; otherwise the next read would let up a
  // button still held.
  mouse.release_after_read = false;
  // Without a driver nothing reads the buttons, so nothing may wait for a read.
  mouse.buttons_unread = TheMachine().mouse_installed;
}

void HostClick() {
  // Without a driver nothing reads the button, so nothing would let it up again.
  if (!TheMachine().mouse_installed) return;
  MouseDriverState& mouse = TheMouse();
  mouse.left = true;
  mouse.release_after_read = true;
}

bool PointerVisible() {
  MouseDriverState& mouse = TheMouse();
  return TheMachine().mouse_installed && mouse.visibility == 0;
}

// Changes pixels in place, row by row with width bytes each; parts of the 16 by 16 shape beyond an
// edge are skipped.
void ComposePointer(std::uint8_t* pixels, int width, int height, bool colour_card) {
  MouseDriverState& mouse = TheMouse();
  if (!PointerVisible()) return;
  const std::uint8_t lit = colour_card ? 15 : 1;
  for (int row = 0; row < 16; ++row) {
    const int y = mouse.y - mouse.hot_y + row;
    if (y < 0 || y >= height) continue;
    for (int col = 0; col < 16; ++col) {
      const int x = mouse.x - mouse.hot_x + col;
      if (x < 0 || x >= width) continue;
      const std::uint16_t bit = 0x8000U >> col;
      std::uint8_t& p = pixels[y * width + x];
      // The top bit is the leftmost pixel. Screen bit 0 blackens and cursor bit 1 then inverts, so
      // the order matters: 0/0 gives black, 0/1 lit, 1/0 leaves the pixel and 1/1 inverts it,
      // turning colour 1 into 14 on a colour card.
      if ((mouse.masks[row] & bit) == 0) p = 0;
      if ((mouse.masks[16 + row] & bit) != 0) p ^= lit;
    }
  }
}

}  // namespace platform

void MouseInterrupt(Registers& regs) {
  platform::MouseDriverState& mouse = platform::TheMouse();
  if (!platform::TheMachine().mouse_installed) return;  // no driver: the call does nothing
  switch (regs.AX) {
    case 0:
      platform::ResetPointer();
      regs.AX = 0xFFFF;
      regs.BX = 2;
      // The reset centres the pointer: the desktop's follows, as after function 4.
      platform::CurrentHost().PointerMovedByProgram(mouse.x, mouse.y);
      break;
    case 1:
      // Hides add up but shows stop at 0: after two hides from 0 the count is -2, and two shows
      // are needed before the pointer appears.
      if (mouse.visibility < 0) ++mouse.visibility;
      break;
    case 2:
      --mouse.visibility;
      break;
    case 3:
      // Polling comes first so that moves and buttons the host delivers now are already in this
      // read.
      platform::CurrentHost().Poll(false);
      regs.CX = static_cast<std::uint16_t>(mouse.x);
      regs.DX = static_cast<std::uint16_t>(mouse.y);
      regs.BX = static_cast<std::uint16_t>((mouse.left ? 1 : 0) | (mouse.right ? 2 : 0));
      mouse.buttons_unread = false;
      // BX already reports the button down, so a scripted click is seen exactly once and the next
      // read finds it up.
      if (mouse.release_after_read && mouse.left) {
        mouse.left = false;
        mouse.release_after_read = false;
      }
      break;
    case 4:
      // The registers hold signed coordinates: 0xFFFF is -1 and clamps to 0, where unsigned it
      // would land on the far edge.
      platform::HostMovePointer(static_cast<std::int16_t>(regs.CX),
                                static_cast<std::int16_t>(regs.DX));
      platform::CurrentHost().PointerMovedByProgram(mouse.x, mouse.y);
      break;
    case 9:
      mouse.hot_x = static_cast<std::int16_t>(regs.BX);
      mouse.hot_y = static_cast<std::int16_t>(regs.CX);
      // Without masks only the hot spot changes and the earlier shape stays.
      if (regs.Masks != nullptr) std::copy(regs.Masks, regs.Masks + 32, mouse.masks.begin());
      break;
    default:
      break;
  }
}
