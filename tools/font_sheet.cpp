// SPDX-License-Identifier: MIT
// Draws a picture of the small stroked font for looking at it: every glyph at
// sizes 4 and 5 over its guide rows, the texts that get a hand-drawn tilde with
// that tilde, and a few help lines as the screens show them.
//
//   font_sheet out.png [zoom]
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/font.h"

namespace {

// Renders text into an in-memory canvas of palette indices, one byte a pixel, and saves each
// finished canvas as an RGB PNG. The font code hands line segments to Stroke, and the Pen behind
// its context pointer says which canvas and colour they go to. main fills a canvas downwards while
// y tracks the next free row, and that y then tells Save how much of the 400 rows to keep. Indices
// turn into RGB only in WritePng, which also applies the zoom.
enum Colour : unsigned char { kBack, kGuide, kInk, kTilde, kMark, kLabel, kColours };
// Indexed by Colour, so the triples must stay in the enum's order.
constexpr unsigned char kRgb[kColours][3] = {{16, 16, 24},  {40, 48, 72},   {235, 235, 235},
                                             {255, 70, 70}, {70, 140, 255}, {150, 150, 110}};

// Holds width * height indices, row after row, all kBack at first. Put ignores points outside, so
// strokes that leave the canvas are clipped pixel by pixel.
struct Canvas {
  int width, height;
  std::vector<unsigned char> pixels;
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, kBack) {}
  void Put(int x, int y, unsigned char c) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      pixels[static_cast<std::size_t>(y) * width + x] = c;
  }
  unsigned char At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kBack;
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  // Bresenham's line in any direction, both ends included; equal ends give one pixel. dy is kept
  // negative so that one error term serves both axes.
  void Line(int x1, int y1, int x2, int y2, unsigned char c) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Put(x1, y1, c);
      if (x1 == x2 && y1 == y2) break;
      // Taken once before either step, so both tests see the same error and a diagonal move can
      // change x and y together. From (0, 0) to (2, 1) the pixels are (0, 0), (1, 1) and (2, 1).
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x1 += sx;
      if (e2 <= dx) err += dx, y1 += sy;
    }
  }
};

struct Pen {
  Canvas* canvas;
  unsigned char colour;
};

// The context must point to a Pen, as the one Text passes does; the cast cannot check it.
void Stroke(void* context, int x1, int y1, int x2, int y2) {
  auto* pen = static_cast<Pen*>(context);
  pen->canvas->Line(x1, y1, x2, y2, pen->colour);
}

int Text(Canvas& canvas, int x, int y, const std::string& text, int size,
         unsigned char colour = kInk) {
  Pen pen{&canvas, colour};
  return platform::DrawStrokedText(x, y, text, size, &Stroke, &pen);
}

// Guide rows of a line at size 4 or 5: cap top, lower-case top, baseline.
void Guides(Canvas& canvas, int x1, int x2, int top, int size) {
  for (int row : {0, 4, 8}) {
    // Scales by size / 4 and rounds to the nearest row: rows 0, 4, 8 stay 0, 4, 8 at size 4 and
    // become 0, 5, 10 at size 5.
    const int y = top + (2 * row * size + 4) / 8;
    for (int x = x1; x <= x2; ++x) canvas.Put(x, y, kGuide);
  }
}

// Halves go away from zero: 5.5 gives 6 and -5.5 gives -6. A plain cast would cut both to 5 and
// -5.
int RoundAway(double v) {
  return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Four pixels in a zigzag over rows y + 7 and y + 6. pos counts in steps of 5.5 pixels from x, so
// 8.0 starts the tilde at x + 44 and 1.0 at x + 6.
void Tilde(Canvas& canvas, int x, int y, double pos) {
  const int d = RoundAway(pos * 5.5);
  canvas.Put(x + d, y + 7, kTilde);
  canvas.Put(x + d + 1, y + 6, kTilde);
  canvas.Put(x + d + 2, y + 7, kTilde);
  canvas.Put(x + d + 3, y + 6, kTilde);
}

// A tilde'd text as its screen draws it: the text's top-left corner and the
// point the tilde is given, both relative to the same origin.
struct TildeCase {
  const char* text;
  int size, text_x, text_y, tilde_x, tilde_y;
  double pos;
};

constexpr int kHelpX = -115;
constexpr int HelpY(int line) {
  return -90 + 15 * (line - 1);
}

// A literal is split after an escape such as \x87 when the next letter is a hex digit, like the a
// of "ao", because the escape would otherwise swallow it. A text with two tildes has two entries
// and is drawn twice, each time with one of them.
const TildeCase kCases[] = {
    {"Opera\x87oes", 4, 7, 4, 0, 0, 8.0},
    {"Configura\x87"
     "ao",
     4, 0, 5, 0, 0, 10.7},
    {"Limpar ecra", 4, 0, 5, 0, 0, 11.0},
    {"Limpar Ecra", 4, 0, 5, 0, 0, 11.0},
    {"Para optimiza\x87"
     "ao do programa,a massa e",
     4, kHelpX, HelpY(2), -50, -80, 3.2},
    {"a  velocidade  das  cargas  livres sao", 4, kHelpX, HelpY(3), 85, -65, 2.4},
    {"expressas   em   rela\x87"
     "ao   a  unidades",
     4, kHelpX, HelpY(4), 5, -50, 2.3},
    {"internas  do programa. As  cargas  sao", 4, kHelpX, HelpY(5), 85, -35, 2.4},
    {"expressas  em  rela\x87"
     "ao  ao  m\xa2"
     "dulo  da",
     4, kHelpX, HelpY(6), -10, -20, 2.6},
    {"carga do electrao, |qe|=1.6E-19 Coulomb", 4, kHelpX, HelpY(7), -33, -5, 1.0},
    {"    MENU CONFIGURA\x80"
     "AO",
     4, kHelpX, HelpY(1), -65, -95, 11.5},
    {"Nao  se  aconselham  altera\x87oes  neste", 4, kHelpX, HelpY(2), -121, -80, 2.3},
    {"Nao  se  aconselham  altera\x87oes  neste", 4, kHelpX, HelpY(2), 5, -80, 8.3},
    {"diminui-se  a  precisao  dos  c\xa0lculos", 4, kHelpX, HelpY(7), -35, -5, 7.8},
    {"o  botao  de  menu  que  seleccionou  a", 4, kHelpX, HelpY(3), -105, -65, 4.5},
    {"do botao  (ou sublinhada, em  monitores", 4, kHelpX, HelpY(6), -105, -20, 4.5},
    {"sobre o botao \"Opera\x87oes\"  ou  carregue", 4, kHelpX, HelpY(9), -74, 25, 4.5},
    {"sobre o botao \"Opera\x87oes\"  ou  carregue", 4, kHelpX, HelpY(9), -15, 25, 4.5},
    {"quer  alterar.   Se  nao  tiver  rato,", 4, kHelpX, HelpY(3), -11, -65, 4.5},
    {"% Precisao (1 equipotencial)", 4, 0, 5, 0, 0, 8.9},
    {"Cursor Precisao", 4, 0, 5, 0, 0, 14.1},
    {"Dados nao definidos", 5, -70, -7, -70, -10, 10.5},
    {" Maos da equipa FieldLab", 5, -70, 0, -70, -4, 3.1},
};

const char* const kSamples[] = {
    "      SELECCIONAR UM ITEM NO MENU",
    "Seleccione com o rato  ou pressione Alt",
    "em  simult\x83neo  com  a tecla  da  letra",
    "(se o  seu monitor  f\x93r  monocrom\xa0tico,",
    "essa letra est\xa0 sublinhada).Por exemplo",
    "sobre o botao \"Opera\x87oes\"  ou  carregue",
    "carga do electrao, |qe|=1.6E-19 Coulomb",
    "Velocidade (Linhas de For\x87"
    "a)   Cr\x82"
    "ditos  Pr\xa2xima",
    "Potencial (V)  (x1E-12 m)  -1.4E+01  0.0E+00  1234567890",
};

bool WritePng(const Canvas& canvas, int zoom, const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this has to be set before the calls below that
  // can fail. The branch then frees both structs and closes the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  const int w = canvas.width * zoom, h = canvas.height * zoom;
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Dividing by the zoom repeats each canvas pixel as a square: at zoom 4, output columns 0 to
      // 3 all read canvas column 0.
      const unsigned char* rgb = kRgb[canvas.At(x / zoom, y / zoom)];
      for (int k = 0; k < 3; ++k) row[static_cast<std::size_t>(x) * 3 + k] = rgb[k];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may be written only at the close, so a failure there counts as a failed
  // picture.
  return std::fclose(file) == 0;
}

// Keeps the top used_height rows. One copy from the start is enough because both canvases have the
// same width; used_height must not exceed the canvas height, or the copy would read past the
// pixels.
bool Save(const Canvas& canvas, int used_height, int zoom, const std::string& path) {
  Canvas out(canvas.width, used_height);
  std::copy(canvas.pixels.begin(), canvas.pixels.begin() + static_cast<long>(out.pixels.size()),
            out.pixels.begin());
  if (WritePng(out, zoom, path.c_str())) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s prefix [zoom]  (writes prefix-glyphs.png, -tildes, -text)\n",
                 argv[0]);
    return 2;
  }
  const std::string prefix = argv[1];
  // Text that atoi cannot read gives 0, and libpng refuses an image of zero width, so the run ends
  // with "cannot write".
  const int zoom = argc > 2 ? std::atoi(argv[2]) : 4;
  bool ok = true;

  // Every glyph, 16 to a row, once at size 4 and once at size 5.
  for (int size : {4, 5}) {
    // Cells are wide enough for the size: at size 4 the 16 columns start at x = 6, 16 and so on up
    // to 156, on a canvas 168 wide.
    const int cell = size == 4 ? 10 : 12;
    Canvas canvas(16 * cell + 8, 400);
    int y = 3;
    for (int first = 32; first <= 0xA5; first += 16) {
      Guides(canvas, 0, 3, y, size);
      // The last row starts at code 160 and stops at 0xA5, so it holds six glyphs.
      for (int code = first; code < first + 16 && code <= 0xA5; ++code) {
        if (code == 127) continue;
        Text(canvas, 6 + (code - first) * cell, y, std::string(1, static_cast<char>(code)), size);
      }
      y += size == 4 ? 14 : 17;
    }
    // &= still calls Save after an earlier failure, so one unwritable file does not hold back the
    // other pictures.
    ok &= Save(canvas, y, zoom, prefix + "-glyphs" + std::to_string(size) + ".png");
  }

  // Tilde'd texts as their screens place them.
  {
    Canvas canvas(250, 400);
    int y = 3;
    for (const TildeCase& c : kCases) {
      // Moves the shared origin so that the text lands at (4, y) while the tilde keeps its
      // distance from it. For the first case x0 is -3 and y0 is y - 4, which puts the tilde at x =
      // 41 on rows y + 3 and y + 2.
      const int x0 = 4 - c.text_x, y0 = y - c.text_y;
      const std::string text = c.text;
      Guides(canvas, 0, 2, y, c.size);
      Text(canvas, x0 + c.text_x, y, text, c.size);
      Tilde(canvas, x0 + c.tilde_x, y0 + c.tilde_y, c.pos);
      y += c.size == 4 ? 13 : 16;
    }
    ok &= Save(canvas, y, zoom, prefix + "-tildes.png");
  }

  // Running text at help-page spacing, and the size-5 texts.
  {
    // The nine samples and five size-5 lines end at y = 3 + 9 * 15 + 5 * 18 = 228; longer lists
    // must still fit in the 400 rows.
    Canvas canvas(250, 400);
    int y = 3;
    for (const char* sample : kSamples) {
      Text(canvas, 4, y, sample, 4);
      y += 15;
    }
    for (const char* line :
         {"Dados nao definidos", "Erro nos dados", "FieldLab", "Por", " Maos da equipa FieldLab"}) {
      Text(canvas, 4, y, line, 5, kLabel);
      y += 18;
    }
    ok &= Save(canvas, y, zoom, prefix + "-text.png");
  }
  return ok ? 0 : 1;
}
