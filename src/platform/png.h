// Pictures of the screen as PNG files: RGB in the standard palette, without the pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform {

bool WritePng(const std::string& path, const Framebuffer& screen);
bool WriteRgbPng(const std::string& path, int width, int height,
                 const std::vector<std::uint32_t>& rgb);

}  // namespace platform
