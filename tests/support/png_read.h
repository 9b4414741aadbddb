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

// The picture in an 8-bit RGB PNG file, read to its end chunk; nothing when the
// file is missing, truncated, damaged or of another kind.
std::optional<RgbPicture> ReadRgbPng(const std::string& path);

}  // namespace testing_support
