// SPDX-License-Identifier: MIT
// Walks every screen of the program on each display and watches what the
// graphics service draws. Every text must lie inside the innermost frame
// around its anchor (a panel, a button, a value box, the help window's text
// area) with at least one pixel to spare on every side, and every tilde must
// stand over the "a" or "o" it belongs to.
//
// Frames are recognised from the calls that draw their edges: a run of bars or
// of straight lines whose union is a rectangle's border, one or more pixels
// deep. A text's box runs across the columns it lights and down the font's
// whole line height, so a line without descenders still keeps their room.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/cp437.h"
#include "machine/font.h"
#include "machine/graph.h"
#include "shell/help.h"
#include "support/headless_run.h"
#include "support/new_process.h"
#include "toolkit/toolkit_fixture.h"
#include "toolkit/widgets.h"

namespace {

using platform::GraphCall;

struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;

  bool Empty() const { return x2 < x1 || y2 < y1; }
  bool Contains(int x, int y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
  bool Holds(const Box& b) const { return x1 <= b.x1 && b.x2 <= x2 && y1 <= b.y1 && b.y2 <= y2; }
  bool Meets(const Box& b) const {
    return !Empty() && !b.Empty() && x1 <= b.x2 && b.x1 <= x2 && y1 <= b.y2 && b.y1 <= y2;
  }
  bool operator==(const Box&) const = default;
  Box Shrunk(int k) const { return {x1 + k, y1 + k, x2 - k, y2 - k}; }
  long long Area() const { return static_cast<long long>(x2 - x1 + 1) * (y2 - y1 + 1); }
  std::string Show() const {
    std::ostringstream out;
    out << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
    return out.str();
  }
};

Box Union(const Box& a, const Box& b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

struct Frame {
  Box outer, inner;  // inner: the pixels within its edges
};

struct Point {
  int x, y;
  bool operator<(const Point& p) const { return x != p.x ? x < p.x : y < p.y; }
};

struct Text {
  std::string text;  // code page 437
  int size, colour;
  int left, top;           // the first glyph cell's corner
  int anchor_x, anchor_y;  // where the screen placed it
  std::set<Point> lit;     // the pixels it wrote
  Box box;                 // the columns it lights, the font's line height
  Box cell;                // every glyph cell, from the first to the last
  int order;
};

// A tilde as DrawTilde makes it: four pixels zigzagging over two rows.
struct Tilde {
  int x, y;  // its left column and upper row
  int colour;
  Box Extent() const { return {x, y, x + 3, y + 1}; }
};

bool IsTildeLetter(unsigned char c) {
  return c == 'a' || c == 'o' || c == 'A' || c == 'O';
}

// Listens to the drawing calls, and to the pixels only while a text is being
// drawn, to learn which pixels each text wrote.
class ScreenWatcher : public platform::CallWatcher, public platform::PaintWatcher {
 public:
  explicit ScreenWatcher(std::string where) : where_(std::move(where)) {}

  void Called(const GraphCall& call) override {
    using Kind = GraphCall::Kind;
    EndText();
    const Box box{call.x1, call.y1, call.x2, call.y2};
    if (call.kind != Kind::kPixel) pixels_.clear();
    switch (call.kind) {
      case Kind::kText:
        EndEdges();
        BeginText(call);
        break;
      case Kind::kBar:
        if (box.x2 - box.x1 < 2 || box.y2 - box.y1 < 2) {
          AddEdge(box, false);
        } else {
          EndEdges();
          Cover(box, false);
        }
        break;
      case Kind::kLine:
        if (call.x1 == call.x2 || call.y1 == call.y2) {
          AddEdge({std::min(call.x1, call.x2), std::min(call.y1, call.y2),
                   std::max(call.x1, call.x2), std::max(call.y1, call.y2)},
                  true);
        } else {
          EndEdges();
        }
        break;
      case Kind::kPixel:
        EndEdges();
        SeePixel(call);
        break;
      case Kind::kCover:
        EndEdges();
        Cover(box, true);
        break;
      case Kind::kDisc:
        EndEdges();
        Cover(box, false);
        break;
    }
  }

  void Painted(platform::Paint paint, int x, int y, std::uint8_t /*value*/) override {
    if (paint == platform::Paint::kText && drawing_text_) text_.lit.insert({x, y});
  }
  void ImageSaved(const std::uint8_t* /*image*/, int /*x*/, int /*y*/) override {}
  void ImagePutting(const std::uint8_t* /*image*/, int /*x*/, int /*y*/) override {}

  // Each tilde on the screen now over a letter of a text on it. Tildes may be
  // drawn before their text, so this waits until the program has settled.
  void CheckTildes() {
    EndText();
    for (const Tilde& t : tildes_) CheckTilde(t);
  }

  const std::vector<std::string>& Faults() {
    EndText();
    return faults_;
  }
  const std::set<std::string>& TextsSeen() const { return seen_; }
  const std::set<std::pair<int, int>>& TildesSeen() const { return tildes_seen_; }
  int TextsChecked() {
    EndText();
    return texts_checked_;
  }

 private:
  void Fault(const std::string& what) {
    if (fault_set_.insert(what).second) faults_.push_back(where_ + ": " + what);
  }

  static std::string Quoted(const std::string& cp437) {
    std::string out = "\"";
    for (unsigned char c : cp437) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    return out + "\"";
  }

  void BeginText(const GraphCall& call) {
    text_ = Text{};
    text_.text = std::string(call.text);
    text_.size = call.size;
    text_.colour = call.colour;
    text_.left = call.x1;
    text_.top = call.y1;
    text_.anchor_x = call.x2;
    text_.anchor_y = call.y2;
    text_.order = order_++;
    drawing_text_ = true;
    platform::WatchPaint(this);
  }

  // Once its pixels are in: whether the text lies inside its frame.
  void EndText() {
    if (!drawing_text_) return;
    drawing_text_ = false;
    platform::WatchPaint(nullptr);
    Text t = std::move(text_);
    if (t.lit.empty()) return;  // blanks only, or nothing on the screen
    int ink_left = INT_MAX, ink_right = INT_MIN;
    for (const Point& p : t.lit) {
      ink_left = std::min(ink_left, p.x);
      ink_right = std::max(ink_right, p.x);
    }
    t.box = {ink_left, t.top, ink_right, t.top + platform::StrokedTextHeight(t.size) - 1};
    t.cell = {t.left, t.top, t.left + platform::StrokedTextWidth(t.text, t.size) - 1, t.box.y2};
    seen_.insert(t.text);
    ++texts_checked_;

    const Frame* frame = Innermost(t.anchor_x, t.anchor_y);
    if (frame == nullptr) {
      Fault(Quoted(t.text) + " at " + t.box.Show() + " has no frame around its anchor");
    } else if (!frame->inner.Shrunk(1).Holds(t.box)) {
      Fault(Quoted(t.text) + " at " + t.box.Show() + " is not inside " + frame->inner.Show() +
            " with a pixel to spare");
    }
    texts_.push_back(std::move(t));
  }

  const Frame* Innermost(int x, int y) const {
    const Frame* best = nullptr;
    for (const Frame& f : frames_) {
      if (f.inner.Contains(x, y) && (best == nullptr || f.inner.Area() < best->inner.Area()))
        best = &f;
    }
    return best;
  }

  void SeePixel(const GraphCall& call) {
    pixels_.push_back(call);
    if (pixels_.size() < 4) return;
    const GraphCall* p = &pixels_[pixels_.size() - 4];
    const int x = p[0].x1, y = p[0].y1;
    const bool zigzag = p[1].x1 == x + 1 && p[1].y1 == y - 1 && p[2].x1 == x + 2 && p[2].y1 == y &&
                        p[3].x1 == x + 3 && p[3].y1 == y - 1;
    const bool one_colour =
        p[1].colour == p[0].colour && p[2].colour == p[0].colour && p[3].colour == p[0].colour;
    if (zigzag && one_colour) {
      tildes_.push_back({x, y - 1, p[0].colour});
      pixels_.clear();
    }
  }

  void CheckTilde(const Tilde& t) {
    const Box extent = t.Extent();
    // The shadowed credits draw a tilde over each of two texts a pixel apart:
    // each belongs to the text of its own colour; else the latest text counts.
    const auto rank = [&](const Text& text) {
      return std::pair(text.colour == t.colour, text.order);
    };
    const Text* over = nullptr;
    for (const Text& text : texts_) {
      if (text.cell.Holds(extent) && (over == nullptr || rank(text) > rank(*over))) over = &text;
    }
    const std::string name = "tilde at " + extent.Show();
    tildes_seen_.insert({t.x, t.y});
    if (over == nullptr) {
      Fault(name + " stands over no text");
      return;
    }
    // The glyph whose cell holds the tilde's left column.
    const std::string_view text = over->text;
    std::size_t i = 0;
    int cell_left = over->left, cell_right = over->left - 1;
    for (; i < text.size(); ++i) {
      cell_left = cell_right + 1;
      cell_right = over->left + platform::StrokedTextWidth(text.substr(0, i + 1), over->size) - 1;
      if (t.x <= cell_right) break;
    }
    const unsigned char letter = static_cast<unsigned char>(text[i]);
    const std::string on = name + " on " + Quoted(over->text) + ", letter " + std::to_string(i) +
                           " " + Quoted(std::string(1, static_cast<char>(letter))) +
                           " in columns " + std::to_string(cell_left) + ".." +
                           std::to_string(cell_right);
    if (!IsTildeLetter(letter)) {
      Fault(on + ": not an a or o");
      return;
    }
    if (t.x + 3 > cell_right) Fault(on + ": runs past the letter's cell");
    const Point pixels[] = {{t.x, t.y + 1}, {t.x + 1, t.y}, {t.x + 2, t.y + 1}, {t.x + 3, t.y}};
    for (const Point& p : pixels) {
      if (over->lit.count(p) != 0) Fault(on + ": a pixel lies on the text");
    }
    // Over a small letter it stands clear above it.
    int letter_top = INT_MAX;
    for (const Point& p : over->lit) {
      if (cell_left <= p.x && p.x <= cell_right) letter_top = std::min(letter_top, p.y);
    }
    if ((letter == 'a' || letter == 'o') && t.y + 1 >= letter_top)
      Fault(on + ": not above the letter");
  }

  void AddEdge(const Box& b, bool line) {
    if (!edges_.empty() && edges_are_lines_ != line) EndEdges();
    edges_are_lines_ = line;
    edges_.push_back(b);
  }

  // A run of edges makes a frame when they cover a rectangle's border one or
  // more pixels deep; the frame's inside is what lies within.
  void EndEdges() {
    std::vector<Box> edges;
    edges.swap(edges_);
    if (edges.size() < 4) return;
    Box all = edges[0];
    for (const Box& e : edges) all = Union(all, e);
    auto covered = [&](int x, int y) {
      return std::any_of(edges.begin(), edges.end(),
                         [&](const Box& e) { return e.Contains(x, y); });
    };
    // Corners may be left out: a value box's sunken edges leave two.
    auto border_covered = [&](const Box& r) {
      for (int x = r.x1 + 1; x < r.x2; ++x) {
        if (!covered(x, r.y1) || !covered(x, r.y2)) return false;
      }
      for (int y = r.y1 + 1; y < r.y2; ++y) {
        if (!covered(r.x1, y) || !covered(r.x2, y)) return false;
      }
      return true;
    };
    int depth = 0;
    while (!all.Shrunk(depth).Empty() && border_covered(all.Shrunk(depth))) ++depth;
    const Box inner = all.Shrunk(depth);
    if (depth == 0 || inner.x2 - inner.x1 < 2 || inner.y2 - inner.y1 < 2) return;
    // Drawn over whatever frames lay within it before.
    std::erase_if(frames_, [&](const Frame& f) { return all.Holds(f.outer); });
    frames_.push_back({all, inner});
  }

  // A filled rectangle, or one put back whole, hides what it covers. A bar
  // that fills a frame exactly (a pressed button on a two-colour display) keeps it.
  void Cover(const Box& b, bool whole) {
    std::erase_if(frames_,
                  [&](const Frame& f) { return b.Holds(f.outer) && (whole || !(b == f.outer)); });
    std::erase_if(texts_, [&](const Text& t) { return b.Meets(t.box); });
    std::erase_if(tildes_, [&](const Tilde& t) { return b.Meets(t.Extent()); });
  }

  std::string where_;
  std::vector<Frame> frames_;
  std::vector<Text> texts_;
  std::vector<Tilde> tildes_;
  std::vector<Box> edges_;
  bool edges_are_lines_ = false;
  std::vector<GraphCall> pixels_;
  Text text_;  // the one being drawn
  bool drawing_text_ = false;
  int order_ = 0;
  std::vector<std::string> faults_;
  std::set<std::string> fault_set_;
  std::set<std::string> seen_;
  std::set<std::pair<int, int>> tildes_seen_;
  int texts_checked_ = 0;
};

// Watches the graphics service for as long as it lives.
class Watching {
 public:
  explicit Watching(ScreenWatcher& watcher) { platform::WatchCalls(&watcher); }
  ~Watching() {
    platform::WatchCalls(nullptr);
    platform::WatchPaint(nullptr);
  }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;
};

// The checks themselves, on frames and texts drawn by hand.
class WatcherChecks : public OpenedDisplay {
 protected:
  void SetUp() override {
    OpenedDisplay::SetUp();
    SetTextStyle(kSmallFont, 0, 4);
  }
};

std::string First(const std::vector<std::string>& faults) {
  return faults.empty() ? "" : faults.front();
}

// The watcher found the one fault named, or none (nullptr).
void ExpectFault(ScreenWatcher& w, const char* fault, const std::string& what) {
  if (fault == nullptr) {
    EXPECT_TRUE(w.Faults().empty()) << what << ": " << First(w.Faults());
    return;
  }
  ASSERT_EQ(w.Faults().size(), 1u) << what;
  EXPECT_NE(w.Faults()[0].find(fault), std::string::npos) << w.Faults()[0];
}

// The last column a text lights, from its x.
int LastLitColumn(std::string_view text) {
  int last = 0;
  platform::DrawStrokedText(
      0, 0, text, 4,
      [](void* r, int x1, int, int x2, int) {
        *static_cast<int*>(r) = std::max({*static_cast<int*>(r), x1, x2});
      },
      &last);
  return last;
}

// A panel from (100, 100) to (200, 140): its inside runs from 102 to 198 across
// and 102 to 138 down, so a text's box may run from 103 to 197 and 103 to 137.
TEST_F(WatcherChecks, TextNeedsAPixelToSpareInsideItsFrame) {
  const int h = platform::StrokedTextHeight(4);
  const int reach = LastLitColumn("Hello world");
  const struct {
    int x, y;
    const char* fault;  // nullptr: none
  } cases[] =
      {
          {103, 103, nullptr},
          {102, 110, "is not inside"},  // on the first pixel within the left edge
          {110, 102, "is not inside"},  // on the first row within the top edge
          {110, 137 - h + 1, nullptr},
          {110, 138 - h + 1, "is not inside"},  // its descenders' room on the last row
          {197 - reach, 110, nullptr},
          {198 - reach, 110, "is not inside"},
          {20, 20, "has no frame"},
      };
  for (const auto& c : cases) {
    ScreenWatcher w("by hand");
    Watching watching(w);
    DrawPanel(100, 100, 200, 140, false);
    SetColor(0);
    OutTextXY(c.x, c.y, "Hello world");
    EXPECT_EQ(w.TextsChecked(), 1);
    ExpectFault(w, c.fault, std::to_string(c.x) + "," + std::to_string(c.y));
  }
}

TEST_F(WatcherChecks, InnermostFrameCounts) {
  ScreenWatcher w("by hand");
  Watching watching(w);
  DrawPanel(50, 50, 300, 200, false);
  DrawTextButton(kReleased, "Anterior", 60, 60);
  DrawTextButton(kReleased, "A rather long caption", 60, 100);  // fits the panel, not its button
  DrawValueBox(60, 140, 75, "");
  SetColor(15);
  OutTextXY(63, 145, "12345678901234");  // fits the panel, not the box
  ASSERT_EQ(w.Faults().size(), 2u) << First(w.Faults());
  EXPECT_NE(w.Faults()[0].find("A rather long caption"), std::string::npos) << w.Faults()[0];
  EXPECT_NE(w.Faults()[1].find("12345678901234"), std::string::npos) << w.Faults()[1];
}

TEST_F(WatcherChecks, TildeMustStandOverItsLetter) {
  // Tilde columns from the text's x, and the fault each placing makes.
  const int n = platform::StrokedTextWidth("N", 4), na = platform::StrokedTextWidth("Na", 4);
  const struct {
    int d;
    const char* fault;  // nullptr: none
  } cases[] = {
      {0, "not an a or o"},   // over the N
      {n, nullptr},           // over the a
      {na - 3, "runs past"},  // from the a into the o
      {na, nullptr},          // over the o
  };
  for (const auto& c : cases) {
    ScreenWatcher w("by hand");
    Watching watching(w);
    DrawPanel(100, 100, 300, 140, false);
    DrawHotKeyLabel(110, 110, 0, "Nao");
    DrawTilde(110, 110, c.d / 5.5L, 0);  // DrawTilde counts 5.5 columns a letter
    w.CheckTildes();
    EXPECT_EQ(w.TildesSeen().size(), 1u);
    ExpectFault(w, c.fault, "tilde " + std::to_string(c.d) + " columns in");
  }
}

TEST_F(WatcherChecks, PutBackPanelTakesItsFramesAndTextsAway) {
  ScreenWatcher w("by hand");
  Watching watching(w);
  DrawPanel(100, 100, 300, 200, true);
  DrawTextButton(kReleased, "Dados", 110, 110);
  DrawTilde(117, 114, 1.0L, 0);
  RestorePanel(100, 100);
  w.CheckTildes();
  EXPECT_EQ(w.TildesSeen().size(), 0u);
  SetColor(0);
  OutTextXY(120, 115, "x");
  ASSERT_EQ(w.Faults().size(), 1u);
  EXPECT_NE(w.Faults()[0].find("has no frame"), std::string::npos) << w.Faults()[0];
}

// One walk through a part of the program: script lines, where a "key" line
// with several keys stands for one line a key, so that the program settles
// (and the tildes are looked at) after every key.
struct Walk {
  const char* name;
  bool mouse;
  std::string script;
};

std::string OneKeyALine(const std::string& script) {
  std::istringstream in(script);
  std::string out, line;
  while (std::getline(in, line)) {
    if (line.rfind("key ", 0) != 0) {
      out += line + "\n";
      continue;
    }
    std::istringstream keys(line.substr(4));
    std::string key;
    while (keys >> key) out += "key " + key + "\n";
  }
  return out;
}

std::string Repeat(const std::string& key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += " " + key;
  return keys;
}

struct Display {
  const char* name;
  int cx, cy;
};

std::vector<Walk> Walks(const Display& d) {
  const std::string centre = std::to_string(d.cx) + " " + std::to_string(d.cy);
  const std::string near_charge = std::to_string(d.cx - 97) + " " + std::to_string(d.cy + 2);
  return {
      {"main screen readouts", true,
       "move 100 100\nclick 150 120\nkey alt+d alt+e alt+i\nclick " + near_charge + "\nclick " +
           centre + "\nmove 60 150\nkey alt+d alt+e alt+q\nclick 5 5"},
      {"main screen by keyboard", false,
       "key right right down down\nkey alt+d alt+e alt+c\nkey left left up"},
      {"help pages and credits", false,
       "key alt+o alt+a alt+u" + Repeat("alt+p", 4) + Repeat("alt+a", 4) +
           " esc\nkey alt+e alt+p alt+a esc\nkey alt+r alt+p esc\nkey alt+c x\nkey alt+c esc"},
      {"help pages with the mouse", true, "key alt+o alt+a alt+u alt+p\nkey alt+o"},
      {"operations menu", false, "key alt+o alt+l\nkey alt+o esc"},
      {"drawings without charges", false,
       "key alt+o alt+g alt+l alt+e alt+a alt+d alt+s alt+o\nkey x\nkey alt+o alt+g esc"},
      {"configuration", false,
       "key alt+o alt+c alt+c" + Repeat("left", 45) + " enter alt+c" + Repeat("right", 45) +
           " enter alt+u" + Repeat("right", 45) + " enter alt+u" + Repeat("left", 45) +
           " enter alt+p\ntype 55\nkey enter alt+v\ntype 4\nkey enter alt+o"},
      {"fixed charge", false,
       "key alt+d alt+c alt+f alt+c\ntype 7\nkey enter alt+u" + Repeat("right", 45) +
           " enter alt+u" + Repeat("left", 45) + " enter alt+d"},
      {"free charge", false,
       "key alt+d alt+c alt+l alt+a\ntype -12\nkey enter alt+x\ntype 20\nkey enter "
       "alt+y\ntype -20\nkey enter alt+m\ntype 300\nkey enter alt+1" +
           Repeat("left", 45) + " enter alt+2" + Repeat("right", 45) + " enter alt+3" +
           Repeat("left", 45) + " enter alt+u" + Repeat("right", 170) + " enter alt+c"},
      {"examples and deletion", false,
       "key alt+d alt+e alt+i\nkey alt+d alt+e alt+h\nkey alt+d alt+e alt+q\n"
       "key alt+d alt+e alt+c\nkey alt+d alt+c alt+a alt+a enter\nkey alt+d alt+c alt+a alt+p"},
      {"equipotential map", false, "key alt+d alt+e alt+i\nkey alt+o alt+g alt+e alt+o"},
      // A single charge of 0 leaves every level equal.
      {"map data error", false,
       "key alt+d alt+c alt+f alt+u" + Repeat("right", 20) +
           " enter alt+p enter esc\nkey alt+o alt+g alt+e alt+o\nkey x"},
      {"confirm exit", false, "key alt+s x\nkey alt+s alt+c"},
  };
}

constexpr Display kDisplays[] = {
    {"vga", 270, 240}, {"ega", 270, 175}, {"cga", 270, 100}, {"herc", 310, 174}};

void PrintTo(const Display& d, std::ostream* out) {
  *out << d.name;
}

class EveryScreen : public ::testing::TestWithParam<Display> {};

// Texts whose being drawn shows the walk reached their screens.
const char* const kTextsOfEveryScreen[] = {
    "      SELECCIONAR UM ITEM NO MENU",
    "    PARA FECHAR UMA JANELA",
    "    ALTERAR VALORES",
    "carregue na tecla \"Enter\".",
    "    CARGAS LIVRES",
    "    MENU CONFIGURAÇAO",
    "Próxima",
    "Dados nao definidos",
    "Erro nos dados",
    "Cálculo das equipotenciais",
    "Confirma?",
    "Posicionar",
    "Confirmar",
    "Potencial (V)",
    "(x1E-12 m)",
    "pagar uma carga",            // the deletion dialog
    "recisao (1 equipotencial)",  // the configuration
    "rsor de massa",              // the free charge
    "arga (x |qe|)",              // the fixed charge
    "polo",                       // the examples
};

TEST_P(EveryScreen, TextsStayInsideTheirFramesAndTildesOverTheirLetters) {
  const Display& d = GetParam();
  std::set<std::string> seen;
  std::set<std::pair<int, int>> tildes;
  for (const Walk& walk : Walks(d)) {
    ScreenWatcher watcher(std::string(d.name) + ", " + walk.name);
    testing_support::RunSettings settings;
    settings.display = d.name;
    settings.mouse = walk.mouse;
    settings.on_settled = [&watcher] { watcher.CheckTildes(); };
    // Not every global is set by the program's start.
    testing_support::ResetToNewProcess();
    {
      Watching watching(watcher);
      // The last line waits until the program has done what the keys began.
      const auto run =
          testing_support::RunScript(OneKeyALine(walk.script) + "shot end\n", settings);
      EXPECT_NE(run.status, -1) << walk.name;
    }
    for (const std::string& fault : watcher.Faults()) ADD_FAILURE() << fault;
    seen.insert(watcher.TextsSeen().begin(), watcher.TextsSeen().end());
    tildes.insert(watcher.TildesSeen().begin(), watcher.TildesSeen().end());
  }
  for (const char* text : kTextsOfEveryScreen)
    EXPECT_TRUE(seen.count(platform::Cp437(text))) << "the walk never drew \"" << text << "\"";
  for (const char* line : kCreditsLines)
    EXPECT_TRUE(seen.count(platform::Cp437(line))) << "the walk never drew \"" << line << "\"";
  // Every tilde of the screens: 15 on the help pages, 2 in the credits, 1 on
  // the main screen, 3 in the menus, 2 in the configuration, 1 in the message.
  EXPECT_EQ(tildes.size(), 24u);
}

INSTANTIATE_TEST_SUITE_P(, EveryScreen, ::testing::ValuesIn(kDisplays),
                         [](const ::testing::TestParamInfo<Display>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
