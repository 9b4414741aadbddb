// Writing any bytes whole: what png_test.cpp checks of pictures (whole or not
// at all, modes, links, devices, failures) holds for them, and they arrive as
// given, none among them.
#include "files/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WholeFile, BytesArriveAsGivenAndNoneReplaceSome) {
  const fs::path dir = fs::temp_directory_path() / ("fieldlab-whole-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::vector<std::uint8_t> bytes = {0, 1, 0xFF, '\n', '\r', 0, 0x80};
  EXPECT_EQ(platform::WriteWholeFile((dir / "f").string(), bytes), std::nullopt);
  EXPECT_EQ(Slurp(dir / "f"), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(platform::WriteWholeFile((dir / "f").string(), {}), std::nullopt);
  EXPECT_TRUE(fs::exists(dir / "f"));
  EXPECT_EQ(fs::file_size(dir / "f"), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

}  // namespace
