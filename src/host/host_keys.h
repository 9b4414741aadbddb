// SPDX-License-Identifier: MIT
// The desktop's keys as the console gives them, for every host that has a
// keyboard: each host names the key pressed (its place on the keyboard, the
// character its layout gives, the modifiers) and this decides what the program
// reads, so that a window and a web page answer a key the same way.
//
// Alt with a letter or digit gives the Alt scan code of the letter the layout
// gives there, or, on layouts without Latin letters, of the one printed on a US
// keyboard; AltGr (Ctrl+Alt, or the mode key) is not taken for Alt, since it
// types characters. The keypad moves the cursor when Num Lock is off.
#pragma once

#include <cstdint>

namespace platform {

// The keys that are not text, by their place on the keyboard.
enum class PhysicalKey : std::uint8_t {
  kOther,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kTab,
  kEnter,
  kKeypadEnter,
  kEscape,
  kBackspace,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kKeypad0,
  kKeypad1,
  kKeypad2,
  kKeypad3,
  kKeypad4,
  kKeypad5,
  kKeypad6,
  kKeypad7,
  kKeypad8,
  kKeypad9,
  kKeypadPeriod,
};

struct HostKeyEvent {
  PhysicalKey key = PhysicalKey::kOther;
  // The letter or digit the layout gives for the key (a-z, 0-9), or 0.
  char layout_char = 0;
  // The letter or digit printed at the key's place on a US keyboard, or 0.
  char us_char = 0;
  bool shift = false, ctrl = false, alt = false;
  bool mode = false;  // AltGr as its own modifier, where the desktop has it
  bool num_lock = false;
};

enum class KeyAction {
  kNone,             // not the program's: the desktop may act on it
  kPushed,           // the program reads it
  kFullscreen,       // Alt+Enter: the host toggles full screen
  kScreenshot,       // F12: the host saves a picture, where it can
  kSaveArrangement,  // F2: the host saves the arrangement on the screen
  kToggleVectors,    // F3: the host shows or hides the field's arrows
  kToggleProbes,     // F4: the host shows or hides the probes
};

struct KeyDecision {
  KeyAction action = KeyAction::kNone;
  // The key was an Alt combination: a character the desktop sends after it is not typed text.
  bool drop_text = false;
};

// Alt held for the program's hot keys (not AltGr).
bool AltHeld(const HostKeyEvent& key);

// Pushes the console's codes for a key going down and says what else the host must do.
KeyDecision TranslateKeyDown(const HostKeyEvent& key);

// Typed text (UTF-8) into the keyboard buffer in code page 437; characters the
// code page lacks and control characters are left out. Returns whether
// anything was pushed.
bool PushTypedText(const char* utf8);

// The pieces of TranslateKeyDown: the scan code of a key that reads as 0 and a
// scan code (or 0), and the ASCII code of a control key (or 0).
std::uint8_t ExtendedScanCode(const HostKeyEvent& key);
std::uint8_t ControlKeyCode(PhysicalKey key);

}  // namespace platform
