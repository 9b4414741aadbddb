// Pictures of the screen as PNG files: RGB in the standard palette, without the pointer;
// and the replacing of a whole file that they are written with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

// Each gives nothing once the picture is written whole, or why it could not be
// (the system's message where there is one, such as "No space left on device").
// A file at path is replaced whole or kept as it was; a device or pipe there is
// written to as it is.
std::optional<std::string> WritePng(const std::string& path, const Framebuffer& screen);
std::optional<std::string> WriteRgbPng(const std::string& path, int width, int height,
                                       const std::vector<std::uint32_t>& rgb);
// Any other file written the same way: replaced whole or kept as it was.
std::optional<std::string> WriteFileWhole(const std::string& path, std::string_view bytes);

}  // namespace platform
