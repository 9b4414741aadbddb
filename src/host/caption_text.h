// SPDX-License-Identifier: MIT
// A lesson's caption, or a note of the window's (a screenshot written), drawn
// by the host on the output itself at the display's resolution, outside the
// emulated screen: large enough to read from the back of a room (the letters,
// from the top of a capital to the foot of a descender, a 25th of the
// display's height), white on black, wrapped. It goes in the margin below the
// picture, or left of it, where one is wide enough (the left one holding a
// dozen letters a line), and otherwise in a band over the bottom of the
// drawing area and the left margin's foot, never over the side panel.
//
// The letters are the program's own stroked font, drawn as round-ended strokes
// of about a grid unit's thickness with smoothed edges, so that they are crisp
// at any size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CaptionRect {
  int x = 0, y = 0, width = 0, height = 0;
};

enum class CaptionPlace { kNone, kLeftMargin, kBottomMargin, kBand, kRightMargin };

struct CaptionLayout {
  CaptionPlace place = CaptionPlace::kNone;
  CaptionRect box;  // the caption's black ground, in output pixels
  double unit = 0;  // output pixels a grid unit of the font spans
  int letter_height = 0, line_pitch = 0, padding = 0;
  bool centred = true;  // each line centred in the box, or from its left padding
  // The wrapped lines, each a glyph a character: the code page's byte, and an
  // accent the code page lacks drawn over it (0 for none).
  struct Glyph {
    unsigned char code;
    char accent;
  };
  std::vector<std::vector<Glyph>> lines;
};

// The smallest share of the display's height a caption's letters take.
inline constexpr int kCaptionHeightShare = 25;

// Lays out the UTF-8 text for an output of output_w x output_h pixels, the
// picture at picture, whose right panel_share (of its width) is the side
// panel, on a display display_h pixels high. Empty text: no caption.
CaptionLayout LayOutCaption(std::string_view utf8, int output_w, int output_h,
                            const CaptionRect& picture, double panel_share, int display_h);

// The probes' values beside the picture: the lines (each cut where it has two
// blanks, a value a line) in the margin right of the picture, centred across
// it, from its top, white on black, left aligned, the letters between a 40th
// and a 50th of the display's height (the largest that fits), clear of the
// caption's box (nullptr: none). place is kNone where that margin cannot hold them, and the
// host draws them over the picture instead.
CaptionLayout LayOutBesidePanel(const std::vector<std::string>& lines, int output_w, int output_h,
                                const CaptionRect& picture, int display_h,
                                const CaptionRect* caption);

// The largest and smallest shares of the display's height the panel's letters
// take: at a 50th they are still read from a few metres, as the side panel's
// own texts are.
inline constexpr int kBesidePanelLargestShare = 40;
inline constexpr int kBesidePanelSmallestShare = 50;

// The caption's letters as coverage, 0 (ground) to 255 (letter), box.width x
// box.height, row after row.
std::vector<std::uint8_t> RenderCaption(const CaptionLayout& layout);

}  // namespace platform
