// SPDX-License-Identifier: MIT
// The small stroked font. Each glyph is a few polylines on a grid where one
// unit is a pixel at size 4: capitals fill rows 0 to 8, lower case rows 4 to
// 8, descenders reach row 9. Rows 1 to 3 above the lower case stay free, so
// an accent drawn there later (the screens add the tilde of "ã" and "õ" by
// hand) does not run into the letter. A line is thus ten rows high, which
// leaves the help window's tenth line (15 rows apart) a row clear of its frame.
//
// Advances are tuned so that the screens' hand-placed tildes, which count
// about 5.5 pixels per letter, land on their letters, and so that every text
// keeps a pixel clear of its frame. The tildes leave little room: two lines of
// the units page differ only by two blanks and their tildes by 14 pixels, so a
// blank stays 6 wide; "l" and "j" are as narrow as their stroke allows, and the
// column they give up is taken back by "S" and "v", or the tildes after them in
// "Se não" and "livres são" would fall short of their letters.
#include "machine/font.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

constexpr int kLowestRow = 9;  // of the descenders

struct Point {
  std::int8_t x, y;
};

struct Glyph {
  bool defined = false;
  int advance = 0;
  std::vector<std::vector<Point>> strokes;
};

// A glyph in its written form: points "x,y" separated by blanks, polylines by
// '|'. A polyline of one point is a dot.
struct GlyphSource {
  unsigned char code;
  int advance;
  const char* strokes;
};

// clang-format off
constexpr GlyphSource kGlyphs[] = {
    {' ', 6, ""},
    {'!', 3, "1,0 1,6|1,8"},
    {'"', 5, "1,0 1,2|3,0 3,2"},
    {'#', 6, "1,1 1,7|3,1 3,7|0,3 4,3|0,5 4,5"},
    {'$', 6, "4,2 3,1 1,1 0,2 0,3 1,4 3,4 4,5 4,6 3,7 1,7 0,6|2,0 2,8"},
    {'%', 7, "0,8 4,0|0,0 1,0 1,1 0,1 0,0|3,7 4,7 4,8 3,8 3,7"},
    {'&', 6, "4,8 0,4 0,1 1,0 2,0 3,1 3,2 0,5 0,7 1,8 2,8 4,6"},
    {'\'', 3, "1,0 1,2"},
    {'(', 4, "2,0 1,1 0,3 0,5 1,7 2,8"},
    {')', 4, "0,0 1,1 2,3 2,5 1,7 0,8"},
    {'*', 6, "2,2 2,6|0,3 4,5|0,5 4,3"},
    {'+', 6, "2,3 2,7|0,5 4,5"},
    {',', 3, "1,7 1,8 0,9"},
    {'-', 6, "0,5 4,5"},
    {'.', 2, "0,8"},
    {'/', 6, "0,8 4,0"},
    {'0', 6, "1,0 3,0 4,2 4,6 3,8 1,8 0,6 0,2 1,0"},
    {'1', 6, "1,1 2,0 2,8|1,8 3,8"},
    {'2', 6, "0,1 1,0 3,0 4,1 4,3 0,8 4,8"},
    {'3', 6, "0,1 1,0 3,0 4,1 4,3 3,4 1,4|3,4 4,5 4,7 3,8 1,8 0,7"},
    {'4', 6, "3,8 3,0 0,5 4,5"},
    {'5', 6, "4,0 0,0 0,4 3,4 4,5 4,7 3,8 1,8 0,7"},
    {'6', 6, "4,1 3,0 1,0 0,1 0,7 1,8 3,8 4,7 4,5 3,4 1,4 0,5"},
    {'7', 6, "0,0 4,0 4,1 1,8"},
    {'8', 6, "1,4 0,3 0,1 1,0 3,0 4,1 4,3 3,4 1,4 0,5 0,7 1,8 3,8 4,7 4,5 3,4"},
    {'9', 6, "0,7 1,8 3,8 4,7 4,1 3,0 1,0 0,1 0,3 1,4 3,4 4,3"},
    {':', 3, "1,4|1,8"},
    {';', 3, "1,4|1,7 1,8 0,9"},
    {'<', 6, "4,1 0,4 4,7"},
    {'=', 6, "0,4 4,4|0,6 4,6"},
    {'>', 6, "0,1 4,4 0,7"},
    {'?', 6, "0,1 1,0 3,0 4,1 4,3 2,5 2,6|2,8"},
    {'@', 6, "4,6 4,1 3,0 1,0 0,1 0,7 1,8 4,8|4,2 2,2 2,5 4,5"},
    // The legs bend where a tilde drawn over the capital in rows 1 and 2
    // ("CONFIGURAÇAO") can pass between them.
    {'A', 6, "0,8 1,3 2,0 3,3 4,8|1,5 3,5"},
    {'B', 6, "0,0 0,8 3,8 4,7 4,5 3,4 0,4|3,4 4,3 4,1 3,0 0,0"},
    {'C', 6, "4,1 3,0 1,0 0,1 0,7 1,8 3,8 4,7"},
    {'D', 7, "0,0 0,8 3,8 5,6 5,2 3,0 0,0"},
    // E five columns wide like its neighbours, M only six: the tildes over the
    // credits' "Mãos" and over "CONFIGURAÇÃO" land on their letters only so.
    {'E', 6, "4,0 0,0 0,8 4,8|0,4 3,4"},
    {'F', 6, "4,0 0,0 0,8|0,4 3,4"},
    {'G', 6, "4,1 3,0 1,0 0,1 0,7 1,8 3,8 4,7 4,5 2,5"},
    {'H', 6, "0,0 0,8|4,0 4,8|0,4 4,4"},
    {'I', 4, "0,0 2,0|0,8 2,8|1,0 1,8"},
    {'J', 6, "4,0 4,7 3,8 1,8 0,7"},
    {'K', 6, "0,0 0,8|4,0 0,4|1,3 4,8"},
    {'L', 6, "0,0 0,8 4,8"},
    {'M', 7, "0,8 0,0 2,3 3,3 5,0 5,8"},
    {'N', 6, "0,8 0,0 4,8 4,0"},
    {'O', 6, "1,0 3,0 4,1 4,7 3,8 1,8 0,7 0,1 1,0"},
    {'P', 7, "0,8 0,0 4,0 5,1 5,3 4,4 0,4"},
    {'Q', 6, "1,0 3,0 4,1 4,7 3,8 1,8 0,7 0,1 1,0|2,6 4,8"},
    {'R', 6, "0,8 0,0 3,0 4,1 4,3 3,4 0,4|2,4 4,8"},
    {'S', 7, "4,1 3,0 1,0 0,1 0,3 1,4 3,4 4,5 4,7 3,8 1,8 0,7"},
    {'T', 6, "0,0 4,0|2,0 2,8"},
    {'U', 6, "0,0 0,7 1,8 3,8 4,7 4,0"},
    {'V', 6, "0,0 0,3 2,8 4,3 4,0"},
    {'W', 8, "0,0 1,8 3,3 5,8 6,0"},
    {'X', 6, "0,0 0,1 4,7 4,8|4,0 4,1 0,7 0,8"},
    {'Y', 6, "0,0 0,1 2,4 4,1 4,0|2,4 2,8"},
    {'Z', 6, "0,0 4,0 4,1 0,7 0,8 4,8"},
    {'[', 5, "3,0 1,0 1,8 3,8"},
    {'\\', 6, "0,0 4,8"},
    {']', 5, "1,0 3,0 3,8 1,8"},
    {'^', 6, "0,2 2,0 4,2"},
    {'_', 6, "0,9 4,9"},
    {'`', 4, "1,0 2,1"},
    {'a', 6, "0,4 3,4 4,5 4,8|4,6 1,6 0,7 1,8 4,8"},
    {'b', 6, "0,0 0,8|0,5 1,4 3,4 4,5 4,7 3,8 1,8 0,7"},
    {'c', 6, "4,5 3,4 1,4 0,5 0,7 1,8 3,8 4,7"},
    {'d', 7, "4,0 4,8|4,5 3,4 1,4 0,5 0,7 1,8 3,8 4,7"},
    {'e', 6, "0,6 4,6 4,5 3,4 1,4 0,5 0,7 1,8 4,8"},
    {'f', 5, "3,0 2,0 1,1 1,8|0,4 2,4"},
    {'g', 6, "4,4 4,8 3,9 0,9|4,5 3,4 1,4 0,5 0,6 1,7 3,7 4,6"},
    {'h', 7, "0,0 0,8|0,5 1,4 3,4 4,5 4,8"},
    {'i', 4, "1,4 1,8|1,2"},
    {'j', 3, "1,4 1,8 0,9|1,2"},
    {'k', 5, "0,0 0,8|3,4 1,6 3,8"},
    {'l', 3, "1,0 1,8"},
    {'m', 8, "0,4 0,8|0,5 1,4 2,4 3,5 3,8|3,5 4,4 5,4 6,5 6,8"},
    {'n', 7, "0,4 0,8|0,5 1,4 3,4 4,5 4,8"},
    {'o', 6, "1,4 3,4 4,5 4,7 3,8 1,8 0,7 0,5 1,4"},
    {'p', 6, "0,4 0,9|0,5 1,4 3,4 4,5 4,6 3,7 1,7 0,6"},
    {'q', 7, "4,4 4,9|4,5 3,4 1,4 0,5 0,6 1,7 3,7 4,6"},
    {'r', 6, "0,4 0,8|0,5 1,4 3,4 4,5"},
    {'s', 6, "4,4 1,4 0,5 1,6 3,6 4,7 3,8 0,8"},
    {'t', 4, "1,2 1,7 2,8|0,4 2,4"},
    {'u', 7, "0,4 0,7 1,8 3,8 4,7|4,4 4,8"},
    {'v', 7, "0,4 0,5 2,8 4,5 4,4"},
    {'w', 8, "0,4 0,7 1,8 2,8 3,7 3,5|3,7 4,8 5,8 6,7 6,4"},
    {'x', 6, "0,4 4,8|4,4 0,8"},
    {'y', 6, "0,4 0,6 1,7 3,7 4,6|4,4 4,8 3,9 0,9"},
    {'z', 6, "0,4 4,4 0,8 4,8"},
    {'{', 5, "3,0 2,1 2,3 1,4 2,5 2,7 3,8"},
    {'|', 3, "1,0 1,9"},
    {'}', 5, "1,0 2,1 2,3 3,4 2,5 2,7 1,8"},
    {'~', 7, "0,5 1,4 2,4 3,5 4,5 5,4"},
    // Code page 437 letters and signs with their own drawing.
    {0x80, 6, "4,1 3,0 1,0 0,1 0,7 1,8 3,8 4,7|2,9"},                           // Ç
    {0x87, 6, "4,5 3,4 1,4 0,5 0,7 1,8 3,8 4,7|2,9"},                           // ç
    {0x8E, 6, "0,8 1,4 2,2 3,4 4,8|1,6 3,6|1,0|3,0"},                           // Ä
    {0x8F, 6, "0,8 1,4 2,2 3,4 4,8|1,6 3,6|2,2 1,1 2,0 3,1 2,2"},               // Å
    {0x90, 6, "4,2 0,2 0,8 4,8|0,5 3,5|2,1 3,0"},                               // É
    {0x91, 8, "0,4 2,4 3,5 3,8 1,8 0,7 1,6 3,6|3,5 4,4 5,4 6,5 6,6 3,6|3,7 4,8 6,8"},  // æ
    {0x92, 8, "0,8 3,0 6,0|3,0 3,8 6,8|1,5 5,5"},                               // Æ
    {0x99, 6, "1,2 3,2 4,3 4,7 3,8 1,8 0,7 0,3 1,2|1,0|3,0"},                   // Ö
    {0x9A, 6, "0,2 0,7 1,8 3,8 4,7 4,2|1,0|3,0"},                               // Ü
    {0x9B, 6, "4,5 3,4 1,4 0,5 0,7 1,8 3,8 4,7|2,3 2,9"},                       // ¢
    {0x9C, 6, "4,1 3,0 2,0 1,1 1,7 0,8 4,8|0,4 3,4"},                           // £
    {0x9D, 6, "0,0 2,3 4,0|2,3 2,8|0,4 4,4|0,6 4,6"},                           // ¥
    {0x9E, 8, "0,8 0,0 2,0 3,1 3,3 2,4 0,4|5,2 5,7 6,8|4,4 6,4"},               // Pts
    {0x9F, 6, "0,9 1,9 2,8 2,1 3,0 4,0|0,4 4,4"},                               // ƒ
    {0xA5, 6, "0,8 0,2 4,8 4,2|0,1 1,0 2,1 3,0"},                               // Ñ
};

// Lower-case letters with an accent: the base letter's strokes and advance
// plus the accent, clear of the letter in the free rows above it.
struct AccentedSource {
  unsigned char code;
  unsigned char base;
  const char* accent;
};

constexpr AccentedSource kAccented[] = {
    {0x81, 'u', "1,2|3,2"},        {0x82, 'e', "2,2 3,1"},    {0x83, 'a', "1,2 2,1 3,2"},
    {0x84, 'a', "1,2|3,2"},        {0x85, 'a', "1,1 2,2"},    {0x86, 'a', "2,3 1,2 2,1 3,2 2,3"},
    {0x88, 'e', "1,2 2,1 3,2"},    {0x89, 'e', "1,2|3,2"},    {0x8A, 'e', "1,1 2,2"},
    {0x8B, 'i', "0,2|2,2"},        {0x8C, 'i', "0,2 1,1 2,2"},{0x8D, 'i', "0,1 1,2"},
    {0x93, 'o', "1,2 2,1 3,2"},    {0x94, 'o', "1,2|3,2"},    {0x95, 'o', "1,1 2,2"},
    {0x96, 'u', "1,2 2,1 3,2"},    {0x97, 'u', "1,1 2,2"},    {0x98, 'y', "1,2|3,2"},
    {0xA0, 'a', "2,2 3,1"},        {0xA1, 'i', "1,2 2,1"},    {0xA2, 'o', "2,2 3,1"},
    {0xA3, 'u', "2,2 3,1"},        {0xA4, 'n', "1,2 2,1 3,2 4,1"},
};
// clang-format on

std::vector<std::vector<Point>> ParseStrokes(const char* text) {
  std::vector<std::vector<Point>> strokes(1);
  int value = 0, first = 0;
  bool in_number = false, have_first = false;
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      in_number = true;
      continue;
    }
    if (in_number) {
      if (!have_first) {
        first = value;
        have_first = true;
      } else {
        strokes.back().push_back(
            {static_cast<std::int8_t>(first), static_cast<std::int8_t>(value)});
        have_first = false;
      }
      value = 0;
      in_number = false;
    }
    if (c == '|') strokes.emplace_back();
    if (c == '\0') break;
  }
  if (strokes.back().empty()) strokes.pop_back();
  return strokes;
}

using GlyphTable = std::array<Glyph, 256>;

GlyphTable BuildTable() {
  GlyphTable table;
  for (const GlyphSource& source : kGlyphs) {
    Glyph& glyph = table[source.code];
    glyph.defined = true;
    glyph.advance = source.advance;
    glyph.strokes = ParseStrokes(source.strokes);
  }
  for (const AccentedSource& source : kAccented) {
    Glyph glyph = table[source.base];
    for (auto& stroke : ParseStrokes(source.accent)) glyph.strokes.push_back(std::move(stroke));
    table[source.code] = std::move(glyph);
  }
  return table;
}

const GlyphTable& Table() {
  static const GlyphTable table = BuildTable();
  return table;
}

// Bytes without a glyph take the room of a blank.
int Advance(unsigned char code) {
  const Glyph& glyph = Table()[code];
  return glyph.defined ? glyph.advance : Table()[' '].advance;
}

// Grid units to pixels at the size: one unit is size/4 pixels, rounded half up.
int Scale(int units, int size) {
  return (2 * units * size + 4) / 8;
}

int ValidSize(int size) {
  return size < 1 ? 1 : size;
}

}  // namespace

int DrawStrokedText(int x, int y, std::string_view text, int size, StrokeSink sink, void* context) {
  size = ValidSize(size);
  int pen = 0;  // in grid units, so that rounding does not pile up along a line
  for (unsigned char code : text) {
    const int left = x + Scale(pen, size);
    for (const auto& stroke : Table()[code].strokes) {
      auto px = [&](const Point& p) { return left + Scale(p.x, size); };
      auto py = [&](const Point& p) { return y + Scale(p.y, size); };
      if (stroke.size() == 1) {
        sink(context, px(stroke[0]), py(stroke[0]), px(stroke[0]), py(stroke[0]));
        continue;
      }
      for (std::size_t i = 1; i < stroke.size(); ++i)
        sink(context, px(stroke[i - 1]), py(stroke[i - 1]), px(stroke[i]), py(stroke[i]));
    }
    pen += Advance(code);
  }
  return Scale(pen, size);
}

int StrokedTextWidth(std::string_view text, int size) {
  int pen = 0;
  for (unsigned char code : text) pen += Advance(code);
  return Scale(pen, ValidSize(size));
}

void ForEachGlyphSegment(unsigned char code, StrokeSink sink, void* context) {
  for (const auto& stroke : Table()[code].strokes) {
    if (stroke.size() == 1) sink(context, stroke[0].x, stroke[0].y, stroke[0].x, stroke[0].y);
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      sink(context, stroke[i - 1].x, stroke[i - 1].y, stroke[i].x, stroke[i].y);
    }
  }
}

int GlyphAdvance(unsigned char code) {
  return Advance(code);
}

int StrokedTextHeight(int size) {
  return Scale(kLowestRow, ValidSize(size)) + 1;
}

}  // namespace platform
