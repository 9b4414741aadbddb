// Writing a file whole or not at all, for pictures and anything else the
// program saves.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Writes bytes to a new file beside path and renames it over path once every
// byte and the close have succeeded, so a file at path is replaced whole or
// kept as it was; through a symbolic link the file it names is replaced; a
// device or pipe at path is written to as it is. Gives nothing on success, or
// why it failed in the system's words (such as "No space left on device").
std::optional<std::string> WriteWholeFile(const std::string& path,
                                          std::span<const std::uint8_t> bytes);

}  // namespace platform
