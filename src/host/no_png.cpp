// SPDX-License-Identifier: MIT
// Builds without libpng (the web page) write no pictures: a headless run's shot
// lines and the window's screenshot key report that they cannot.
#include "host/png.h"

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

}  // namespace platform
