// SPDX-License-Identifier: MIT
#include "machine/machine.h"

namespace platform {
namespace {
constexpr DisplayCard kCards[] = {
    {"vga", kDriverVga, kModeVgaHi, 640, 480, true},
    {"ega", kDriverEga, kModeEgaHi, 640, 350, true},
    {"cga", kDriverCga, kModeCgaHi, 640, 200, false},
    {"herc", kDriverHercMono, kModeHercMono, 720, 348, false},
};

struct PaletteTable {
  const char* option;
  Palette palette;
  std::uint32_t rgb[16];
  std::uint32_t unlit, lit;  // two-colour cards
};

// Projector and paper keep each colour's hue and set its lightness so that what
// the program draws on a ground stands out from it by 4.5 : 1. Three pairs pin
// red and the panels' face: red charges on the drawing area, labels in colour 0
// on the face and red hot letters on the face leave red a relative luminance
// near 0.18 and the face near white (on paper, where colour 0 is white, near
// black). A square's or a button's state shows only in which of its bevel
// edges (8 and 15) is which, so each edge stands 3 : 1 from the face, as the
// parts of a control should, and from the other edge. With the face at an end
// of the scale both edges lie on the same side of it: 15 a mid grey, which
// still holds texts at 4.5 : 1 on colour 0, and 8 beyond it. The credits'
// letters in 15 on the face rest on their shadow in colour 0.
constexpr PaletteTable kPalettes[] = {
    {"classic",
     Palette::kClassic,
     {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA, 0x555555,
      0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF},
     0x000000,
     0xFFFFFF},
    // A black drawing area with light drawings; a cream panel face, the
    // upper-left edges of raised squares and buttons grey, the others near black.
    {"projector",
     Palette::kProjector,
     {0x000000, 0x5599FF, 0x33CC33, 0x00BBBB, 0xEB0000, 0xFF44FF, 0xCC8800, 0xFFFFD7, 0x333333,
      0xAACCFF, 0x66FF66, 0x66FFFF, 0xFF8888, 0xFFAAFF, 0xFFFF55, 0x8C8C8C},
     0x000000,
     0xFFFFFF},
    // A white drawing area (colour 0) with dark drawings; panels turn black
    // with white labels, texts in 15 dark grey and bevels grey and light grey.
    {"paper",
     Palette::kPaper,
     {0xFFFFFF, 0x0022BB, 0x005500, 0x005566, 0xEB0000, 0x990099, 0x884400, 0x000000, 0xC0C0C0,
      0x3366DD, 0x228822, 0x007A99, 0xCC3333, 0xCC55CC, 0x806000, 0x606060},
     0xFFFFFF,
     0x000000},
};
static_assert(kPalettes[static_cast<int>(Palette::kClassic)].palette == Palette::kClassic);
static_assert(kPalettes[static_cast<int>(Palette::kProjector)].palette == Palette::kProjector);
static_assert(kPalettes[static_cast<int>(Palette::kPaper)].palette == Palette::kPaper);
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

const Palette* PaletteNamed(const std::string& name) {
  for (const auto& table : kPalettes) {
    if (name == table.option) return &table.palette;
  }
  return nullptr;
}

void ResetMachine(const DisplayCard& card, bool mouse_installed) {
  Machine& m = TheMachine();
  m = Machine{};
  m.card = card;
  m.mouse_installed = mouse_installed;
  m.bios_video_mode = card.colour ? 3 : 7;
}

std::uint32_t PaletteRgb(int colour, bool colour_card, Palette palette) {
  const PaletteTable& table = kPalettes[static_cast<int>(palette)];
  if (!colour_card) return colour != 0 ? table.lit : table.unlit;
  return table.rgb[colour & 15];
}

std::uint32_t PaletteRgb(int colour, bool colour_card) {
  return PaletteRgb(colour, colour_card, TheMachine().palette);
}

}  // namespace platform
