/*
 * Holds the table of display cards, the palette and the one machine shared by its users. A host
 * picks a card by name and passes it to ResetMachine, which replaces the whole machine,
 * framebuffer included.
 */
#include "platform/machine.h"

#include "platform/graph.h"

namespace platform {
namespace {
// VgaCard returns the first entry, so VGA must stay there. The last column is width * 3 / 4 /
// height: 480 / 350, about 1.371, for EGA.
constexpr DisplayCard kCards[] = {
    {"vga", kDriverVga, kModeVgaHi, 640, 480, true, 1.0},
    {"ega", kDriverEga, kModeEgaHi, 640, 350, true, 640.0 * 3 / 4 / 350},
    {"cga", kDriverCga, kModeCgaHi, 640, 200, false, 640.0 * 3 / 4 / 200},
    {"herc", kDriverHercMono, kModeHercMono, 720, 348, false, 720.0 * 3 / 4 / 348},
};

constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
}  // namespace

const DisplayCard& VgaCard() {
  return kCards[0];
}

const DisplayCard* CardNamed(const std::string& option) {
  for (const auto& card : kCards) {
    if (option == card.option) return &card;
  }
  return nullptr;
}

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

void ResetMachine(const DisplayCard& card, bool mouse_installed) {
  Machine& m = TheMachine();
  m = Machine{};
  m.card = card;
  m.mouse_installed = mouse_installed;
  // Text mode 3 for colour and 7 for monochrome; CGA counts as two-colour here and gets 7.
  m.bios_video_mode = card.colour ? 3 : 7;
}

std::uint32_t PaletteRgb(int colour, bool colour_card) {
  if (!colour_card) return colour != 0 ? 0xFFFFFF : 0x000000;
  return kPalette[colour & 15];
}

}  // namespace platform
