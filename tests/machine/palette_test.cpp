// SPDX-License-Identifier: MIT
// The palettes a host shows the screen in: which colour numbers the program
// draws over which, gathered from headless sessions through every screen, and
// the contrast of each such pair in each palette.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "field/charges.h"
#include "host/run.h"
#include "host/script.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "machine/machine.h"
#include "screen/globals.h"
#include "shell/main_routine.h"
#include "support/command_run.h"

namespace {

using platform::Paint;
using platform::Palette;

// --- Contrast as the accessibility guidelines reckon it ---------------------------

double Linear(std::uint32_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t rgb) {
  return 0.2126 * Linear(rgb >> 16 & 0xFF) + 0.7152 * Linear(rgb >> 8 & 0xFF) +
         0.0722 * Linear(rgb & 0xFF);
}

double Contrast(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// CIE 1976 L*a*b* under D65, for telling colours apart.
struct Lab {
  double l, a, b;
};

Lab ToLab(std::uint32_t rgb) {
  const double r = Linear(rgb >> 16 & 0xFF), g = Linear(rgb >> 8 & 0xFF), b = Linear(rgb & 0xFF);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) {
    constexpr double d = 6.0 / 29;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
  };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(std::uint32_t p, std::uint32_t q) {
  const Lab a = ToLab(p), b = ToLab(q);
  return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

// --- Which colour lies over which ---------------------------------------------------

// What drew a colour over its ground: text strokes, lines, single pixels (the
// tildes), filled discs, pictures put in XOR mode (the free charge) and bars.
enum class Figure { kText, kLine, kPixel, kDisc, kSprite, kBar };

const char* FigureName(Figure f) {
  switch (f) {
    case Figure::kText:
      return "text";
    case Figure::kLine:
      return "line";
    case Figure::kPixel:
      return "pixel";
    case Figure::kDisc:
      return "disc";
    case Figure::kSprite:
      return "sprite";
    case Figure::kBar:
      return "bar";
  }
  return "?";
}

struct PairKey {
  int colour;  // drawn
  int ground;  // under it
  Figure figure;
  auto operator<=>(const PairKey&) const = default;
};

struct PairSeen {
  long long count = 0;
  int x = 0, y = 0;  // the first pixel where it was drawn
};

// Keeps, for every pixel, the ground it lies on: the last bar (or cleared
// screen) there, and over it the last disc. Lines, text and pixels drawn on it
// leave the ground as it is, so drawing one in the ground's colour (as the
// program erases text) shows nothing. Images put back bring back the grounds they
// were saved with.
class PairRecorder final : public platform::PaintWatcher {
 public:
  void Painted(Paint paint, int x, int y, std::uint8_t value) override {
    Fit();
    Cell& cell = cells_[Index(x, y)];
    switch (paint) {
      case Paint::kBar:
        Note(value, Ground(cell), Figure::kBar, x, y);
        cell = {value, kNoDisc};
        return;
      case Paint::kDisc:
        cell.disc = value;
        Note(value, cell.base, Figure::kDisc, x, y);
        return;
      case Paint::kImage:
        if (putting_ != nullptr) {
          const int w = putting_->w;
          const int col = x - putting_->x, row = y - putting_->y;
          if (col >= 0 && row >= 0 && col < w && row < putting_->h) {
            cell = putting_->cells[static_cast<std::size_t>(row) * w + col];
            return;
          }
        }
        cell = {value, kNoDisc};  // an image never saved: a new ground
        return;
      case Paint::kText:
        Note(value, Ground(cell), Figure::kText, x, y);
        return;
      case Paint::kLine:
        Note(value, Ground(cell), Figure::kLine, x, y);
        return;
      case Paint::kPixel:
        Note(value, Ground(cell), Figure::kPixel, x, y);
        return;
      case Paint::kXorImage:
        Note(value, Ground(cell), Figure::kSprite, x, y);
        return;
    }
  }

  void ImageSaved(const std::uint8_t* image, int x, int y) override {
    Fit();
    Saved saved;
    saved.w = (image[0] | image[1] << 8) + 1;
    saved.h = (image[2] | image[3] << 8) + 1;
    saved.x = x;
    saved.y = y;
    for (int row = 0; row < saved.h; ++row) {
      for (int col = 0; col < saved.w; ++col) {
        const int sx = x + col, sy = y + row;
        const bool on = sx >= 0 && sy >= 0 && sx < width_ && sy < height_;
        saved.cells.push_back(on ? cells_[Index(sx, sy)] : Cell{});
      }
    }
    saved_[image] = std::move(saved);
  }

  void ImagePutting(const std::uint8_t* image, int, int) override {
    const auto it = saved_.find(image);
    putting_ = it != saved_.end() ? &it->second : nullptr;
  }

  const std::map<PairKey, PairSeen>& Pairs() const { return pairs_; }

 private:
  static constexpr std::uint8_t kNoDisc = 0xFF;
  struct Cell {
    std::uint8_t base = 0;
    std::uint8_t disc = kNoDisc;
  };
  struct Saved {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<Cell> cells;
  };

  static std::uint8_t Ground(const Cell& cell) {
    return cell.disc != kNoDisc ? cell.disc : cell.base;
  }

  void Note(int colour, int ground, Figure figure, int x, int y) {
    if (colour == ground) return;  // drawn in the ground's colour: nothing shows
    PairSeen& seen = pairs_[{colour, ground, figure}];
    if (seen.count++ == 0) {
      seen.x = x;
      seen.y = y;
    }
  }

  // The shadow follows the screen's size (the display opens after the watch began).
  void Fit() {
    const auto& s = platform::TheMachine().screen;
    if (s.width == width_ && s.height == height_) return;
    width_ = s.width;
    height_ = s.height;
    cells_.assign(static_cast<std::size_t>(width_) * height_, Cell{});
  }

  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  int width_ = 0, height_ = 0;
  std::vector<Cell> cells_;
  std::map<const std::uint8_t*, Saved> saved_;
  const Saved* putting_ = nullptr;
  std::map<PairKey, PairSeen> pairs_;
};

// Runs the whole program headless through the script and returns every pair drawn.
std::map<PairKey, PairSeen> PairsDrawn(const std::string& script, const char* display, bool mouse) {
  std::istringstream in(script);
  platform::Script lines;
  std::string error;
  EXPECT_TRUE(lines.Load(in, error)) << error;
  platform::Options options;
  options.card = platform::CardNamed(display);
  options.mouse = mouse;
  options.headless = true;
  PairRecorder recorder;
  platform::WatchPaint(&recorder);
  platform::HeadlessHooks hooks;
  hooks.on_shot = [](const std::string&) {};
  const int status = platform::RunHeadless(options, lines, &RunFieldLab, hooks);
  platform::WatchPaint(nullptr);
  ClearChargeList(ChargeList);
  platform::ReleaseAllBlocks();
  EXPECT_EQ(status, 0) << display;
  return recorder.Pairs();
}

// Every screen, worked from the keyboard alone: the menus, help pages and
// credits, the configuration, each drawing, each dialog with its value boxes,
// sliders and entry fields, and both messages.
constexpr const char* kKeyboardSession = R"(key right right down
key esc
key alt+o
key esc
key alt+o alt+a alt+u
key alt+p
key alt+p
key alt+p
key alt+a
key esc
key alt+e
key alt+p
key esc
key alt+r
key esc
key alt+c
key x
key esc
key alt+o alt+c alt+p del del del
type 50
key enter
key alt+c right right enter
key alt+v del
type 1
key enter
key alt+u left enter
key esc
key alt+o alt+g alt+l alt+o
key x
key alt+d alt+e alt+i
key alt+o alt+g alt+l alt+e alt+o
key alt+o alt+g alt+a alt+o
key up up enter
wait 3000
key esc
key alt+o alt+g alt+d alt+o
key up up up enter
key alt+o alt+g alt+s alt+o
key down down down enter
key alt+d alt+c alt+f
key alt+c del del del del
type -3
key enter
key alt+u right right enter
key alt+p
key down down down enter
key alt+l
key alt+a del del
type 2
key enter
key alt+1 right enter
key alt+x del
type 5
key enter
key alt+2 left enter
key alt+y del
type 3
key enter
key alt+3 right enter
key alt+m del
type 4
key enter
key alt+u right enter
key alt+c
key alt+a alt+a
key down down down enter
key alt+a alt+a
key left left left left left left left left left left enter
key alt+a alt+a
key right right right right right right right right right right enter
key esc
key alt+o alt+g alt+e alt+o
key x
key alt+d alt+c alt+a alt+p
key esc
key alt+o alt+l
key alt+d alt+e alt+c
key alt+o alt+g alt+l alt+o
key alt+s esc
key alt+s alt+c
)";

// The screens that differ with a mouse on the 640 x 480 screen: the potential at a
// click, picking with the pointer (the equipotential's readout follows it and
// never lets the program settle, hence the waits).
constexpr const char* kMouseSession = R"(move 100 100
click 100 50
click 590 20
click 350 225
click 350 170
click 590 20
key x
click 590 45
click 350 260
click 350 180
click 590 20
click 350 225
click 350 275
click 590 20
wait 100
move 200 100
wait 500
click 200 100
click 590 20
click 350 225
click 350 310
click 590 20
click 220 300
click 590 45
click 350 220
click 350 180
click 195 275
click 300 100
key esc
click 590 460
click 270 260
)";

// --- The pairs, where the program draws them, and what each must reach -------------

enum class Rule {
  kText,       // a text, tilde or sign on its ground: 4.5 : 1
  kDrawing,    // a drawing on the drawing area's ground: 4.5 : 1
  kIndicator,  // a bar that shows progress: 3 : 1, as for the parts of a control
  kBevel,      // a bevel edge of a square or button, whose state it shows: 3 : 1
  kShadowed,   // white drawn over its own black shadow: the shadow must reach 4.5 : 1
  kOverlap,    // one figure drawn over another (nothing asked, reported)
  kShade,      // corners of panels (nothing asked, reported)
};

constexpr double kTextContrast = 4.5;
constexpr double kIndicatorContrast = 3.0;
constexpr double kBevelContrast = 3.0;
constexpr int kBevelDark = 8, kBevelLight = 15;
constexpr int kShadow = 0;

struct UsedPair {
  int colour, ground;
  Figure figure;
  Rule rule;
  const char* where;
};

// Every pair the colour displays show (the sessions below gather them, and a
// pair drawn that is missing here fails the test). Bars of the surface colours
// 0, 7, 8 and 15 are panels, their edges, boxes and cleared areas: grounds, not
// figures.
constexpr UsedPair kUsedPairs[] = {
    {0, 7, Figure::kText, Rule::kText, "labels and button texts on the panels"},
    {4, 7, Figure::kText, Rule::kText, "hot letters on the panels"},
    {15, 0, Figure::kText, Rule::kText, "readouts, slider values, entry fields and help pages"},
    {4, 0, Figure::kText, Rule::kText, "\"Dados nao definidos\", \"Erro nos dados\""},
    {15, 7, Figure::kText, Rule::kShadowed, "the credits' lines over their black shadow"},
    {0, 7, Figure::kPixel, Rule::kText, "tildes on the panels"},
    {15, 0, Figure::kPixel, Rule::kText, "tildes on the help pages"},
    {4, 0, Figure::kPixel, Rule::kText, "the tilde of \"nao\" in its message"},
    {15, 7, Figure::kPixel, Rule::kShadowed, "the tilde of the credits over its shadow"},
    {0, 1, Figure::kLine, Rule::kText, "the minus sign of negative charges"},
    {0, 4, Figure::kLine, Rule::kText, "the plus sign of positive charges"},
    {1, 0, Figure::kLine, Rule::kDrawing, "field lines"},
    {5, 0, Figure::kLine, Rule::kDrawing, "equipotentials and the map"},
    {14, 0, Figure::kLine, Rule::kDrawing, "the free charge's trail"},
    {15, 0, Figure::kLine, Rule::kDrawing, "the crosshair, the scale arrow, the entry caret"},
    {1, 0, Figure::kDisc, Rule::kDrawing, "negative charges"},
    {4, 0, Figure::kDisc, Rule::kDrawing, "positive charges"},
    {14, 0, Figure::kDisc, Rule::kDrawing, "the free charge's picture, made at start"},
    {14, 0, Figure::kSprite, Rule::kDrawing, "the free charge in flight"},
    {15, 0, Figure::kSprite, Rule::kDrawing, "the free charge over a field line (14 xor 1)"},
    {11, 0, Figure::kSprite, Rule::kDrawing, "the free charge over an equipotential (14 xor 5)"},
    {1, 0, Figure::kSprite, Rule::kDrawing, "a field line the free charge uncovers"},
    {5, 0, Figure::kSprite, Rule::kDrawing, "an equipotential the free charge uncovers"},
    {10, 0, Figure::kBar, Rule::kIndicator, "the map's progress bar in its black box"},
    {15, 1, Figure::kLine, Rule::kOverlap, "the crosshair over a negative charge"},
    {15, 4, Figure::kLine, Rule::kOverlap, "the crosshair over a positive charge"},
    {1, 4, Figure::kLine, Rule::kOverlap, "a field line over a plate's positive charge"},
    {15, 1, Figure::kSprite, Rule::kOverlap, "the free charge over a negative charge"},
    {1, 7, Figure::kDisc, Rule::kOverlap, "charges redrawn over an open dialog's panel"},
    {4, 7, Figure::kDisc, Rule::kOverlap, "charges redrawn over an open dialog's panel"},
    {1, 8, Figure::kDisc, Rule::kOverlap, "charges redrawn over a panel's dark edge"},
    {4, 15, Figure::kDisc, Rule::kOverlap, "charges redrawn over a panel's light edge"},
    {8, 7, Figure::kLine, Rule::kBevel, "squares' and buttons' bevel edges in 8 (dark in classic)"},
    {15, 7, Figure::kLine, Rule::kBevel,
     "squares' and buttons' bevel edges in 15 (light in classic)"},
    {0, 15, Figure::kPixel, Rule::kShade, "panels' corner notches"},
};

bool IsSurface(const PairKey& key) {
  return key.figure == Figure::kBar &&
         (key.colour == 0 || key.colour == 7 || key.colour == 8 || key.colour == 15);
}

const UsedPair* Row(const PairKey& key) {
  for (const UsedPair& row : kUsedPairs) {
    if (row.colour == key.colour && row.ground == key.ground && row.figure == key.figure) {
      return &row;
    }
  }
  return nullptr;
}

// The contrast a row must reach in a palette, with what it is measured on; 0: none.
double Required(const UsedPair& row) {
  switch (row.rule) {
    case Rule::kText:
    case Rule::kDrawing:
    case Rule::kShadowed:
      return kTextContrast;
    case Rule::kIndicator:
      return kIndicatorContrast;
    case Rule::kBevel:
      return kBevelContrast;
    case Rule::kOverlap:
    case Rule::kShade:
      return 0;
  }
  return 0;
}

double Measured(const UsedPair& row, Palette palette) {
  const int colour = row.rule == Rule::kShadowed ? kShadow : row.colour;
  return Contrast(platform::PaletteRgb(colour, true, palette),
                  platform::PaletteRgb(row.ground, true, palette));
}

constexpr Palette kPalettes[] = {Palette::kClassic, Palette::kProjector, Palette::kPaper};
constexpr const char* kPaletteNames[] = {"classic", "projector", "paper"};

struct Session {
  const char* display;
  bool mouse;
};
constexpr Session kColourSessions[] = {{"vga", false}, {"vga", true}, {"ega", false}};
constexpr Session kTwoColourSessions[] = {{"cga", false}, {"herc", false}};

std::map<PairKey, PairSeen> Gathered(const Session& session) {
  return PairsDrawn(session.mouse ? kMouseSession : kKeyboardSession, session.display,
                    session.mouse);
}

TEST(PaletteContrast, AsTheAccessibilityGuidelinesReckonIt) {
  const struct {
    std::uint32_t a, b;
    double ratio;
  } cases[] = {
      {0x000000, 0xFFFFFF, 21.0}, {0xFFFFFF, 0x000000, 21.0}, {0x777777, 0xFFFFFF, 4.48},
      {0x0000AA, 0x000000, 1.58}, {0xAA00AA, 0x000000, 3.29}, {0x808080, 0x808080, 1.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(Contrast(c.a, c.b), c.ratio, 0.005) << c.a << " " << c.b;
}

// The recorder over the graphics calls themselves: text erased in its ground's
// colour leaves no pair, a disc is a ground for what is drawn on it, and a
// picture put back brings back the grounds under it.
TEST(PaletteRecorder, KnowsTheGroundUnderEveryFigure) {
  platform::ResetMachine(platform::VgaCard(), true);
  RegisterDriver(kDriverCodeEgaVga);
  RegisterFont(kSmallFont);
  int driver = kDriverDetect, mode = 0;
  PairRecorder recorder;
  platform::WatchPaint(&recorder);
  InitGraph(driver, mode, "");
  SetFillStyle(kSolidFill, 7);
  Bar(10, 10, 200, 100);
  SetColor(0);
  OutTextXY(20, 20, "Dados");
  SetColor(7);
  OutTextXY(20, 50, "Dados");  // drawn in the face's colour: shows nothing
  PutPixel(300, 300, 15);
  SetFillStyle(kSolidFill, 4);
  SetColor(4);
  FillEllipse(400, 300, 4, 4);
  SetColor(0);
  Line(398, 300, 402, 300);
  const std::size_t size = ImageSize(0, 0, 250, 150);
  ImageBlock saved = GetMem(size);
  GetImage(0, 0, 250, 150, saved);
  SetFillStyle(kSolidFill, 10);
  Bar(0, 0, 250, 150);
  PutImage(0, 0, saved, kCopyPut);
  FreeMem(saved, size);
  SetColor(8);
  Line(15, 95, 150, 95);  // on the face put back, not on the bar that covered it
  platform::WatchPaint(nullptr);
  CloseGraph();

  std::vector<std::tuple<int, int, Figure>> pairs;
  for (const auto& [key, seen] : recorder.Pairs()) {
    if (!IsSurface(key)) pairs.emplace_back(key.colour, key.ground, key.figure);
  }
  const std::vector<std::tuple<int, int, Figure>> expected = {
      {0, 4, Figure::kLine}, {0, 7, Figure::kText}, {4, 0, Figure::kDisc},  {8, 7, Figure::kLine},
      {10, 0, Figure::kBar}, {10, 7, Figure::kBar}, {15, 0, Figure::kPixel}};
  EXPECT_EQ(pairs, expected);
}

TEST(Palette, EveryPairTheColourScreensDrawIsKnownAndSeen) {
  std::map<PairKey, PairSeen> all;
  for (const Session& session : kColourSessions) {
    for (const auto& [key, seen] : Gathered(session)) {
      if (IsSurface(key)) continue;
      EXPECT_NE(Row(key), nullptr)
          << session.display << (session.mouse ? " with a mouse" : "") << ": " << key.colour
          << " on " << key.ground << " (" << FigureName(key.figure) << ") first at (" << seen.x
          << ", " << seen.y << ") is drawn but not in the table";
      all[key].count += seen.count;
    }
  }
  // Each pair that must stand out was drawn by some session, so that the
  // sessions do reach every screen the table names.
  for (const UsedPair& row : kUsedPairs) {
    if (Required(row) == 0) continue;
    EXPECT_TRUE(all.count({row.colour, row.ground, row.figure}))
        << row.colour << " on " << row.ground << " (" << FigureName(row.figure) << "), "
        << row.where << ": no session drew it";
  }
}

TEST(Palette, EveryPairStandsOutInTheProjectorAndPaperPalettes) {
  std::printf("%-10s %-8s %-9s %-9s %-9s  %s\n", "colours", "figure", "classic", "projector",
              "paper", "where");
  for (const UsedPair& row : kUsedPairs) {
    char colours[16];
    std::snprintf(colours, sizeof colours, "%d on %d", row.colour, row.ground);
    std::printf("%-10s %-8s", colours, FigureName(row.figure));
    for (Palette palette : kPalettes) {
      std::printf(" %6.2f:1 ", Contrast(platform::PaletteRgb(row.colour, true, palette),
                                        platform::PaletteRgb(row.ground, true, palette)));
    }
    std::printf(" %s%s\n", row.where, Required(row) == 0 ? " (nothing asked)" : "");
    if (row.rule == Rule::kShadowed) {
      std::printf("%-10s %-8s", "  shadow", "");
      for (Palette palette : kPalettes) std::printf(" %6.2f:1 ", Measured(row, palette));
      std::printf(" the black shadow under it, which must stand out\n");
    }
    for (std::size_t p = 1; p < std::size(kPalettes); ++p) {
      EXPECT_GE(Measured(row, kPalettes[p]), Required(row))
          << kPaletteNames[p] << ": " << row.colour << " on " << row.ground << ", " << row.where
          << (row.rule == Rule::kShadowed ? " (its shadow)" : "");
    }
  }
  // Where each of the two edge colours lies is all that tells a ticked square
  // from an unticked one, and a pressed button from a released one: where both
  // edges lie on one side of the face, they must stand apart from each other too.
  std::printf("%-10s %-8s", "8 and 15", "");
  for (Palette palette : kPalettes) {
    std::printf(" %6.2f:1 ", Contrast(platform::PaletteRgb(kBevelDark, true, palette),
                                      platform::PaletteRgb(kBevelLight, true, palette)));
  }
  std::printf(" the two bevel edges of a square or button, one against the other\n");
  for (std::size_t p = 1; p < std::size(kPalettes); ++p) {
    EXPECT_GE(Contrast(platform::PaletteRgb(kBevelDark, true, kPalettes[p]),
                       platform::PaletteRgb(kBevelLight, true, kPalettes[p])),
              kBevelContrast)
        << kPaletteNames[p] << ": the two bevel edges";
  }
}

// On CGA and Hercules a pixel is lit or not: the projector shows them as the
// classic palette does, white on black, and paper black on white.
TEST(Palette, TwoColourScreensAreBlackAndWhiteInEveryPalette) {
  for (const Session& session : kTwoColourSessions) {
    for (const auto& [key, seen] : Gathered(session)) {
      ASSERT_TRUE((key.colour == 0 || key.colour == 1) && (key.ground == 0 || key.ground == 1))
          << session.display << ": " << key.colour << " on " << key.ground;
      for (Palette palette : kPalettes) {
        EXPECT_GE(Contrast(platform::PaletteRgb(key.colour, false, palette),
                           platform::PaletteRgb(key.ground, false, palette)),
                  kTextContrast);
      }
    }
  }
  for (Palette palette : {Palette::kClassic, Palette::kProjector}) {
    EXPECT_EQ(platform::PaletteRgb(0, false, palette), 0x000000u);
    EXPECT_EQ(platform::PaletteRgb(1, false, palette), 0xFFFFFFu);
  }
  EXPECT_EQ(platform::PaletteRgb(0, false, Palette::kPaper), 0xFFFFFFu);
  EXPECT_EQ(platform::PaletteRgb(1, false, Palette::kPaper), 0x000000u);
}

// The 16 colours stay apart in every palette: the unused ones too, and the
// panels' face from the white of texts. A difference of 15 is plain at a glance;
// the classic colours are 28 apart at the least (blue and light blue).
TEST(Palette, SixteenColoursStayDistinct) {
  constexpr double kDistinct = 15;
  for (std::size_t p = 0; p < std::size(kPalettes); ++p) {
    for (int i = 0; i < 16; ++i) {
      for (int j = i + 1; j < 16; ++j) {
        EXPECT_GE(DeltaE(platform::PaletteRgb(i, true, kPalettes[p]),
                         platform::PaletteRgb(j, true, kPalettes[p])),
                  kDistinct)
            << kPaletteNames[p] << ": colours " << i << " and " << j;
      }
    }
  }
  // Classic is the standard palette, unchanged.
  EXPECT_EQ(platform::PaletteRgb(1, true, Palette::kClassic), 0x0000AAu);
  EXPECT_EQ(platform::PaletteRgb(7, true, Palette::kClassic), 0xAAAAAAu);
  EXPECT_EQ(platform::PaletteRgb(14, true, Palette::kClassic), 0xFFFF55u);
}

TEST(Palette, NamedOnTheCommandLine) {
  platform::Options o;
  std::string error;
  EXPECT_EQ(o.palette, Palette::kClassic);
  const std::pair<const char*, Palette> cases[] = {{"classic", Palette::kClassic},
                                                   {"projector", Palette::kProjector},
                                                   {"paper", Palette::kPaper}};
  for (const auto& [name, palette] : cases) {
    platform::Options options;
    ASSERT_EQ(platform::ParseOptions({"--palette", name, "--headless"}, options, error),
              platform::OptionsOutcome::kRun)
        << name;
    EXPECT_EQ(options.palette, palette) << name;
  }
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--palette", "Paper"}, {"--palette", ""}, {"--palette"}}) {
    platform::Options fresh;
    EXPECT_EQ(platform::ParseOptions(bad, fresh, error), platform::OptionsOutcome::kError);
    EXPECT_NE(error.find("--palette"), std::string::npos) << error;
  }
  EXPECT_NE(platform::UsageText().find("--palette classic|projector|paper"), std::string::npos);
}

// The palette is the host's alone: the program draws the same colour numbers
// whatever it is, and the machine shows them in the palette of the options.
TEST(Palette, TheMachineShowsTheOptionsPaletteAndTheProgramDrawsTheSame) {
  constexpr const char* kScript =
      "key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+e alt+o\nshot s\nkey alt+s alt+c\n";
  std::string error;
  std::vector<platform::Framebuffer> screens;
  for (std::size_t p = 0; p < std::size(kPalettes); ++p) {
    // A script is read as it runs, so each run takes its own.
    std::istringstream in(kScript);
    platform::Script lines;
    ASSERT_TRUE(lines.Load(in, error)) << error;
    platform::Options options;
    options.headless = true;
    options.palette = kPalettes[p];
    std::uint32_t ground = 0, face = 0;
    platform::HeadlessHooks hooks;
    hooks.on_shot = [&](const std::string&) {
      screens.push_back(platform::TheMachine().screen);
      ground = platform::PaletteRgb(0, true);
      face = platform::PaletteRgb(7, true);
    };
    const int status = platform::RunHeadless(options, lines, &RunFieldLab, hooks);
    // Charges live on past the end of the program, as in a real run.
    ClearChargeList(ChargeList);
    platform::ReleaseAllBlocks();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ground, platform::PaletteRgb(0, true, kPalettes[p])) << kPaletteNames[p];
    EXPECT_EQ(face, platform::PaletteRgb(7, true, kPalettes[p])) << kPaletteNames[p];
  }
  ASSERT_EQ(screens.size(), std::size(kPalettes));
  EXPECT_EQ(screens[1].pixels, screens[0].pixels);
  EXPECT_EQ(screens[2].pixels, screens[0].pixels);
  // A new machine (between runs) shows the classic colours again.
  platform::ResetMachine(platform::VgaCard(), true);
  EXPECT_EQ(platform::PaletteRgb(0, true), 0x000000u);
}

// The fieldlab command writes its pictures in the palette it was given.
class PaletteCommand : public testing_support::CommandRunTest {
 protected:
  // The picture's pixel as 0xRRGGBB.
  std::uint32_t PixelOf(const std::string& file, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (dir_ / file).string();
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
      ADD_FAILURE() << "cannot read " << path;
      return 0xFF000000u;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
  }
};

TEST_F(PaletteCommand, ShotsAreInThePaletteGiven) {
  const std::string script = "key alt+d alt+e alt+i\nshot s.png\nkey alt+s alt+c\n";
  struct Case {
    const char* args;
    int cx, cy;  // the dipole's charges lie 100 pixels either side of (cx, cy)
    int panel_x;
    std::uint32_t area, panel, positive;
  } cases[] = {
      {"", 270, 240, 545, 0x000000, 0xAAAAAA, 0xAA0000},
      {"--palette classic", 270, 240, 545, 0x000000, 0xAAAAAA, 0xAA0000},
      {"--palette projector", 270, 240, 545, 0x000000,
       platform::PaletteRgb(7, true, Palette::kProjector),
       platform::PaletteRgb(4, true, Palette::kProjector)},
      {"--palette paper", 270, 240, 545, 0xFFFFFF, 0x000000,
       platform::PaletteRgb(4, true, Palette::kPaper)},
      {"--palette paper --display cga", 270, 100, 545, 0xFFFFFF, 0x000000, 0x000000},
      {"--palette projector --display herc", 310, 174, 625, 0x000000, 0xFFFFFF, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(std::string("--headless --no-mouse ") + c.args, script).status, 0) << c.args;
    EXPECT_EQ(PixelOf("s.png", 10, 10), c.area) << c.args;
    EXPECT_EQ(PixelOf("s.png", c.panel_x, 150), c.panel) << c.args;
    // Inside the positive charge's disc, off its plus sign.
    EXPECT_EQ(PixelOf("s.png", c.cx - 97, c.cy + 3), c.positive) << c.args;
  }
  const auto bad = Run("--palette pink");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("fieldlab: bad value for --palette: 'pink'", 0), 0u) << bad.err;
}

}  // namespace
