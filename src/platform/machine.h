// The emulated machine that the hosts share: which display card and mouse it
// has, the framebuffer, and the BIOS byte the start-up writes. Hosts set the
// configuration before the program starts and read the framebuffer to show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DisplayCard {
  const char* option;  // the command-line name
  int driver;
  int mode;
  int width;
  int height;
  bool colour;
  // Height of one pixel relative to its width when the screen fills a 4:3 monitor.
  double pixel_aspect;
};

const DisplayCard& VgaCard();
// The card for a command-line name (vga, ega, cga, herc), or nullptr.
const DisplayCard* CardNamed(const std::string& option);

struct Framebuffer {
  int width = 0;
  int height = 0;
  bool colour = true;
  std::vector<std::uint8_t> pixels;  // colour indices, 0 or 1 on two-colour cards
  // Counts drawing calls, so a host can tell a busy program from a waiting one.
  std::uint64_t writes = 0;
};

struct Machine {
  DisplayCard card = VgaCard();
  bool mouse_installed = true;
  // Set by a host that cannot show the screen: the driver then refuses to register.
  std::string display_failure;
  Framebuffer screen;
  std::uint8_t bios_video_mode = 3;  // 0040h:0049h, the current video mode
};

Machine& TheMachine();
// Back to a new machine with the given card and mouse (between runs in tests).
void ResetMachine(const DisplayCard& card, bool mouse_installed);

// The standard 16-colour palette as 0xRRGGBB; on two-colour cards any lit pixel is white.
std::uint32_t PaletteRgb(int colour, bool colour_card);

}  // namespace platform
