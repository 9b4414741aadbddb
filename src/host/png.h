// SPDX-License-Identifier: MIT
// Pictures as PNG files: the screen in the palette in force, without the
// pointer, and RGB pictures of any kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace platform {

// Each gives nothing once the picture is written whole, or why it could not be
// (the system's message where there is one, such as "No space left on device").
// The file is written as WriteWholeFile (whole_file.h) writes it.
//
// The screen is written as its colour numbers, with the machine's palette in
// force as the picture's: 16 colours at 4 bits a pixel, or on two-colour cards
// unlit and lit at 1 bit.
std::optional<std::string> WritePng(const std::string& path, const Framebuffer& screen);
std::optional<std::string> WriteRgbPng(const std::string& path, int width, int height,
                                       const std::vector<std::uint32_t>& rgb);

}  // namespace platform
