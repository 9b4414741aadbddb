// SPDX-License-Identifier: MIT
// Texts are kept as code page 437 bytes, one byte a character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The character at utf8[at], moving at past it; nothing, with at moved on by
// at least one byte, where the bytes are not UTF-8: a stray continuation byte,
// a sequence cut short, an overlong form, a surrogate, beyond U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view utf8, std::size_t& at);
// The code page's byte for a character, if it has one.
std::optional<char> Cp437Byte(char32_t c);

// UTF-8 to code page 437; characters the code page lacks become '?'.
std::string Cp437(std::string_view utf8);
// The same, but nothing when a character has no place in the code page.
std::optional<std::string> Cp437Exact(std::string_view utf8);

}  // namespace platform
