// SPDX-License-Identifier: MIT
#include "host/caption_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "machine/cp437.h"
#include "machine/font.h"

namespace platform {
namespace {

using Glyph = CaptionLayout::Glyph;
using Line = std::vector<Glyph>;

// The font's grid: capitals on rows 0 to 8, descenders to row 9, and accents
// over capitals (which the code page lacks) drawn on rows -3 to -1.
constexpr double kRowsAbove = 3.5;
constexpr double kLetterRows = 9;  // from the top of a capital to the foot of a descender
constexpr double kLineRows = 14;
constexpr double kPaddingRows = 2;
constexpr double kStroke = 0.9;  // a stroke's thickness, in grid units
// A margin is wide enough for a caption when it holds this many average
// letters a line: a narrower one wraps a sentence a word or two a line, down
// most of the screen's height, which a class cannot follow.
constexpr int kFewestLetters = 12;
constexpr int kAverageAdvance = 6;

// The accents drawn over a letter of the code page, as segments on the grid.
struct Segment {
  int x1, y1, x2, y2;
};
std::vector<Segment> AccentSegments(char accent) {
  switch (accent) {
    case '~':  // over a small letter, as the font's ñ has it
      return {{1, 2, 2, 1}, {2, 1, 3, 2}, {3, 2, 4, 1}};
    case 'T':  // a tilde over a capital
      return {{1, -2, 2, -3}, {2, -3, 3, -2}, {3, -2, 4, -3}};
    case '/':
      return {{2, -1, 3, -3}};
    case '`':
      return {{1, -3, 2, -1}};
    case '^':
      return {{1, -1, 2, -3}, {2, -3, 3, -1}};
    default:
      return {};
  }
}

// The glyphs of a character: its code page byte, a letter of it with an accent
// drawn over, or a stand-in.
void AppendGlyphs(char32_t c, Line& out) {
  if (const auto byte = Cp437Byte(c)) {
    out.push_back({static_cast<unsigned char>(*byte), 0});
    return;
  }
  struct Accented {
    char32_t c;
    char base, accent;
  };
  static constexpr Accented kAccented[] = {
      {U'ã', 'a', '~'}, {U'õ', 'o', '~'}, {U'Ã', 'A', 'T'}, {U'Õ', 'O', 'T'}, {U'Á', 'A', '/'},
      {U'Í', 'I', '/'}, {U'Ó', 'O', '/'}, {U'Ú', 'U', '/'}, {U'Â', 'A', '^'}, {U'Ê', 'E', '^'},
      {U'Ô', 'O', '^'}, {U'À', 'A', '`'}, {U'—', '-', 0},   {U'–', '-', 0},   {U'“', '"', 0},
      {U'”', '"', 0},   {U'‘', '\'', 0},  {U'’', '\'', 0},
  };
  for (const Accented& a : kAccented) {
    if (a.c == c) {
      out.push_back({static_cast<unsigned char>(a.base), a.accent});
      return;
    }
  }
  if (c == U'…') {
    out.insert(out.end(), 3, Glyph{'.', 0});
    return;
  }
  out.push_back({'?', 0});
}

Line GlyphsOf(std::string_view utf8) {
  Line glyphs;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto c = DecodeUtf8(utf8, at);
    AppendGlyphs(c ? *c : U'?', glyphs);
  }
  return glyphs;
}

int Units(const Line& line) {
  int units = 0;
  for (const Glyph& g : line) units += GlyphAdvance(g.code);
  return units;
}

// Wrapped at blanks to lines of at most width_units; a word longer than a line
// is cut where it reaches the end (and cut is set).
std::vector<Line> Wrap(const Line& text, int width_units, bool& cut) {
  cut = false;
  std::vector<Line> lines;
  Line line, word;
  int line_units = 0;
  const int blank = GlyphAdvance(' ');
  auto end_word = [&] {
    if (word.empty()) return;
    const int units = Units(word);
    if (!line.empty() && line_units + blank + units > width_units) {
      lines.push_back(std::move(line));
      line.clear();
      line_units = 0;
    }
    if (!line.empty()) {
      line.push_back({' ', 0});
      line_units += blank;
    }
    for (const Glyph& g : word) {
      const int advance = GlyphAdvance(g.code);
      if (!line.empty() && line_units + advance > width_units) {
        cut = true;
        lines.push_back(std::move(line));
        line.clear();
        line_units = 0;
      }
      line.push_back(g);
      line_units += advance;
    }
    word.clear();
  };
  for (const Glyph& g : text) {
    if (g.code == ' ' && g.accent == 0) {
      end_word();
    } else {
      word.push_back(g);
    }
  }
  end_word();
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

struct Canvas {
  std::vector<std::uint8_t>& coverage;
  int width, height;
  double radius;
};

// A round-ended stroke from (x1, y1) to (x2, y2), its edge smoothed over a pixel.
void Stroke(Canvas& c, double x1, double y1, double x2, double y2) {
  const double reach = c.radius + 1;
  const int left = std::max(0, static_cast<int>(std::floor(std::min(x1, x2) - reach)));
  const int right = std::min(c.width - 1, static_cast<int>(std::ceil(std::max(x1, x2) + reach)));
  const int top = std::max(0, static_cast<int>(std::floor(std::min(y1, y2) - reach)));
  const int bottom = std::min(c.height - 1, static_cast<int>(std::ceil(std::max(y1, y2) + reach)));
  const double dx = x2 - x1, dy = y2 - y1;
  const double length2 = dx * dx + dy * dy;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const double px = x + 0.5 - x1, py = y + 0.5 - y1;
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
      const double d = std::hypot(px - t * dx, py - t * dy);
      const double cover = std::clamp(c.radius + 0.5 - d, 0.0, 1.0);
      auto& pixel = c.coverage[static_cast<std::size_t>(y) * c.width + x];
      pixel = std::max(pixel, static_cast<std::uint8_t>(std::lround(cover * 255)));
    }
  }
}

struct Pen {
  Canvas* canvas;
  double x, y, unit;  // the glyph's grid origin, in pixels
};

void SegmentOnGrid(void* context, int x1, int y1, int x2, int y2) {
  const Pen& p = *static_cast<Pen*>(context);
  Stroke(*p.canvas, p.x + x1 * p.unit, p.y + y1 * p.unit, p.x + x2 * p.unit, p.y + y2 * p.unit);
}

}  // namespace

CaptionLayout LayOutCaption(std::string_view utf8, int output_w, int output_h,
                            const CaptionRect& picture, double panel_share, int display_h) {
  CaptionLayout layout;
  const Line text = GlyphsOf(utf8);
  if (text.empty() || output_w <= 0 || output_h <= 0) return layout;
  layout.letter_height = std::max(10, (display_h + kCaptionHeightShare - 1) / kCaptionHeightShare);
  const double unit = layout.letter_height / kLetterRows;
  layout.unit = unit;
  layout.line_pitch = static_cast<int>(std::lround(kLineRows * unit));
  layout.padding = static_cast<int>(std::lround(kPaddingRows * unit));
  // The sides keep half the padding: a margin's width goes to the letters.
  bool cut = false;
  const auto lines_in = [&](int width) {
    return Wrap(text, std::max(1, static_cast<int>((width - layout.padding) / unit)), cut);
  };
  const auto height_of = [&](std::size_t lines) {
    return static_cast<int>(lines) * layout.line_pitch + 2 * layout.padding;
  };
  const int fewest =
      static_cast<int>(std::ceil(kFewestLetters * kAverageAdvance * unit)) + layout.padding;

  // Below the picture, across the whole output.
  const int below = output_h - (picture.y + picture.height);
  if (below >= height_of(1)) {
    auto lines = lines_in(output_w);
    if (height_of(lines.size()) <= below) {
      layout.place = CaptionPlace::kBottomMargin;
      layout.box = {0, picture.y + picture.height, output_w, height_of(lines.size())};
      layout.lines = std::move(lines);
      return layout;
    }
  }
  // Left of the picture, beside the drawing area, ending level with its foot.
  if (picture.x >= fewest) {
    auto lines = lines_in(picture.x);
    const int height = height_of(lines.size());
    // A word cut in two reads badly: too narrow a margin for this caption.
    if (height <= output_h && !cut) {
      layout.place = CaptionPlace::kLeftMargin;
      const int y = std::max(0, picture.y + picture.height - height);
      layout.box = {0, y, picture.x, height};
      layout.lines = std::move(lines);
      return layout;
    }
  }
  // Over the bottom of the drawing area, at most half its height, and under
  // the foot of the left margin: the wider the band, the fewer lines it lays
  // over the picture.
  const int width = picture.x + static_cast<int>(std::lround(picture.width * (1 - panel_share)));
  auto lines = lines_in(width);
  const std::size_t fit =
      std::max<std::size_t>(1, (picture.height / 2 - 2 * layout.padding) /
                                   static_cast<std::size_t>(std::max(1, layout.line_pitch)));
  // The end of a long caption is what is being said now: it is the part kept.
  if (lines.size() > fit) lines.erase(lines.begin(), lines.end() - static_cast<long>(fit));
  const int height = height_of(lines.size());
  layout.place = CaptionPlace::kBand;
  layout.box = {0, picture.y + picture.height - height, width, height};
  layout.lines = std::move(lines);
  return layout;
}

namespace {

bool Overlap(const CaptionRect& a, const CaptionRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The panel's lines, a value a line: each cut where it holds two blanks.
std::vector<Line> PanelLines(const std::vector<std::string>& lines) {
  std::vector<Line> out;
  for (const std::string& line : lines) {
    for (std::size_t from = 0; from <= line.size();) {
      std::size_t to = line.find("  ", from);
      if (to == std::string::npos) to = line.size();
      if (to > from) out.push_back(GlyphsOf(std::string_view(line).substr(from, to - from)));
      from = to + 2;
    }
  }
  return out;
}

}  // namespace

CaptionLayout LayOutBesidePanel(const std::vector<std::string>& lines, int output_w, int output_h,
                                const CaptionRect& picture, int display_h,
                                const CaptionRect* caption) {
  CaptionLayout layout;
  const std::vector<Line> text = PanelLines(lines);
  const int left = picture.x + picture.width, margin = output_w - left;
  if (text.empty() || margin <= 0 || output_h <= 0 || display_h <= 0) return layout;
  int widest = 0;
  for (const Line& line : text) widest = std::max(widest, Units(line));
  const int largest = std::max(10, display_h / kBesidePanelLargestShare);
  const int smallest =
      std::max(10, (display_h + kBesidePanelSmallestShare - 1) / kBesidePanelSmallestShare);
  for (int letters = largest; letters >= smallest; --letters) {
    const double unit = letters / kLetterRows;
    const int padding = static_cast<int>(std::lround(kPaddingRows * unit));
    const int width = static_cast<int>(std::ceil(widest * unit)) + 2 * padding;
    const int height =
        static_cast<int>(text.size()) * static_cast<int>(std::lround(kLineRows * unit)) +
        2 * padding;
    // Centred in the margin, off the side panel's edge and the output's.
    const CaptionRect box{left + (margin - width) / 2, std::max(0, picture.y), width, height};
    if (width > margin || box.y + height > output_h) continue;
    if (caption != nullptr && Overlap(box, *caption)) continue;
    layout.place = CaptionPlace::kRightMargin;
    layout.box = box;
    layout.unit = unit;
    layout.letter_height = letters;
    layout.line_pitch = static_cast<int>(std::lround(kLineRows * unit));
    layout.padding = padding;
    layout.centred = false;
    layout.lines = text;
    return layout;
  }
  return layout;
}

std::vector<std::uint8_t> RenderCaption(const CaptionLayout& layout) {
  const int w = layout.box.width, h = layout.box.height;
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(std::max(0, w) * std::max(0, h)), 0);
  if (layout.place == CaptionPlace::kNone || w <= 0 || h <= 0) return coverage;
  Canvas canvas{coverage, w, h, kStroke * layout.unit / 2};
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const Line& line = layout.lines[i];
    const double x = layout.centred ? (w - Units(line) * layout.unit) / 2 : layout.padding;
    Pen pen{&canvas, x,
            layout.padding + static_cast<double>(i) * layout.line_pitch + kRowsAbove * layout.unit,
            layout.unit};
    for (const Glyph& g : line) {
      ForEachGlyphSegment(g.code, &SegmentOnGrid, &pen);
      for (const Segment& s : AccentSegments(g.accent)) SegmentOnGrid(&pen, s.x1, s.y1, s.x2, s.y2);
      pen.x += GlyphAdvance(g.code) * layout.unit;
    }
  }
  return coverage;
}

}  // namespace platform
