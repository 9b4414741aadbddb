// SPDX-License-Identifier: MIT
// Reads a PNG file back with libpng, to tell a whole picture from a damaged one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row

  bool operator==(const RgbPicture&) const = default;
};

// The picture in an 8-bit RGB or a palette PNG file, as RGB, read to its end
// chunk; nothing when the file is missing, truncated, damaged or of another kind.
std::optional<RgbPicture> ReadRgbPng(const std::string& path);

struct PngLayout {
  int colour_type = -1;  // PNG_COLOR_TYPE_*
  int bit_depth = 0;
  int palette_entries = 0;  // PLTE's, 0 without one
};

// How a whole PNG file stores its picture; nothing as for ReadRgbPng.
std::optional<PngLayout> ReadPngLayout(const std::string& path);

}  // namespace testing_support
