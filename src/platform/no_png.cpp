// Builds without libpng (the web page) write no pictures: a headless run's shot
// lines and the window's screenshot key report that they cannot, and no other
// files either (the page offers its files to the browser).
#include "platform/png.h"

namespace platform {
namespace {

constexpr const char* kNoWriter = "this build writes no pictures";

}  // namespace

std::optional<std::string> WriteRgbPng(const std::string&, int, int,
                                       const std::vector<std::uint32_t>&) {
  return kNoWriter;
}

std::optional<std::string> WritePng(const std::string&, const Framebuffer&) {
  return kNoWriter;
}

std::optional<std::string> WriteFileWhole(const std::string&, std::string_view) {
  return "this build writes no files";
}

}  // namespace platform
