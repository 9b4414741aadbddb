// SPDX-License-Identifier: MIT
// The emulated machine that the hosts share: which display card and mouse it
// has, the framebuffer, and the BIOS byte the start-up writes. Hosts set the
// configuration before the program starts and read the framebuffer to show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Driver and mode numbers as the graphics service's detection reports them.
constexpr int kDriverDetect = 0;
constexpr int kDriverCga = 1;
constexpr int kDriverEga = 3;
constexpr int kDriverHercMono = 7;
constexpr int kDriverVga = 9;
constexpr int kModeCgaHi = 4;
constexpr int kModeEgaHi = 1;
constexpr int kModeHercMono = 0;
constexpr int kModeVgaHi = 2;

namespace platform {

struct DisplayCard {
  const char* option;  // the command-line name
  int driver;
  int mode;
  int width;
  int height;
  bool colour;
};

const DisplayCard& VgaCard();
// The card for a command-line name (vga, ega, cga, herc), or nullptr.
const DisplayCard* CardNamed(const std::string& option);

// The colours a host shows the 16 colour numbers in; the program's drawing
// knows nothing of them.
enum class Palette {
  kClassic,    // the standard 16 colours
  kProjector,  // every drawing and text stands out from its ground on a washed-out projection
  kPaper,      // a white drawing area with dark drawings, for worksheets and printing
};

// The palette for a command-line name (classic, projector, paper), or nullptr.
const Palette* PaletteNamed(const std::string& name);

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
  Palette palette = Palette::kClassic;
  Framebuffer screen;
  std::uint8_t bios_video_mode = 3;  // 0040h:0049h, the current video mode
};

// Part of the machine's state (machine/state.h).
Machine& TheMachine();
// Back to a new machine with the given card and mouse (between runs in tests).
void ResetMachine(const DisplayCard& card, bool mouse_installed);

// A colour number as 0xRRGGBB in the palette. On two-colour cards a pixel is
// lit or not: white on black, or on paper black on white.
std::uint32_t PaletteRgb(int colour, bool colour_card, Palette palette);
// The same in the machine's palette.
std::uint32_t PaletteRgb(int colour, bool colour_card);

}  // namespace platform
