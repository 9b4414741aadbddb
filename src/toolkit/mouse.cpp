// SPDX-License-Identifier: MIT
#include "toolkit/mouse.h"

#include <array>

#include "toolkit/display.h"
#include "toolkit/services.h"
#include "toolkit/state.h"

// Drives the mouse through one shared register block and keeps the last polled pointer place,
// buttons and key in TheToolkit, which these references name. MouseCall loads the registers and
// raises the interrupt; ReadMouse decodes the answer and PollMouse stores it where the rectangle
// tests look. The waits poll until a button or a key ends them, and TakeInput then tells the two
// apart. InitMouse sets MousePresent, and until then the guarded calls do nothing.
Registers& MouseRegs = TheToolkit.MouseRegs;
bool& MousePresent = TheToolkit.MousePresent;
std::int16_t& PointerX = TheToolkit.PointerX;
std::int16_t& PointerY = TheToolkit.PointerY;
bool& LeftButton = TheToolkit.LeftButton;
bool& RightButton = TheToolkit.RightButton;
char& LastKey = TheToolkit.LastKey;

namespace {

struct PointerShapeRecord {
  std::array<std::uint16_t, 32> masks;  // 16 screen-mask words, then 16 cursor-mask words
  std::int16_t hot_x, hot_y;
};

constexpr PointerShapeRecord kHand = {
    {0xF3FF, 0xE1FF, 0xC0FF, 0xC0FF, 0xC00F, 0xC003, 0x0001, 0x0000, 0x0000, 0x0000, 0x0000,
     0x0000, 0x0001, 0x8001, 0xC003, 0xE007, 0x0C00, 0x1200, 0x2D00, 0x2D00, 0x2DF0, 0x2C0C,
     0xEDB2, 0x8DB5, 0xADB5, 0xADB5, 0xAFFD, 0xBFFD, 0xBFFA, 0x5FFA, 0x2FF4, 0x17E8},
    4,
    1};

constexpr PointerShapeRecord kCrosshair = {
    {0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFFFF, 0x0381, 0xFFFF, 0xFEFF, 0xFEFF,
     0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFFFF, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
     0x0000, 0xFC7E, 0x0000, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0000},
    7,
    7};

constexpr PointerShapeRecord kArrow = {
    {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x01FF, 0x01FF,
     0x30FF, 0x70FF, 0xF87F, 0xF87F, 0xFCFF, 0xC000, 0xA000, 0x9000, 0x8800, 0x8400, 0x8200,
     0x8100, 0x8080, 0x83C0, 0x9200, 0xB200, 0xC900, 0x8900, 0x0480, 0x0480, 0x0300},
    1,
    1};

const PointerShapeRecord* ShapeRecord(std::uint8_t shape) {
  switch (shape) {
    case kHandPointer:
      return &kHand;
    case kCrosshairPointer:
      return &kCrosshair;
    case kArrowPointer:
      return &kArrow;
    default:
      return nullptr;
  }
}

}  // namespace

// The answer comes back in the same MouseRegs, so it has to be read before the next call
// overwrites it.
void MouseCall(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
  MouseRegs.AX = ax;
  MouseRegs.BX = bx;
  MouseRegs.CX = cx;
  MouseRegs.DX = dx;
  MouseInterrupt(MouseRegs);
}

bool DetectMouse() {
  MouseCall(0, 0, 0, 0);
  // Function 0 leaves the number of buttons in BX. Counts of 2 (binary 10) and 3 (binary 11) have
  // this bit set, a count of 1 has not. The call is not guarded by MousePresent because its result
  // decides that flag.
  return (MouseRegs.BX & 2) != 0;
}

void ResetMouse() {
  MouseCall(0, 0, 0, 0);
}

void ShowPointer() {
  if (MousePresent) MouseCall(1, 0, 0, 0);
}

void HidePointer() {
  if (MousePresent) MouseCall(2, 0, 0, 0);
}

void SetPointerPos(std::int16_t x, std::int16_t y) {
  if (MousePresent) {
    MouseCall(4, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  }
}

// Without a mouse the four outputs keep what they held, so a caller with fresh variables gives
// them values first.
void ReadMouse(std::int16_t& x, std::int16_t& y, bool& left, bool& right) {
  if (!MousePresent) return;
  MouseCall(3, 0, 0, 0);
  x = static_cast<std::int16_t>(MouseRegs.CX);
  y = static_cast<std::int16_t>(MouseRegs.DX);
  left = (MouseRegs.BX & 1) != 0;
  right = (MouseRegs.BX & 2) != 0;
}

void PollMouse() {
  ReadMouse(PointerX, PointerY, LeftButton, RightButton);
}

void WaitButtonRelease() {
  if (!MousePresent) return;
  // Polls at least once, so PointerX and PointerY end where the button was let go: a menu click
  // counts at the release, not at the press.
  do {
    PollMouse();
  } while (LeftButton);
}

void SetPointerShape(std::uint8_t shape, std::int16_t& hot_x, std::int16_t& hot_y) {
  if (!MousePresent) return;
  if (shape == kDefaultPointer) {
    std::int16_t x = 0, y = 0;
    bool left = false, right = false;
    // The driver's reset moves the pointer to the centre of the screen, so its place is read
    // before and set again after. The reset also hides the pointer; showing it is left to the
    // caller.
    ReadMouse(x, y, left, right);
    ResetMouse();
    SetPointerPos(x, y);
    hot_x = 0;
    hot_y = 0;
    return;
  }
  const PointerShapeRecord* record = ShapeRecord(shape);
  if (record == nullptr) return;
  // The masks are lent to the driver for this one call, and the pointer is cleared after it.
  MouseRegs.Masks = record->masks.data();
  MouseCall(9, static_cast<std::uint16_t>(record->hot_x), static_cast<std::uint16_t>(record->hot_y),
            0);
  MouseRegs.Masks = nullptr;
  hot_x = record->hot_x;
  hot_y = record->hot_y;
}

void SetPointerShape(std::uint8_t shape) {
  std::int16_t hot_x = 0, hot_y = 0;
  SetPointerShape(shape, hot_x, hot_y);
}

void InitMouse() {
  if (DetectMouse()) {
    // Set before ShowPointer and SetPointerShape, which would do nothing while it is false.
    MousePresent = true;
    ShowPointer();
    SetPointerShape(kCrosshairPointer);
  } else {
    MousePresent = false;
  }
}

void ForgetLeftButton() {
  LeftButton = false;
}

void TakeLastKey() {
  LastKey = ReadKey();
}

void TakePointerColumn(std::int16_t x) {
  PointerX = x;
}

bool PointerInRect(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  // Tests the last polled place without reading the mouse. Both edges count: with x 100 and w 20,
  // columns 100 to 120 are inside.
  return x <= PointerX && PointerX <= x + w && y <= PointerY && PointerY <= y + h;
}

bool PointerOnSideButton(std::int16_t y) {
  return PointerInRect(SidePanelColumn(), y, kTextButtonWidth, kButtonHeight);
}

void WaitForKey() {
  while (!KeyPressed()) {
  }
}

void WaitClickOrKey() {
  LastKey = ' ';
  ShowPointer();
  do {
    // Without a mouse this leaves LeftButton as it was, so the flag has to be false for the loop
    // to wait for a key.
    PollMouse();
  } while (!LeftButton && !KeyPressed());
  WaitButtonRelease();
  Delay(kPressPauseMs);
  HidePointer();
}

platform::KeyCode ReadKeyCode() {
  platform::KeyCode key;
  key.code = static_cast<std::uint8_t>(ReadKey());
  // A code of 0 announces a second one: 0 then 72 gives 72 with extended set, which keeps it apart
  // from a plain 'H', also 72.
  if (key.code == 0) {
    key.extended = true;
    key.code = static_cast<std::uint8_t>(ReadKey());
  }
  return key;
}

UserInput TakeInput() {
  UserInput input;
  // A waiting key wins over a click: if both came during the wait, the input is the key.
  if (!KeyPressed()) return input;
  input.click = false;
  input.key = ReadKeyCode();
  LastKey = static_cast<char>(input.key.code);
  return input;
}

UserInput WaitMenuInput() {
  WaitClickOrKey();
  return TakeInput();
}

UserInput WaitDialogInput() {
  ShowPointer();
  LastKey = ' ';
  if (MousePresent) {
    do {
      PollMouse();
    } while (!LeftButton && !KeyPressed());
  } else {
    WaitForKey();
  }
  HidePointer();
  return TakeInput();
}
