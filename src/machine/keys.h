// SPDX-License-Identifier: MIT
// What the console gives for a key: an ASCII code, or 0 followed by a scan code.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

struct KeyCode {
  bool extended = false;
  std::uint8_t code = 0;  // the character, or the scan code of an extended key
};

constexpr std::uint8_t kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75,
                       kScanRight = 77, kScanEnd = 79, kScanDown = 80, kScanPgDn = 81,
                       kScanIns = 82, kScanDel = 83, kScanF1 = 59;

// The Alt keys the menus and dialogs choose with: the scan code of the letter's
// (or digit's) key as the console gives it after the 0.
constexpr std::uint8_t kScanAltQ = 16, kScanAltE = 18, kScanAltR = 19, kScanAltY = 21,
                       kScanAltU = 22, kScanAltI = 23, kScanAltO = 24, kScanAltP = 25,
                       kScanAltA = 30, kScanAltS = 31, kScanAltD = 32, kScanAltF = 33,
                       kScanAltG = 34, kScanAltH = 35, kScanAltL = 38, kScanAltX = 45,
                       kScanAltC = 46, kScanAltV = 47, kScanAltM = 50, kScanAlt1 = 120,
                       kScanAlt2 = 121, kScanAlt3 = 122;

// The two plain keys every menu and field knows.
constexpr char kEnter = 13, kEsc = 27;

// Alt+letter (either case) and Alt+digit.
std::optional<std::uint8_t> AltScanCode(char letter_or_digit);

void PushKeyCode(const KeyCode& key);

}  // namespace platform
