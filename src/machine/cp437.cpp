// SPDX-License-Identifier: MIT
#include "machine/cp437.h"

namespace platform {
namespace {

// Unicode code points of code page 437's bytes 0x80 to 0xFF.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

// The caller must keep at below utf8.size(), since the lead byte is read without a check; both
// loops below test this before each call.
std::optional<char32_t> DecodeUtf8(std::string_view utf8, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(utf8[at++]);
  if (lead < 0x80) return lead;
  // C0 and C1 could only start overlong forms, F5 and above only code points
  // beyond U+10FFFF.
  int extra = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
  } else {
    return std::nullopt;
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};  // by the count of extra bytes
  const char32_t least = kLeast[extra];
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. E2 82 A7
  // starts as 2, becomes 0x82, then 0x20A7.
  char32_t c = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (at >= utf8.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(utf8[at]);
    // The byte that breaks the sequence is not consumed, so the next call reads it as a lead: E2
    // 41 fails once, then yields 'A'.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
    ++at;
  }
  // An overlong form would let E0 80 80 stand for a NUL, C0 8D for Enter.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

std::optional<char> Cp437Byte(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  for (int i = 0; i < 128; ++i) {
    // The table's index is the byte less 0x80: 0x20A7 sits at index 30 and gives 0x9E.
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

// Malformed UTF-8 also gives nothing, and what was converted before it is dropped; an empty text
// gives an empty string, not nothing.
std::optional<std::string> Cp437Exact(std::string_view utf8) {
  std::string out;
  // No increment here: DecodeUtf8 moves i on by at least one byte even when it fails, which is
  // what ends the loop.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = DecodeUtf8(utf8, i);
    const auto byte = c ? Cp437Byte(*c) : std::nullopt;
    if (!byte) return std::nullopt;
    out += *byte;
  }
  return out;
}

std::string Cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = DecodeUtf8(utf8, i);
    // One '?' stands for each failed decode, not each byte: E0 80 80 is consumed whole and gives
    // one, C0 80 gives two.
    out += (c ? Cp437Byte(*c) : std::nullopt).value_or('?');
  }
  return out;
}

}  // namespace platform
