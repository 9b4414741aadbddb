// SPDX-License-Identifier: MIT
// A file's text as the program's messages print it: control characters
// written out, so that a script or an arrangement cannot work the terminal
// (change its title or colours), and long texts cut to an excerpt, so that a
// message stays a readable line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The longest excerpt of a word a message quotes, and of a file's name.
inline constexpr std::size_t kExcerptCharacters = 60;
inline constexpr std::size_t kNameCharacters = 4096;

// text with each control character (C0, DEL and, in UTF-8, C1) written \xHH,
// cut after most characters with "..." where it is longer.
std::string Printable(std::string_view text, std::size_t most = kNameCharacters);

// A word of a file in quotes, as Printable writes it, at most kExcerptCharacters long.
std::string QuotedExcerpt(std::string_view word);

}  // namespace platform
