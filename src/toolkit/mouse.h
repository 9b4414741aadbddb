// SPDX-License-Identifier: MIT
// The mouse layer: a thin layer over the driver's interrupt that every screen
// uses to show, hide, read and reshape the pointer, the rectangle test that
// turns a click into a choice, and the waits for a click or a key. Without a
// mouse every pointer operation does nothing.
#pragma once

#include <cstdint>

#include "machine/keys.h"
#include "machine/mouse_driver.h"

extern Registers& MouseRegs;
extern bool& MousePresent;
extern std::int16_t &PointerX, &PointerY;
extern bool &LeftButton, &RightButton;
extern char& LastKey;

// A button that acts is drawn pressed and followed by this pause; the waits
// for a click end with it too.
constexpr unsigned kPressPauseMs = 200;

constexpr std::uint8_t kDefaultPointer = 0;
constexpr std::uint8_t kHandPointer = 1;
constexpr std::uint8_t kCrosshairPointer = 2;
constexpr std::uint8_t kArrowPointer = 3;

void MouseCall(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx);
bool DetectMouse();
void ResetMouse();
void ShowPointer();
void HidePointer();
void SetPointerPos(std::int16_t x, std::int16_t y);
void ReadMouse(std::int16_t& x, std::int16_t& y, bool& left, bool& right);
void PollMouse();
void WaitButtonRelease();
void SetPointerShape(std::uint8_t shape, std::int16_t& hot_x, std::int16_t& hot_y);
void SetPointerShape(std::uint8_t shape);  // the hot spot is not wanted
void InitMouse();
// The left button taken as up, as start-up has it.
void ForgetLeftButton();
// Reads one more key from the console into LastKey.
void TakeLastKey();
// The pointer as the program takes it moved to column x; the driver's pointer
// stays where it is.
void TakePointerColumn(std::int16_t x);
bool PointerInRect(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
// The pointer is on the side panel's text button in row y.
bool PointerOnSideButton(std::int16_t y);
void WaitForKey();
void WaitClickOrKey();

// Takes a key, waiting for one: its character, or, after a 0, the scan code of
// the extended key.
platform::KeyCode ReadKeyCode();

// How a wait for a click or a key ended: a click (the caller tests where the
// pointer is), or the key it took.
struct UserInput {
  bool click = true;
  platform::KeyCode key;

  bool IsKey(char ascii) const {
    return !click && !key.extended && key.code == static_cast<std::uint8_t>(ascii);
  }
  bool IsExtendedKey(std::uint8_t scan_code) const {
    return !click && key.extended && key.code == scan_code;
  }
};
// After a wait: the waiting key, if any, taken and left in LastKey (its last
// code); without one the wait ended on a click.
UserInput TakeInput();
// The menus' wait: WaitClickOrKey, then TakeInput.
UserInput WaitMenuInput();
// The dialogs' wait: the pointer is shown until the left button is down or a
// key waits, with no wait for the release and no pause; LastKey is blank
// before it, and the key taken.
UserInput WaitDialogInput();
