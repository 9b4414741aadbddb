// SPDX-License-Identifier: MIT
#include "toolkit/widgets.h"

#include <random>

#include "machine/graph.h"
#include "machine/heap.h"
#include "toolkit/crosshair.h"
#include "toolkit/toolkit_fixture.h"

namespace {

using Widgets = OpenedDisplay;

TEST_F(Widgets, TildeLandsAtPosTimesFiveAndAHalf) {
  struct Case {
    long double pos;
    int offset;
  } cases[] = {{1.0L, 6}, {11.0L, 61}, {8.0L, 44}, {0.0L, 0}, {3.1L, 17}, {10.5L, 58}};
  for (const auto& c : cases) {
    ClearDevice();
    DrawTilde(100, 50, c.pos, 15);
    const int x = 100 + c.offset;
    EXPECT_EQ(At(x, 57), 15) << static_cast<double>(c.pos);
    EXPECT_EQ(At(x + 1, 56), 15);
    EXPECT_EQ(At(x + 2, 57), 15);
    EXPECT_EQ(At(x + 3, 56), 15);
    EXPECT_EQ(At(x, 56), 0);
    EXPECT_EQ(At(x + 1, 57), 0);
  }
  // On a two-colour display a coloured tilde goes through the colour mapping.
  Open("cga");
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 200, 100);
  DrawTilde(100, 50, 1.0L, 4);
  EXPECT_EQ(At(106, 57), 0);
}

TEST_F(Widgets, PanelSaveAndRestoreGivesBackTheFormerPixels) {
  std::mt19937 rng(3);
  for (auto& p : platform::TheMachine().screen.pixels) p = static_cast<std::uint8_t>(rng() % 16);
  const auto before = Pixels();
  const auto live = platform::LiveBlockCount();
  DrawPanel(170, 140, 370, 340, true);
  EXPECT_EQ(platform::LiveBlockCount(), live + 1);
  EXPECT_EQ(At(200, 200), 7);   // the face
  EXPECT_EQ(At(170, 200), 15);  // light left edge, two pixels wide
  EXPECT_EQ(At(171, 200), 15);
  EXPECT_EQ(At(370, 200), 8);  // dark right edge
  EXPECT_EQ(At(200, 340), 8);  // dark bottom edge
  EXPECT_EQ(At(171, 340), 0);  // the two black corner pixels
  EXPECT_EQ(At(370, 140), 0);
  RestorePanel(170, 140);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(PanelBackground, nullptr);
  EXPECT_EQ(platform::LiveBlockCount(), live);
}

TEST_F(Widgets, SquareButtonRingsSwapLightAndDark) {
  DrawPanel(0, 0, 100, 100, false);
  DrawSquareButton(kPressed, 20, 20);
  EXPECT_EQ(At(20, 30), 8);  // outer ring dark at left
  EXPECT_EQ(At(30, 20), 8);  // and top
  EXPECT_EQ(At(21, 30), 8);  // inner ring dark too
  EXPECT_EQ(At(40, 30), 15);
  DrawSquareButton(kReleased, 20, 20);
  EXPECT_EQ(At(20, 30), 8);  // outer ring dark at top and left
  EXPECT_EQ(At(30, 20), 8);
  EXPECT_EQ(At(21, 30), 15);  // inner ring light at top and left
  EXPECT_EQ(At(30, 21), 15);
  EXPECT_EQ(At(39, 30), 8);   // inner ring dark at right
  EXPECT_EQ(At(40, 30), 15);  // outer ring light at right
  EXPECT_EQ(At(30, 30), 7);   // the face shows through
}

TEST_F(Widgets, MonochromeButtonsAndUnderlines) {
  Open("cga");
  DrawPanel(0, 0, 300, 150, false);
  DrawSquareButton(kPressed, 20, 20);
  EXPECT_EQ(At(23, 23), 0);  // the cross, in the light colour that is black here
  EXPECT_EQ(At(38, 23), 0);
  EXPECT_EQ(At(25, 23), 1);
  EXPECT_EQ(At(20, 30), 0);  // bevels are black outlines
  DrawSquareButton(kReleased, 20, 20);
  EXPECT_EQ(At(23, 23), 1);  // the white bar takes the cross away
  EXPECT_EQ(At(38, 23), 1);

  DrawTextButton(kPressed, "Dados", 100, 20);
  EXPECT_EQ(At(102, 22), 0);  // a black box
  EXPECT_EQ(At(108, 35), 1);  // with a white underline under the first letter
  DrawTextButton(kReleased, "Dados", 100, 20);
  EXPECT_EQ(At(102, 22), 1);  // a white box
  EXPECT_EQ(At(100, 30), 0);  // black outline
  EXPECT_EQ(At(108, 35), 0);  // black underline

  DrawHotKeyLabel(20, 80, 1, "Exemplos");
  for (int x = 20; x <= 23; ++x) EXPECT_EQ(At(x, 96), 0) << x;
  EXPECT_EQ(At(24, 96), 1);
  DrawHotKeyLabel(20, 110, 3, "Limpar");
  for (int x = 30; x <= 33; ++x) EXPECT_EQ(At(x, 126), 0) << x;
  EXPECT_EQ(At(29, 126), 1);
}

TEST_F(Widgets, HotKeyLabelWithoutHotLetterHasNoUnderlineOrRed) {
  DrawPanel(0, 0, 300, 100, false);
  DrawHotKeyLabel(20, 20, 0, "Potencial (V)");
  int red = 0, black = 0;
  for (int y = 20; y <= 40; ++y) {
    for (int x = 20; x <= 120; ++x) {
      red += At(x, y) == 4;
      black += At(x, y) == 0;
    }
  }
  EXPECT_EQ(red, 0);
  EXPECT_GT(black, 0);
  DrawHotKeyLabel(20, 60, 1, "Sair");
  int red_letter = 0;
  for (int y = 60; y <= 80; ++y)
    for (int x = 20; x <= 30; ++x) red_letter += At(x, y) == 4;
  EXPECT_GT(red_letter, 0);
}

TEST_F(Widgets, ValueBoxIsSunkenAndBlack) {
  DrawPanel(0, 0, 300, 100, false);
  DrawValueBox(20, 20, 75, "");
  EXPECT_EQ(At(40, 30), 0);
  EXPECT_EQ(At(20, 30), 8);  // dark left and top
  EXPECT_EQ(At(40, 20), 8);
  EXPECT_EQ(At(95, 30), 15);  // light right and bottom
  EXPECT_EQ(At(40, 40), 15);
  EXPECT_EQ(At(96, 30), 7);  // w + 1 pixels wide
}

TEST_F(Widgets, CaretColumnsCountFromTheRight) {
  DrawEntryCaret(100, 50, 0, true, false);
  EXPECT_EQ(At(168, 68), 15);
  EXPECT_EQ(At(172, 68), 15);
  DrawEntryCaret(100, 50, 0, false, false);
  EXPECT_EQ(At(168, 68), 0);
  DrawEntryCaret(100, 50, 2, true, true);
  EXPECT_EQ(At(158, 67), 15);
  EXPECT_EQ(At(162, 68), 15);
}

class Crosshair : public OpenedDisplay {};

TEST_F(Crosshair, StaysInsideTheDrawingAreaAndAlwaysRedraws) {
  const auto before = Pixels();
  const auto live = platform::LiveBlockCount();
  StartCrosshair();
  EXPECT_EQ(PointerX, 270);
  EXPECT_EQ(PointerY, 240);
  EXPECT_EQ(At(262, 240), 15);
  EXPECT_EQ(At(267, 240), 15);
  EXPECT_EQ(At(268, 240), 0);  // the gap round the centre
  EXPECT_EQ(At(270, 240), 0);
  for (int i = 0; i < 40; ++i) MoveCrosshair(77);
  EXPECT_EQ(PointerX, 530);  // 540 would pass MaxX - 100
  for (int i = 0; i < 60; ++i) MoveCrosshair(75);
  EXPECT_EQ(PointerX, 10);
  for (int i = 0; i < 30; ++i) MoveCrosshair(72);
  EXPECT_EQ(PointerY, 10);
  for (int i = 0; i < 60; ++i) MoveCrosshair(80);
  EXPECT_EQ(PointerY, 470);
  const auto at_edge = Pixels();
  MoveCrosshair(80);  // blocked, but drawn again in place
  EXPECT_EQ(Pixels(), at_edge);
  MoveCrosshair(30);  // not a cursor key: nothing happens
  EXPECT_EQ(Pixels(), at_edge);
  EXPECT_EQ(platform::LiveBlockCount(), live + 1);
  StopCrosshair();
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(platform::LiveBlockCount(), live);
}

TEST_F(Crosshair, NearTheScreenEdgeTheSquareIsClipped) {
  Open("herc");
  SetFillStyle(kSolidFill, 1);
  Bar(0, 0, 719, 347);
  const auto before = Pixels();
  StartCrosshair();
  while (PointerY > 4) {
    const int y = PointerY;
    MoveCrosshair(72);
    if (PointerY == y) break;
  }
  EXPECT_EQ(PointerY, 4);
  StopCrosshair();
  EXPECT_EQ(Pixels(), before);
}

}  // namespace
