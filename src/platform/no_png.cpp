// Builds without libpng (the web page) write no pictures: a headless run's shot
// lines and the window's screenshot key report that they cannot.
#include "platform/png.h"

namespace platform {

bool WriteRgbPng(const std::string&, int, int, const std::vector<std::uint32_t>&) {
  return false;
}

bool WritePng(const std::string&, const Framebuffer&) {
  return false;
}

}  // namespace platform
