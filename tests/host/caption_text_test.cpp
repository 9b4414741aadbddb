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

}  // namespace
