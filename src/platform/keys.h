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

// Alt+letter (either case) and Alt+digit.
std::optional<std::uint8_t> AltScanCode(char letter_or_digit);

void PushKeyCode(const KeyCode& key);

}  // namespace platform
