// SPDX-License-Identifier: MIT
#include "host/host_keys.h"

#include "machine/console.h"
#include "machine/cp437.h"
#include "machine/keys.h"

namespace platform {
namespace {
// Turns a key going down into codes in the program's keyboard buffer or an action handed back to
// the host. TranslateKeyDown tries the host's own keys first, then Alt combinations, extended keys
// and control keys, and stops at the first that matches. Ordinary characters match none of these
// and come separately through PushTypedText. Nothing is remembered from one key to the next.
constexpr std::uint8_t kScanShiftTab = 15;
}  // namespace

bool AltHeld(const HostKeyEvent& key) {
  // AltGr arrives as the mode key, or as Ctrl+Alt on some systems: it types characters.
  return key.alt && !key.ctrl && !key.mode;
}

std::uint8_t ExtendedScanCode(const HostKeyEvent& key) {
  switch (key.key) {
    case PhysicalKey::kUp:
      return kScanUp;
    case PhysicalKey::kDown:
      return kScanDown;
    case PhysicalKey::kLeft:
      return kScanLeft;
    case PhysicalKey::kRight:
      return kScanRight;
    case PhysicalKey::kHome:
      return kScanHome;
    case PhysicalKey::kEnd:
      return kScanEnd;
    case PhysicalKey::kPageUp:
      return kScanPgUp;
    case PhysicalKey::kPageDown:
      return kScanPgDn;
    case PhysicalKey::kInsert:
      return kScanIns;
    case PhysicalKey::kDelete:
      return kScanDel;
    case PhysicalKey::kTab:
      // Plain Tab gives 0 here, so that TranslateKeyDown goes on to ControlKeyCode, which gives 9.
      return key.shift ? kScanShiftTab : 0;
    default:
      break;
  }
  // Counts on kF1 to kF10 standing in a row in PhysicalKey: kF5 is 4 past kF1 and gives kScanF1 +
  // 4. F11 and F12 fall outside and give 0.
  const auto k = static_cast<int>(key.key);
  if (k >= static_cast<int>(PhysicalKey::kF1) && k <= static_cast<int>(PhysicalKey::kF10)) {
    return static_cast<std::uint8_t>(kScanF1 + (k - static_cast<int>(PhysicalKey::kF1)));
  }
  // The keypad moves the cursor when Num Lock is off; with it on, its digits come as text.
  if (!key.num_lock) {
    switch (key.key) {
      case PhysicalKey::kKeypad8:
        return kScanUp;
      case PhysicalKey::kKeypad2:
        return kScanDown;
      case PhysicalKey::kKeypad4:
        return kScanLeft;
      case PhysicalKey::kKeypad6:
        return kScanRight;
      case PhysicalKey::kKeypad7:
        return kScanHome;
      case PhysicalKey::kKeypad1:
        return kScanEnd;
      case PhysicalKey::kKeypad9:
        return kScanPgUp;
      case PhysicalKey::kKeypad3:
        return kScanPgDn;
      case PhysicalKey::kKeypad0:
        return kScanIns;
      case PhysicalKey::kKeypadPeriod:
        return kScanDel;
      default:
        break;
    }
  }
  return 0;
}

std::uint8_t ControlKeyCode(PhysicalKey key) {
  switch (key) {
    case PhysicalKey::kEnter:
    case PhysicalKey::kKeypadEnter:
      return kEnter;
    case PhysicalKey::kEscape:
      return kEsc;
    case PhysicalKey::kBackspace:
      return 8;
    case PhysicalKey::kTab:
      return 9;
    default:
      return 0;
  }
}

KeyDecision TranslateKeyDown(const HostKeyEvent& key) {
  const bool enter = key.key == PhysicalKey::kEnter || key.key == PhysicalKey::kKeypadEnter;
  // Must come before ControlKeyCode, which would push an Enter. It tests alt itself, not AltHeld,
  // so Ctrl+Alt+Enter counts too.
  if (enter && key.alt) return {KeyAction::kFullscreen, true};
  if (key.key == PhysicalKey::kF12) return {KeyAction::kScreenshot, false};
  if (key.key == PhysicalKey::kF2) return {KeyAction::kSaveArrangement, false};
  if (key.key == PhysicalKey::kF3) return {KeyAction::kToggleVectors, false};
  if (key.key == PhysicalKey::kF4) return {KeyAction::kToggleProbes, false};
  if (AltHeld(key)) {
    // With neither character known, as for an arrow key, Alt is ignored and the key goes on to the
    // tests below.
    if (const char c = key.layout_char != 0 ? key.layout_char : key.us_char; c != 0) {
      // Alt with a letter that has no Alt code still types nothing.
      if (const auto scan = AltScanCode(c)) {
        PushExtendedKey(*scan);
        return {KeyAction::kPushed, true};
      }
      return {KeyAction::kNone, true};
    }
  }
  if (const std::uint8_t scan = ExtendedScanCode(key); scan != 0) {
    PushExtendedKey(scan);
    return {KeyAction::kPushed, false};
  }
  if (const std::uint8_t ascii = ControlKeyCode(key.key); ascii != 0) {
    PushKey(ascii);
    return {KeyAction::kPushed, false};
  }
  // No action and drop_text false: the text the desktop sends for this key is still wanted.
  return {};
}

bool PushTypedText(const char* utf8) {
  const auto text = Cp437Exact(utf8);
  if (!text) return false;  // no such character in the code page
  bool pushed = false;
  for (const char c : *text) {
    // Char may be signed: é is 130 in code page 437 and would read as -126, and so be dropped as a
    // control character, without the cast.
    if (static_cast<unsigned char>(c) >= 32) {
      PushKey(static_cast<std::uint8_t>(c));
      pushed = true;
    }
  }
  return pushed;
}

}  // namespace platform
