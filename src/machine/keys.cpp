// SPDX-License-Identifier: MIT
#include "machine/keys.h"

#include <cctype>
#include <cstring>

#include "machine/console.h"

namespace platform {

std::optional<std::uint8_t> AltScanCode(char c) {
  // The keyboard's letter rows, each with the scan code of its first key.
  static constexpr struct {
    const char* keys;
    std::uint8_t first;
  } kRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  // The 0 key follows 9 in the digit row, so its code follows too: '9' gives 120 + 8 = 128, '0'
  // gives 129.
  if (c == '0') return std::uint8_t{129};
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& row : kRows) {
    // strchr also finds the terminating zero, so without the second test a NUL character would
    // match the first row's end and give 16 + 10 = 26. For 'E' the match is at offset 2, giving
    // 18.
    if (const char* at = std::strchr(row.keys, lower); at != nullptr && lower != '\0') {
      return static_cast<std::uint8_t>(row.first + (at - row.keys));
    }
  }
  return std::nullopt;
}

void PushKeyCode(const KeyCode& key) {
  if (key.extended) {
    PushExtendedKey(key.code);
  } else {
    PushKey(key.code);
  }
}

}  // namespace platform
