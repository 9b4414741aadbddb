// SPDX-License-Identifier: MIT
#include "shell/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/charges.h"
#include "machine/graph.h"
#include "screen/globals.h"
#include "support/dialog_run.h"
#include "support/headless_run.h"

namespace {

using platform::Framebuffer;
using testing_support::CountColour;
using testing_support::Keyboard;
using testing_support::PixelAt;
using testing_support::RunScreen;
using testing_support::SavePicture;
using testing_support::ScreenRunSettings;

constexpr int kCx = 270, kCy = 240;

class Help : public testing_support::ScreenTest {};

// Which of the ten line places of the text window hold white pixels.
std::vector<bool> LitLines(const Framebuffer& s, int cx, int cy) {
  std::vector<bool> lit;
  for (int i = 0; i < 10; ++i) {
    const int y = cy - 90 + 15 * i;
    lit.push_back(CountColour(s, cx - 118, y, cx + 120, y + 10, 15) > 0);
  }
  return lit;
}

std::vector<bool> FirstLines(int n) {
  std::vector<bool> v(10, false);
  for (int i = 0; i < n; ++i) v[i] = true;
  return v;
}

bool TildeAt(const Framebuffer& s, int x, int y, long double pos, int colour) {
  const int d = static_cast<int>(RoundHalfAway(pos * 5.5L));
  return PixelAt(s, x + d, y + 7) == colour && PixelAt(s, x + d + 1, y + 6) == colour &&
         PixelAt(s, x + d + 2, y + 7) == colour && PixelAt(s, x + d + 3, y + 6) == colour;
}

TEST(HelpPages, LinesHoldAtMostFortyCharacters) {
  for (HelpPage p : {HelpPage::kUsage1, HelpPage::kUsage2, HelpPage::kUsage3, HelpPage::kUsage4,
                     HelpPage::kScales, HelpPage::kErrors}) {
    HelpLine* page = BuildHelpPage(p);
    int lines = 0;
    for (const HelpLine* l = page; l != nullptr; l = l->Next, ++lines) {
      EXPECT_LE(l->Text.size(), 40u) << l->Text;
    }
    EXPECT_LE(lines, 10);
    ReleaseHelpPage(page);
    EXPECT_EQ(page, nullptr);
  }
}

TEST_F(Help, UsagePagesTurnWithinOneToFour) {
  const auto run = RunScreen(&HelpMenu,
                             "shot menu\nkey alt+u\nshot page1\nkey alt+a\nshot page1_again\n"
                             "key alt+p\nshot page2\nkey alt+p\nshot page3\nkey alt+p\nshot page4\n"
                             "key alt+p\nshot page4_again\nkey alt+a\nshot back3\nkey esc\n"
                             "shot menu_again\nkey esc\n",
                             Keyboard());
  for (const char* name : {"menu", "page1", "page2", "page3", "page4"}) {
    SavePicture(run.shots.at(name), std::string("help_usage_") + name);
  }
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(LitLines(run.shots.at("page1"), kCx, kCy), FirstLines(8));
  EXPECT_EQ(LitLines(run.shots.at("page2"), kCx, kCy), FirstLines(10));
  EXPECT_EQ(LitLines(run.shots.at("page3"), kCx, kCy), FirstLines(9));
  EXPECT_EQ(LitLines(run.shots.at("page4"), kCx, kCy), FirstLines(6));
  // "Anterior" on page 1 and "Próxima" on page 4 draw the same page again.
  EXPECT_TRUE(run.shots.at("page1_again").pixels == run.shots.at("page1").pixels);
  EXPECT_TRUE(run.shots.at("page4_again").pixels == run.shots.at("page4").pixels);
  EXPECT_TRUE(run.shots.at("back3").pixels == run.shots.at("page3").pixels);
  // The tildes of pages 2 and 3.
  const auto& p2 = run.shots.at("page2");
  EXPECT_TRUE(TildeAt(p2, kCx - 105, kCy - 65, 4.5L, 15));
  EXPECT_TRUE(TildeAt(p2, kCx - 105, kCy - 20, 4.5L, 15));
  EXPECT_TRUE(TildeAt(p2, kCx - 74, kCy + 25, 4.5L, 15));
  EXPECT_TRUE(TildeAt(p2, kCx - 15, kCy + 25, 4.5L, 15));
  EXPECT_TRUE(TildeAt(run.shots.at("page3"), kCx - 11, kCy - 65, 4.5L, 15));
  // The window and its two buttons: panel at (cx - 125, cy - 100), 250 by 200.
  EXPECT_EQ(PixelAt(p2, kCx - 125, kCy), 15);
  EXPECT_EQ(PixelAt(p2, kCx + 125, kCy), 8);
  EXPECT_EQ(PixelAt(p2, kCx - 115, kCy + 80), 8);  // "Anterior", its dark left edge
  EXPECT_EQ(PixelAt(p2, kCx + 45, kCy + 80), 8);   // "Próxima"
  // Closed, the page gives way to the help menu again, as it first was.
  EXPECT_TRUE(run.shots.at("menu_again").pixels == run.shots.at("menu").pixels);
  EXPECT_TRUE(run.after_screen.pixels == run.before_screen.pixels);
  EXPECT_EQ(run.blocks_after, run.blocks_before);
}

TEST_F(Help, ScalesWithItsArrowAndErrorsOnlyFlashTheirButtons) {
  const auto run = RunScreen(&HelpMenu,
                             "key alt+e\nshot scales\nkey alt+p\nshot flashed\nkey alt+a\n"
                             "shot flashed2\nkey esc\nkey alt+r\nshot errors\nkey alt+p\n"
                             "shot flashed3\nkey alt+o\nkey alt+o\n",
                             Keyboard());
  SavePicture(run.shots.at("scales"), "help_scales");
  SavePicture(run.shots.at("errors"), "help_errors");
  ASSERT_TRUE(run.returned);
  const auto& s = run.shots.at("scales");
  // Ten lines, the ninth empty; the arrow crosses the place of the ninth.
  EXPECT_EQ(LitLines(s, kCx, kCy), FirstLines(10));
  EXPECT_EQ(CountColour(s, kCx - 118, kCy + 30, kCx - 52, kCy + 40, 15), 0);
  // The arrow: 100 pixels for 1E-10 m, a tick at the left, a head at the right.
  EXPECT_EQ(CountColour(s, kCx - 50, kCy + 40, kCx + 50, kCy + 40, 15), 101);
  EXPECT_EQ(CountColour(s, kCx - 50, kCy + 37, kCx - 50, kCy + 43, 15), 7);
  EXPECT_EQ(PixelAt(s, kCx + 47, kCy + 37), 15);
  EXPECT_EQ(PixelAt(s, kCx + 48, kCy + 38), 15);
  EXPECT_EQ(PixelAt(s, kCx + 47, kCy + 43), 15);
  EXPECT_EQ(PixelAt(s, kCx + 49, kCy + 41), 15);
  EXPECT_EQ(PixelAt(s, kCx + 51, kCy + 40), 0);
  for (const auto& t : {std::make_tuple(-50, -80, 3.2L), std::make_tuple(85, -65, 2.4L),
                        std::make_tuple(5, -50, 2.3L), std::make_tuple(85, -35, 2.4L),
                        std::make_tuple(-10, -20, 2.6L), std::make_tuple(-33, -5, 1.0L)}) {
    EXPECT_TRUE(TildeAt(s, kCx + std::get<0>(t), kCy + std::get<1>(t), std::get<2>(t), 15));
  }
  EXPECT_TRUE(run.shots.at("flashed").pixels == s.pixels);
  EXPECT_TRUE(run.shots.at("flashed2").pixels == s.pixels);

  const auto& e = run.shots.at("errors");
  EXPECT_EQ(LitLines(e, kCx, kCy), FirstLines(8));
  EXPECT_TRUE(TildeAt(e, kCx - 65, kCy - 95, 11.5L, 15));
  EXPECT_TRUE(TildeAt(e, kCx - 121, kCy - 80, 2.3L, 15));
  EXPECT_TRUE(TildeAt(e, kCx + 5, kCy - 80, 8.3L, 15));
  EXPECT_TRUE(TildeAt(e, kCx - 35, kCy - 5, 7.8L, 15));
  EXPECT_TRUE(run.shots.at("flashed3").pixels == e.pixels);
  EXPECT_EQ(run.blocks_after, run.blocks_before);
}

void DrawSomethingOnTheArea() {
  SetColor(14);
  Line(0, 20, 500, 20);
}

TEST_F(Help, ClosingAPageWipesTheDrawingAreaButKeepsTheCharges) {
  ChargesDefined = true;
  ChargeList = NewCharge(5, 40, 400);
  for (const char* close : {"key esc", "key alt+o", "click 580 20"}) {
    ScreenRunSettings settings;
    settings.before = &DrawSomethingOnTheArea;
    const auto run = RunScreen(
        &HelpMenu, std::string("key alt+r\nshot page\n") + close + "\nshot menu\nkey esc\n",
        settings);
    ASSERT_TRUE(run.returned) << close;
    EXPECT_EQ(PixelAt(run.shots.at("page"), 10, 20), 14) << close;
    EXPECT_EQ(PixelAt(run.shots.at("menu"), 10, 20), 0) << close;
    EXPECT_EQ(PixelAt(run.shots.at("menu"), 42, 398), 4) << close;        // the charge, redrawn
    EXPECT_EQ(PixelAt(run.shots.at("menu"), kCx - 90, kCy), 7) << close;  // the menu again
    EXPECT_EQ(PixelAt(run.after_screen, 10, 20), 0) << close;
    EXPECT_EQ(run.blocks_after, run.blocks_before) << close;
  }
}

TEST_F(Help, TheCreditsWithShadowsAndTheirTilde) {
  const auto run = RunScreen(&HelpMenu, "key alt+c\nshot credits\nkey esc\n");
  const auto& s = run.shots.at("credits");
  SavePicture(s, "help_credits");
  ASSERT_TRUE(run.returned);  // the Esc closed the credits, then the menu
  // The panel (cx - 120, cy - 80)-(cx + 120, cy + 80).
  EXPECT_EQ(PixelAt(s, kCx - 120, kCy), 15);
  EXPECT_EQ(PixelAt(s, kCx + 120, kCy), 8);
  EXPECT_EQ(PixelAt(s, kCx - 115, kCy + 70), 7);
  // Each line white at its place with a black shadow.
  for (const auto& [x, y] : {std::pair{-20, -55}, {-7, -25}, {-70, 0}, {-35, 35}}) {
    EXPECT_GT(CountColour(s, kCx + x, kCy + y, kCx + 118, kCy + y + 14, 15), 0) << y;
    EXPECT_GT(CountColour(s, kCx + x, kCy + y, kCx + 118, kCy + y + 14, 0), 0) << y;
  }
  // The name line's tilde, white at (cx - 70, cy - 4) over its black shadow.
  EXPECT_TRUE(TildeAt(s, kCx - 70, kCy - 4, 3.1L, 15));
  EXPECT_EQ(PixelAt(s, kCx - 69 + 17, kCy + 4), 0);
  EXPECT_EQ(PixelAt(s, kCx - 69 + 19, kCy + 4), 0);
  EXPECT_EQ(PixelAt(s, kCx - 69 + 20, kCy + 3), 0);
  EXPECT_TRUE(run.after_screen.pixels == run.before_screen.pixels);
  EXPECT_EQ(run.blocks_after, run.blocks_before);
}

TEST_F(Help, WhatEndsTheCreditsGoesOnToTheMenu) {
  // A key the menu does not use: the menu comes back and ignores it.
  const auto ignored = RunScreen(&HelpMenu, "key alt+c\nkey x\nshot menu\nkey esc\n", Keyboard());
  ASSERT_TRUE(ignored.returned);
  const auto& m = ignored.shots.at("menu");
  SavePicture(m, "help_after_credits");
  EXPECT_EQ(PixelAt(m, kCx - 90, kCy), 7);   // the menu's face
  EXPECT_EQ(PixelAt(m, kCx - 110, kCy), 0);  // no credits panel around it
  // A click ends the credits too; the menu's square buttons, drawn again, wait
  // for its release, so the menu does not take it even over "Créditos".
  const auto clicked = RunScreen(&HelpMenu,
                                 "click 350 295\nshot credits\nmove 350 295\npress\nrelease\n"
                                 "shot again\nkey esc\n");
  ASSERT_TRUE(clicked.returned);
  EXPECT_EQ(PixelAt(clicked.shots.at("credits"), kCx - 115, kCy + 70), 7);
  EXPECT_EQ(PixelAt(clicked.shots.at("again"), kCx - 115, kCy + 70), 0);
  EXPECT_EQ(PixelAt(clicked.shots.at("again"), kCx - 90, kCy), 7);
  EXPECT_EQ(clicked.blocks_after, clicked.blocks_before);
}

TEST_F(Help, ByMouseEntriesPagesAndClosing) {
  const auto run = RunScreen(&HelpMenu,
                             "click 120 240\nshot ignored\nclick 350 190\nshot page1\n"
                             "click 340 320\nshot page2\nclick 180 320\nshot page1_again\n"
                             "click 580 20\nshot menu\nclick 350 215\nshot scales\nclick 580 20\n"
                             "click 580 20\n");
  ASSERT_TRUE(run.returned);
  // A click on a label, not its square, is ignored.
  EXPECT_TRUE(run.shots.at("ignored").pixels == run.before_screen.pixels ||
              PixelAt(run.shots.at("ignored"), kCx - 90, kCy) == 7);
  EXPECT_EQ(LitLines(run.shots.at("page1"), kCx, kCy), FirstLines(8));
  EXPECT_EQ(LitLines(run.shots.at("page2"), kCx, kCy), FirstLines(10));
  EXPECT_TRUE(run.shots.at("page1_again").pixels == run.shots.at("page1").pixels);
  EXPECT_EQ(CountColour(run.shots.at("scales"), kCx - 50, kCy + 40, kCx + 50, kCy + 40, 15), 101);
  EXPECT_TRUE(run.after_screen.pixels == run.before_screen.pixels);
}

TEST_F(Help, APageOnCga) {
  // CGA: centre (270, 100); the window reaches past the bottom row.
  ScreenRunSettings settings;
  settings.display = "cga";
  settings.mouse = false;
  const auto run =
      RunScreen(&HelpMenu, "shot menu\nkey alt+e\nshot scales\nkey esc\nkey esc\n", settings);
  SavePicture(run.shots.at("menu"), "help_cga_menu");
  SavePicture(run.shots.at("scales"), "help_cga_scales");
  ASSERT_TRUE(run.returned);
  const auto& s = run.shots.at("scales");
  EXPECT_EQ(CountColour(s, kCx - 50, 140, kCx + 50, 140, 1), 101);
  EXPECT_EQ(PixelAt(s, kCx - 50, 137), 1);
  EXPECT_GT(CountColour(s, kCx - 115, 10, kCx + 115, 22, 1), 0);  // "CARGAS LIVRES"
  EXPECT_EQ(PixelAt(run.shots.at("menu"), kCx - 90, 100), 1);     // the menu's face is lit
  EXPECT_TRUE(run.after_screen.pixels == run.before_screen.pixels);
}

// Through the operations menu: "Ajuda", a page, the credits, back to the main screen.
TEST_F(Help, ThroughTheOperationsMenu) {
  struct Case {
    const char* script;
    bool mouse;
  } cases[] = {
      {"shot main\nkey alt+o alt+a\nshot menu\nkey alt+u\nkey alt+p\nshot page\nkey alt+o\n"
       "key alt+c\nshot credits\nkey x\nkey alt+o\nshot after\n",
       false},
      {"shot main\nclick 570 20\nclick 350 190\nshot menu\nclick 350 190\nclick 340 320\n"
       "shot page\nclick 570 20\nclick 350 295\nshot credits\nkey x\nclick 570 20\nshot after\n",
       true},
  };
  for (const auto& c : cases) {
    testing_support::RunSettings settings;
    settings.mouse = c.mouse;
    const auto run = testing_support::RunScript(c.script, settings);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(PixelAt(run.shots.at("menu"), kCx - 90, kCy + 70), 7) << c.mouse;
    EXPECT_EQ(LitLines(run.shots.at("page"), kCx, kCy), FirstLines(10)) << c.mouse;  // page 2
    EXPECT_EQ(PixelAt(run.shots.at("credits"), kCx - 115, kCy + 70), 7) << c.mouse;
    // Back on the main screen, the drawing area as it was.
    int differing = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x <= 538; ++x) {
        differing += PixelAt(run.shots.at("after"), x, y) != PixelAt(run.shots.at("main"), x, y);
      }
    }
    EXPECT_EQ(differing, 0) << c.mouse;
  }
}

}  // namespace
