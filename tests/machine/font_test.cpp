// SPDX-License-Identifier: MIT
#include "machine/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::DrawStrokedText;
using platform::StrokedTextHeight;
using platform::StrokedTextWidth;

// The pixels of drawn text, each stroke rasterised as a one-pixel line the way
// the graphics layer draws it.
struct Pixels {
  std::set<std::pair<int, int>> lit;  // (x, y)
  int strokes = 0;

  static void Sink(void* context, int x1, int y1, int x2, int y2) {
    auto* self = static_cast<Pixels*>(context);
    ++self->strokes;
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      self->lit.insert({x1, y1});
      if (x1 == x2 && y1 == y2) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x1 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y1 += sy;
      }
    }
  }
  bool Has(int x, int y) const { return lit.count({x, y}) != 0; }
  int MinX() const {
    int v = INT_MAX;
    for (const auto& p : lit) v = std::min(v, p.first);
    return v;
  }
  int MaxX() const {
    int v = INT_MIN;
    for (const auto& p : lit) v = std::max(v, p.first);
    return v;
  }
  int MinY() const {
    int v = INT_MAX;
    for (const auto& p : lit) v = std::min(v, p.second);
    return v;
  }
  int MaxY() const {
    int v = INT_MIN;
    for (const auto& p : lit) v = std::max(v, p.second);
    return v;
  }
};

Pixels Render(int x, int y, const std::string& text, int size) {
  Pixels pixels;
  DrawStrokedText(x, y, text, size, &Pixels::Sink, &pixels);
  return pixels;
}

std::string Char(int code) {
  return std::string(1, static_cast<char>(code));
}

// The code page 437 letters the texts use, and the rest of 0x80-0xA5.
const std::string kAccented =
    "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95\x96"
    "\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F\xA0\xA1\xA2\xA3\xA4\xA5";

std::vector<int> AllGlyphs() {
  std::vector<int> codes;
  for (int c = 33; c <= 126; ++c) codes.push_back(c);
  for (unsigned char c : kAccented) codes.push_back(c);
  return codes;
}

// A text that a screen draws and then marks with DrawTilde. The letter after
// '~' in `marked` is the one that takes the tilde ('~' is not part of the
// text). Both points are relative to the same origin, the widget's or the
// drawing area's centre.
struct TildeCase {
  const char* where;
  const char* marked;
  int size;
  int text_x, text_y;    // top-left corner of the text
  int tilde_x, tilde_y;  // the point passed to DrawTilde
  double pos;
};

// Help pages: line n (from 1) at (cx-115, cy-90+15(n-1)).
constexpr int kHelpX = -115;
constexpr int HelpY(int line) {
  return -90 + 15 * (line - 1);
}

// Hot-key labels draw from (x, y+5); text buttons at (x+7, y+4).
const TildeCase kTildes[] = {
    {"side panel button", "Opera\x87~oes", 4, 7, 4, 0, 0, 8.0},
    {"operations menu", "Configura\x87~ao", 4, 0, 5, 0, 0, 10.7},
    {"operations menu", "Limpar ecr~a", 4, 0, 5, 0, 0, 11.0},
    {"charges menu", "Limpar Ecr~a", 4, 0, 5, 0, 0, 11.0},
    {"Escalas 2", "Para optimiza\x87~ao do programa,a massa e", 4, kHelpX, HelpY(2), -50, -80, 3.2},
    {"Escalas 3", "a  velocidade  das  cargas  livres s~ao", 4, kHelpX, HelpY(3), 85, -65, 2.4},
    {"Escalas 4", "expressas   em   rela\x87~ao   a  unidades", 4, kHelpX, HelpY(4), 5, -50, 2.3},
    {"Escalas 5", "internas  do programa. As  cargas  s~ao", 4, kHelpX, HelpY(5), 85, -35, 2.4},
    {"Escalas 6",
     "expressas  em  rela\x87~ao  ao  m\xA2"
     "dulo  da",
     4, kHelpX, HelpY(6), -10, -20, 2.6},
    {"Escalas 7", "carga do electr~ao, |qe|=1.6E-19 Coulomb", 4, kHelpX, HelpY(7), -33, -5, 1.0},
    {"Erros 1",
     "    MENU CONFIGURA\x80~"
     "AO",
     4, kHelpX, HelpY(1), -65, -95, 11.5},
    {"Erros 2", "N~ao  se  aconselham  altera\x87oes  neste", 4, kHelpX, HelpY(2), -121, -80, 2.3},
    {"Erros 2", "Nao  se  aconselham  altera\x87~oes  neste", 4, kHelpX, HelpY(2), 5, -80, 8.3},
    {"Erros 7", "diminui-se  a  precis~ao  dos  c\xA0lculos", 4, kHelpX, HelpY(7), -35, -5, 7.8},
    {"usage page 2, 3", "o  bot~ao  de  menu  que  seleccionou  a", 4, kHelpX, HelpY(3), -105, -65,
     4.5},
    {"usage page 2, 6", "do bot~ao  (ou sublinhada, em  monitores", 4, kHelpX, HelpY(6), -105, -20,
     4.5},
    {"usage page 2, 9", "sobre o bot~ao \"Opera\x87oes\"  ou  carregue", 4, kHelpX, HelpY(9), -74,
     25, 4.5},
    {"usage page 2, 9", "sobre o botao \"Opera\x87~oes\"  ou  carregue", 4, kHelpX, HelpY(9), -15,
     25, 4.5},
    {"usage page 3, 3", "quer  alterar.   Se  n~ao  tiver  rato,", 4, kHelpX, HelpY(3), -11, -65,
     4.5},
    {"configuration", "% Precis~ao (1 equipotencial)", 4, 0, 5, 0, 0, 8.9},
    {"configuration", "Cursor Precis~ao", 4, 0, 5, 0, 0, 14.1},
    {"no data message", "Dados n~ao definidos", 5, -70, -7, -70, -10, 10.5},
    // The credits' name line (size 5, at (cx-70, cy), tilde at (cx-70, cy-4));
    // its wording is ours, chosen so that the tilde falls on "Mãos".
    {"credits name line", " M~aos da equipa FieldLab", 5, -70, 0, -70, -4, 3.1},
};

TEST(StrokedFont, EveryTildeLandsOnItsLetter) {
  for (const TildeCase& c : kTildes) {
    std::string text = c.marked;
    const std::size_t at = text.find('~');
    ASSERT_NE(at, std::string::npos) << c.marked;
    text.erase(at, 1);
    SCOPED_TRACE(std::string(c.where) + ": \"" + text + "\"");

    const Pixels all = Render(c.text_x, c.text_y, text, c.size);
    const int letter_x = c.text_x + StrokedTextWidth(text.substr(0, at), c.size);
    const Pixels letter = Render(letter_x, c.text_y, text.substr(at, 1), c.size);
    ASSERT_FALSE(letter.lit.empty());

    const int d = static_cast<int>(std::lround(c.pos * 5.5));
    const int tx = c.tilde_x + d, ty = c.tilde_y;
    const std::pair<int, int> tilde[] = {
        {tx, ty + 7}, {tx + 1, ty + 6}, {tx + 2, ty + 7}, {tx + 3, ty + 6}};

    // The tilde's four columns may overhang the letter by one column a side.
    EXPECT_GE(tx, letter.MinX() - 1) << "letter spans " << letter.MinX() << ".." << letter.MaxX();
    EXPECT_LE(tx + 3, letter.MaxX() + 1)
        << "letter spans " << letter.MinX() << ".." << letter.MaxX();
    for (const auto& p : tilde)
      EXPECT_FALSE(all.Has(p.first, p.second))
          << "tilde pixel on the text at " << p.first << "," << p.second;
    // Over a lower-case letter the tilde stays wholly above it.
    if (text[at] == 'a' || text[at] == 'o') {
      EXPECT_LT(ty + 7, letter.MinY());
    }
  }
}

// Texts and the room their screens leave them to the right: the last column
// the text may use, relative to its x, one short of the edge it must not touch.
struct Fit {
  const char* text;
  int size;
  int last_column;
};

TEST(StrokedFont, TextsFitTheirPlaces) {
  const Fit fits[] = {
      // Text buttons: the caption starts 7 in, the right bevel is 69 in.
      {"Opera\x87oes", 4, 60},
      {"Dados", 4, 60},
      {"Sair", 4, 60},
      {"Confirma?", 4, 60},
      {"Posicionar", 4, 60},
      {"Desistir", 4, 60},
      {"Confirmar", 4, 60},
      {"Anterior", 4, 60},
      {"Pr\xA2xima", 4, 60},
      // Labels ahead of their square buttons or tick boxes.
      {"Utiliza\x87"
       "ao do programa",
       4, 148},
      {"Definir carga livre", 4, 148},
      {"Apagar todas as cargas", 4, 148},
      {"Lan\x87"
       "amento da carga livre",
       4, 158},
      {"Desenhar 1 linha de for\x87"
       "a",
       4, 158},
      {"Desenhar 1 equipotencial", 4, 158},
      // Labels inside their panels.
      {"% Precisao (1 equipotencial)", 4, 162},
      {"Velocidade (Linhas de For\x87"
       "a)",
       4, 162},
      {"C\xA0lculo das equipotenciais", 4, 157},
      {"Cursor de massa", 4, 92},
      {"Potencial (V)", 4, 82},
      {"Coordenadas", 4, 82},
      {"(x1E-12 m)", 4, 72},
      // Size-5 messages inside their black boxes, and the credits' name line.
      {"Dados nao definidos", 5, 162},
      {"Erro nos dados", 5, 127},
      {" Maos da equipa FieldLab", 5, 187},
  };
  for (const Fit& f : fits) {
    EXPECT_LE(Render(0, 0, f.text, f.size).MaxX(), f.last_column) << f.text;
  }
}

// Every line of the help pages stays inside the text window's black area,
// which ends 235 columns right of where the lines start, with a column to spare.
TEST(StrokedFont, HelpLinesFitTheTextWindow) {
  const char* const lines[] = {
      "      SELECCIONAR UM ITEM NO MENU",
      "Seleccione com o rato  ou pressione Alt",
      "em  simult\x83neo  com  a tecla  da  letra",
      "assinalada a  vermelho no item  do menu",
      "(se o  seu monitor  f\x93r  monocrom\xA0tico,",
      "essa letra est\xA0 sublinhada).Por exemplo",
      "para  seleccionar  \"Ajuda\"  pode   usar",
      "    PARA FECHAR UMA JANELA",
      "Carregue em Esc ou desloque o rato para",
      "o  botao  de  menu  que  seleccionou  a",
      "janela ou ainda pressiona as teclas Alt",
      "+letra assinalada a vermelho na legenda",
      "do botao  (ou sublinhada, em  monitores",
      "monocrom\xA0ticos).  Por   exemplo,   para",
      "fechar  esta  janela pressione  o  rato",
      "sobre o botao \"Opera\x87oes\"  ou  carregue",
      "Use o  rato e o  cursor  do  valor que",
      "quer  alterar.   Se  nao  tiver  rato,",
      "pressione  Alt + tecla   assinalada  a",
      "vermelho  (ou   sublinhada  se  o  seu",
      "monitor  f\x93r monocrom\xA0tico)  e use  as",
      "teclas cursoras. Pode  verificar que o",
      "cursor se move \x85 medida que o valor da",
      "janela  se   altera.   Para   terminar",
      "Pode  ainda   seleccionar  a   janela",
      "num\x82rica, apagar os valores utilizando",
      "a  tecla  \"Delete\"  e  substituir  por",
      "por outros, pressionando  em seguida a",
      "Para optimiza\x87"
      "ao do programa,a massa e",
      "a  velocidade  das  cargas  livres sao",
      "expressas   em   rela\x87"
      "ao   a  unidades",
      "internas  do programa. As  cargas  sao",
      "expressas  em  rela\x87"
      "ao  ao  m\xA2"
      "dulo  da",
      "carga do electrao, |qe|=1.6E-19 Coulomb",
      "          Escala de dist\x83ncias",
      "Nao  se  aconselham  altera\x87oes  neste",
      "menu uma vez que  isso leva a erros no",
      "desenho  das  linhas  de  for\x87"
      "a  e  da",
      "    Alterando a velocidade de  desenho",
      "diminui-se  a  precisao  dos  c\xA0lculos",
  };
  for (const char* line : lines) EXPECT_LE(Render(0, 0, line, 4).MaxX(), 234) << line;
}

// Capitals and digits stand on the top row of the cell and on the baseline.
TEST(StrokedFont, CapitalsAndDigitsFillTopRowToBaseline) {
  for (int c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    const Pixels p = Render(0, 0, Char(c), 4);
    EXPECT_EQ(p.MinY(), 0) << static_cast<char>(c);
    EXPECT_EQ(p.MaxY(), 8) << static_cast<char>(c);
  }
}

// Short lower-case letters leave rows 0 to 3 free: labels put a tilde in rows
// 1 and 2 of their text and text buttons in rows 2 and 3.
TEST(StrokedFont, ShortLowerCaseLeavesRoomForTildes) {
  for (int c : std::string("acemnorsuvwxz")) {
    const Pixels p = Render(0, 0, Char(c), 4);
    EXPECT_GE(p.MinY(), 4) << static_cast<char>(c);
    EXPECT_LE(p.MinY(), 4) << static_cast<char>(c) << " is shorter than the other letters";
    EXPECT_EQ(p.MaxY(), 8) << static_cast<char>(c);
  }
}

// Hot letters are underlined 11 rows below the text's top, so nothing may
// reach that row; descenders still go below the baseline.
TEST(StrokedFont, DescendersStayAboveTheUnderline) {
  for (int c : AllGlyphs()) EXPECT_LE(Render(0, 0, Char(c), 4).MaxY(), 10) << c;
  for (int c : std::string("gjpqy\x87\x80"))
    EXPECT_GE(Render(0, 0, Char(c), 4).MaxY(), 9) << static_cast<char>(c);
}

TEST(StrokedFont, HeightRunsFromCapitalTopToLowestDescender) {
  for (int size : {4, 5}) {
    int top = INT_MAX, bottom = INT_MIN;
    for (int c : AllGlyphs()) {
      const Pixels p = Render(0, 0, Char(c), size);
      top = std::min(top, p.MinY());
      bottom = std::max(bottom, p.MaxY());
    }
    EXPECT_EQ(top, 0) << "size " << size;
    EXPECT_EQ(StrokedTextHeight(size), bottom + 1) << "size " << size;
  }
}

TEST(StrokedFont, EveryCharacterHasAGlyph) {
  for (int c : AllGlyphs()) {
    EXPECT_GT(Render(0, 0, Char(c), 4).strokes, 0) << c;
    EXPECT_GT(StrokedTextWidth(Char(c), 4), 0) << c;
  }
}

// An accented letter is its base letter, as wide, with a mark above (or the
// cedilla below) that does not touch it.
TEST(StrokedFont, AccentedLettersKeepTheirBaseLetter) {
  const struct {
    int code;
    char base;
    bool below;
  } letters[] = {{0x87, 'c', true},  {0xA0, 'a', false}, {0x82, 'e', false}, {0xA1, 'i', false},
                 {0xA2, 'o', false}, {0xA3, 'u', false}, {0x83, 'a', false}, {0x88, 'e', false},
                 {0x93, 'o', false}, {0x85, 'a', false}, {0x81, 'u', false}};
  for (const auto& l : letters) {
    SCOPED_TRACE(l.base);
    const Pixels accented = Render(0, 0, Char(l.code), 4);
    Pixels base = Render(0, 0, Char(l.base), 4);
    EXPECT_EQ(StrokedTextWidth(Char(l.code), 4), StrokedTextWidth(Char(l.base), 4));
    if (l.base == 'i') base.lit.erase({base.MinX(), base.MinY()});  // the dot gives way
    for (const auto& p : base.lit) EXPECT_TRUE(accented.Has(p.first, p.second));
    int mark_rows = 0;
    for (const auto& p : accented.lit) {
      if (base.Has(p.first, p.second)) continue;
      if (l.below)
        EXPECT_GT(p.second, base.MaxY());
      else
        EXPECT_LT(p.second, 3) << "mark must stay clear of the letter";
      EXPECT_GE(p.second, 0);
      ++mark_rows;
    }
    EXPECT_GT(mark_rows, 0);
  }
  // The capital C keeps its cedilla below the baseline too.
  EXPECT_GE(Render(0, 0, "\x80", 4).MaxY(), 9);
  EXPECT_EQ(Render(0, 0, "\x80", 4).MinY(), 0);
}

TEST(StrokedFont, UnknownBytesAdvanceLikeABlank) {
  const int blank = StrokedTextWidth(" ", 4);
  for (int c : {0x01, 0x1F, 0x7F, 0xA6, 0xB0, 0xDB, 0xFF}) {
    const Pixels p = Render(0, 0, Char(c), 4);
    EXPECT_EQ(p.strokes, 0) << c;
    EXPECT_EQ(StrokedTextWidth(Char(c), 4), blank) << c;
  }
  const Pixels with_unknown = Render(0, 0, "a\xB0z", 4);
  const Pixels with_blank = Render(0, 0, "a z", 4);
  EXPECT_EQ(with_unknown.lit, with_blank.lit);
}

// Labels draw their text a letter at a time, each from where the last one
// ended: that must put every pixel where drawing the whole text does.
TEST(StrokedFont, LetterByLetterMatchesTheWholeText) {
  const std::string text =
      "% Precisao (1 equipotencial) Configura\x87"
      "ao";
  const Pixels whole = Render(3, 5, text, 4);
  Pixels pieces;
  int x = 3;
  for (char c : text) x += DrawStrokedText(x, 5, std::string(1, c), 4, &Pixels::Sink, &pieces);
  EXPECT_EQ(pieces.lit, whole.lit);
  EXPECT_EQ(x - 3, StrokedTextWidth(text, 4));
}

TEST(StrokedFont, DrawingReturnsTheWidth) {
  for (int size : {4, 5}) {
    for (const char* text : {"Dados nao definidos", "Erro nos dados", "Opera\x87oes", ""}) {
      Pixels p;
      EXPECT_EQ(DrawStrokedText(0, 0, text, size, &Pixels::Sink, &p), StrokedTextWidth(text, size))
          << text << " at size " << size;
    }
  }
}

// Size 5 is a quarter larger than size 4, within rounding.
TEST(StrokedFont, SizeFiveIsAQuarterLarger) {
  for (const char* text : {"Dados nao definidos", "Erro nos dados", "FieldLab"}) {
    const int w4 = StrokedTextWidth(text, 4), w5 = StrokedTextWidth(text, 5);
    EXPECT_NEAR(w5, w4 * 1.25, 0.5) << text;
    const Pixels p4 = Render(0, 0, text, 4), p5 = Render(0, 0, text, 5);
    EXPECT_NEAR(p5.MaxX(), p4.MaxX() * 1.25, 2.0) << text;
    EXPECT_NEAR(p5.MaxY(), p4.MaxY() * 1.25, 1.0) << text;
  }
}

// The numeric entry field puts its caret 6 pixels per character from the
// right, so the characters of a number take 6 pixels each.
TEST(StrokedFont, NumberCharactersAreSixPixelsWide) {
  for (char c : std::string("0123456789-e"))
    EXPECT_EQ(StrokedTextWidth(std::string(1, c), 4), 6) << c;
}

// Texts are drawn from their top-left corner, wherever that is.
TEST(StrokedFont, TextIsPlacedAtItsCorner) {
  const Pixels here = Render(0, 0, "Cargas", 4);
  const Pixels there = Render(-37, 120, "Cargas", 4);
  ASSERT_EQ(here.lit.size(), there.lit.size());
  for (const auto& p : here.lit) EXPECT_TRUE(there.Has(p.first - 37, p.second + 120));
  EXPECT_EQ(here.MinX(), 0);
}

}  // namespace
