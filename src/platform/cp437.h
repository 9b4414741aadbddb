// Texts are kept as code page 437 bytes, one byte a character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to code page 437; characters the code page lacks become '?'.
std::string Cp437(std::string_view utf8);
// The same, but nothing when a character has no place in the code page.
std::optional<std::string> Cp437Exact(std::string_view utf8);

}  // namespace platform
