// SPDX-License-Identifier: MIT
#include "host/caption_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "machine/font.h"

namespace {

using platform::CaptionLayout;
using platform::CaptionPlace;
using platform::CaptionRect;
using platform::LayOutBesidePanel;
using platform::LayOutCaption;
using platform::RenderCaption;

constexpr double kPanelShare = 101.0 / 640;
const std::string kCaption = "As linhas de força saem da carga positiva e entram na negativa";

int LineUnits(const std::vector<CaptionLayout::Glyph>& line) {
  int units = 0;
  for (const auto& g : line) units += platform::GlyphAdvance(g.code);
  return units;
}

// The screens of classrooms: where the caption goes, that its letters are a
// 25th of the display's height or more, that it stays on the output, off the
// side panel, and that every line fits its box. A left margin takes it only
// where a line there holds a dozen letters (of 6 grid units on average):
// 1920x1080's 240 pixels beside the picture held a word or two a line.
TEST(Caption, GoesInAMarginWideEnoughElseInABandOverTheDrawingArea) {
  constexpr double kDozenLetters = 12 * 6;
  const struct {
    const char* what;
    int output_w, output_h;
    CaptionRect picture;
    int display_h;
    CaptionPlace place;
  } cases[] = {
      {"1920x1080 full screen", 1920, 1080, {240, 0, 1440, 1080}, 1080, CaptionPlace::kBand},
      {"1366x768 full screen", 1366, 768, {171, 0, 1024, 768}, 768, CaptionPlace::kBand},
      {"2560x1080 full screen", 2560, 1080, {560, 0, 1440, 1080}, 1080, CaptionPlace::kLeftMargin},
      {"a 4:3 window on 1366x768", 1013, 760, {0, 0, 1013, 760}, 768, CaptionPlace::kBand},
      {"a 4:3 window on 1920x1080", 1400, 1050, {0, 0, 1400, 1050}, 1080, CaptionPlace::kBand},
      {"1280x1024 full screen", 1280, 1024, {0, 32, 1280, 960}, 1024, CaptionPlace::kBand},
      {"a tall window", 800, 1100, {0, 250, 800, 600}, 1080, CaptionPlace::kBottomMargin},
  };
  for (const auto& c : cases) {
    const CaptionLayout layout =
        LayOutCaption(kCaption, c.output_w, c.output_h, c.picture, kPanelShare, c.display_h);
    EXPECT_EQ(layout.place, c.place) << c.what;
    EXPECT_GE(layout.letter_height * 25, c.display_h) << c.what;
    const CaptionRect& b = layout.box;
    EXPECT_GE(b.x, 0) << c.what;
    EXPECT_GE(b.y, 0) << c.what;
    EXPECT_LE(b.x + b.width, c.output_w) << c.what;
    EXPECT_LE(b.y + b.height, c.output_h) << c.what;
    // Never over the side panel, which reaches from the top to the foot of the picture.
    const int panel_left =
        c.picture.x + static_cast<int>(c.picture.width * (1 - kPanelShare) + 0.5);
    const bool beside_or_below = b.y >= c.picture.y + c.picture.height;
    EXPECT_TRUE(beside_or_below || b.x + b.width <= panel_left) << c.what;
    if (c.place == CaptionPlace::kBand) {
      EXPECT_EQ(b.y + b.height, c.picture.y + c.picture.height) << c.what;
      EXPECT_LE(b.height, c.picture.height / 2) << c.what;
      // The margin left of the picture was too narrow, and the band takes its foot too.
      EXPECT_LT((c.picture.x - layout.padding) / layout.unit, kDozenLetters) << c.what;
      EXPECT_EQ(b.x, 0) << c.what;
    }
    if (c.place == CaptionPlace::kLeftMargin) {
      EXPECT_GE((b.width - layout.padding) / layout.unit, kDozenLetters) << c.what;
      EXPECT_EQ(b.x + b.width, c.picture.x) << c.what;
    }
    // Some 62 letters, wherever they go, in a few lines a class can follow.
    EXPECT_LE(layout.lines.size(), 6u) << c.what;
    ASSERT_GE(layout.lines.size(), 1u) << c.what;
    for (const auto& line : layout.lines) {
      EXPECT_LE(LineUnits(line) * layout.unit, b.width - layout.padding + 0.01) << c.what;
    }
    EXPECT_GE(b.height, static_cast<int>(layout.lines.size()) * layout.line_pitch) << c.what;
  }
}

// Wrapped at blanks: every word of the caption is kept, in order.
TEST(Caption, WrapsAtBlanksKeepingEveryWord) {
  const CaptionLayout layout =
      LayOutCaption(kCaption, 2560, 1080, {560, 0, 1440, 1080}, kPanelShare, 1080);
  ASSERT_EQ(layout.place, CaptionPlace::kLeftMargin);
  ASSERT_GT(layout.lines.size(), 2u);
  std::string joined;
  for (const auto& line : layout.lines) {
    if (!joined.empty()) joined += ' ';
    EXPECT_NE(line.front().code, ' ');
    EXPECT_NE(line.back().code, ' ');
    for (const auto& g : line) joined += static_cast<char>(g.code);
  }
  EXPECT_EQ(joined,
            "As linhas de for\x87"
            "a saem da carga positiva e entram na negativa");
}

TEST(Caption, NoTextNoCaption) {
  EXPECT_EQ(LayOutCaption("", 1920, 1080, {240, 0, 1440, 1080}, kPanelShare, 1080).place,
            CaptionPlace::kNone);
}

// The letters are solid where their strokes run, the ground clear round them,
// and the padding stays clear; an accent the code page lacks is drawn too.
TEST(Caption, LettersAreSolidStrokesOnAClearGround) {
  const CaptionLayout layout =
      LayOutCaption("Não", 1920, 1080, {240, 0, 1440, 1080}, kPanelShare, 1080);
  ASSERT_EQ(layout.lines.size(), 1u);
  const auto coverage = RenderCaption(layout);
  const int w = layout.box.width, h = layout.box.height;
  ASSERT_EQ(coverage.size(), static_cast<std::size_t>(w * h));
  const auto solid = std::count(coverage.begin(), coverage.end(), 255);
  const auto clear = std::count(coverage.begin(), coverage.end(), 0);
  EXPECT_GT(solid, 200);
  EXPECT_GT(clear, w * h / 2);
  const int pad = layout.padding / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (y < pad || y >= h - pad || x < pad || x >= w - pad) {
        ASSERT_EQ(coverage[static_cast<std::size_t>(y * w + x)], 0) << x << "," << y;
      }
    }
  }
  const auto plain =
      RenderCaption(LayOutCaption("Nao", 1920, 1080, {240, 0, 1440, 1080}, kPanelShare, 1080));
  EXPECT_GT(solid, std::count(plain.begin(), plain.end(), 255));
}

// The probes' panel as the instruments give it, the widest values a reading has.
const std::vector<std::string> kPanel = {
    "A  V=-3.08E+02 V  E=8.95E+12 V/m  -179.9 graus",
    "B  V=1.23E+03 V  E=1.10E+13 V/m  49.0 graus",
    "B-A  dV=1.54E+03 V  d=2.34E-10 m",
};

std::string Text(const std::vector<CaptionLayout::Glyph>& line) {
  std::string text;
  for (const auto& g : line) text += static_cast<char>(g.code);
  return text;
}

bool Overlap(const CaptionRect& a, const CaptionRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The screens of classrooms, each with a lesson's caption where it goes: the
// panel goes right of the picture where that margin holds its widest value at
// a 50th of the display's height or more, a value a line, on the output and
// clear of the caption; a 4:3 output has no such margin.
TEST(BesidePanel, GoesRightOfThePictureWhereTheMarginHoldsIt) {
  const struct {
    const char* what;
    int output_w, output_h;
    CaptionRect picture;
    bool beside;
  } cases[] = {
      {"1920x1080 full screen", 1920, 1080, {240, 0, 1440, 1080}, true},
      {"2560x1080 full screen", 2560, 1080, {560, 0, 1440, 1080}, true},
      {"1366x768 full screen", 1366, 768, {171, 0, 1024, 768}, true},
      {"1024x768 full screen", 1024, 768, {0, 0, 1024, 768}, false},
      {"1280x1024 full screen", 1280, 1024, {0, 32, 1280, 960}, false},
      {"a window a little wider than 4:3", 1100, 768, {38, 0, 1024, 768}, false},
  };
  for (const auto& c : cases) {
    const int display_h = c.output_h;
    const CaptionLayout caption =
        LayOutCaption(kCaption, c.output_w, c.output_h, c.picture, kPanelShare, display_h);
    const CaptionLayout panel =
        LayOutBesidePanel(kPanel, c.output_w, c.output_h, c.picture, display_h, &caption.box);
    if (!c.beside) {
      EXPECT_EQ(panel.place, CaptionPlace::kNone) << c.what;
      continue;
    }
    ASSERT_EQ(panel.place, CaptionPlace::kRightMargin) << c.what;
    const CaptionRect& b = panel.box;
    EXPECT_GE(b.x, c.picture.x + c.picture.width) << c.what;  // off the picture and its side panel
    EXPECT_LE(b.x + b.width, c.output_w) << c.what;
    EXPECT_GE(b.y, 0) << c.what;
    EXPECT_LE(b.y + b.height, c.output_h) << c.what;
    EXPECT_FALSE(Overlap(b, caption.box)) << c.what;
    EXPECT_GE(panel.letter_height * 50, display_h) << c.what;
    EXPECT_LE(panel.letter_height * 40, display_h + 40) << c.what;
    EXPECT_FALSE(panel.centred) << c.what;
    std::vector<std::string> lines;
    for (const auto& line : panel.lines) {
      EXPECT_LE(LineUnits(line) * panel.unit, b.width - 2 * panel.padding + 0.01) << c.what;
      lines.push_back(Text(line));
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"A", "V=-3.08E+02 V", "E=8.95E+12 V/m", "-179.9 graus", "B",
                                        "V=1.23E+03 V", "E=1.10E+13 V/m", "49.0 graus", "B-A",
                                        "dV=1.54E+03 V", "d=2.34E-10 m"}))
        << c.what;
  }
}

// A caption that reaches into the margin keeps it: the panel goes above it
// where it fits there, and otherwise not beside the picture at all.
TEST(BesidePanel, NeverCoversTheCaption) {
  const CaptionRect picture{240, 0, 1440, 1080};
  const CaptionRect low{0, 700, 1920, 380};
  const CaptionLayout above = LayOutBesidePanel(kPanel, 1920, 1080, picture, 1080, &low);
  ASSERT_EQ(above.place, CaptionPlace::kRightMargin);
  EXPECT_LE(above.box.y + above.box.height, low.y);
  const CaptionRect high{0, 200, 1920, 880};
  EXPECT_EQ(LayOutBesidePanel(kPanel, 1920, 1080, picture, 1080, &high).place, CaptionPlace::kNone);
  EXPECT_EQ(LayOutBesidePanel({}, 1920, 1080, picture, 1080, nullptr).place, CaptionPlace::kNone);
}

// Each value starts at the box's left padding, as a table of readings does,
// where a caption's line is centred.
TEST(BesidePanel, LinesAreLeftAligned) {
  const CaptionLayout panel =
      LayOutBesidePanel(kPanel, 1920, 1080, {240, 0, 1440, 1080}, 1080, nullptr);
  ASSERT_EQ(panel.place, CaptionPlace::kRightMargin);
  const auto coverage = RenderCaption(panel);
  const int w = panel.box.width;
  // The first line, "A": its letter in the left fifth of the box, nothing right of it.
  int leftmost = w, rightmost = -1;
  for (int y = panel.padding; y < panel.padding + panel.line_pitch; ++y) {
    for (int x = 0; x < w; ++x) {
      if (coverage[static_cast<std::size_t>(y * w + x)] == 0) continue;
      leftmost = std::min(leftmost, x);
      rightmost = std::max(rightmost, x);
    }
  }
  ASSERT_GE(rightmost, 0);
  EXPECT_GE(leftmost, panel.padding / 2);
  EXPECT_LE(leftmost, panel.padding + 2);
  EXPECT_LT(rightmost, w / 5);
}

}  // namespace
