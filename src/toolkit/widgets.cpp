// SPDX-License-Identifier: MIT
#include "toolkit/widgets.h"

#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/state.h"

// Builds panels, labels, buttons, value boxes and text windows from bars and lines, where light
// and dark edges make a shape look raised or sunken. Buttons also sound a chirp as they are drawn,
// and several shapes have their own form for a display without colour. DrawPanel can save the
// picture under it in the single PanelBackground, which RestorePanel puts back and frees, so each
// saving call is paired with one restore before the next.
ImageBlock& PanelBackground = TheToolkit.PanelBackground;
std::size_t& PanelBackgroundSize = TheToolkit.PanelBackgroundSize;

namespace {

constexpr unsigned kChirpLowHz = 1500;
constexpr unsigned kChirpHighHz = 2000;

void RisingChirp() {
  // 501 steps of 1 Hz, paced by nothing but the calls themselves. The last tone would go on
  // sounding without NoSound.
  for (unsigned f = kChirpLowHz; f <= kChirpHighHz; ++f) Sound(f);
  NoSound();
}

void FallingChirp() {
  // The unsigned f can count down like this because the low end is above 0.
  for (unsigned f = kChirpHighHz; f >= kChirpLowHz; --f) Sound(f);
  NoSound();
}

void SolidBar(int colour, int x1, int y1, int x2, int y2) {
  SetFillStyle(kSolidFill, colour);
  Bar(x1, y1, x2, y2);
}

// The button's text, then its first letter again in the hot colour.
void ButtonText(std::string_view text, int x, int y, int hot_colour) {
  SetTextStyle(kSmallFont, 0, 4);
  SetColor(kBlack);
  OutTextXY(x + 7, y + 4, text);
  SetColor(hot_colour);
  OutTextXY(x + 7, y + 4, text.substr(0, 1));
}

}  // namespace

void DrawPanel(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool save) {
  if (save) {
    // There is room for one saved picture: a second save before RestorePanel would overwrite the
    // block's only pointer and its size.
    PanelBackgroundSize = ImageSize(x1, y1, x2, y2);
    PanelBackground = GetMem(PanelBackgroundSize);
    GetImage(x1, y1, x2, y2, PanelBackground);
  }
  SolidBar(ColourFor(kLightGray, kMonoLit), x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  SolidBar(kWhite, x1, y1, x1 + 1, y2);
  SolidBar(kWhite, x1 + 2, y1, x2, y1 + 1);
  SolidBar(kDarkGray, x2 - 1, y1 + 1, x2, y2);
  SolidBar(kDarkGray, x1 + 2, y2 - 1, x2 - 2, y2);
  // Blackens two pixels where the light and dark edges meet, at the bottom left and the top right.
  PutPixel(x1 + 1, y2, kBlack);
  PutPixel(x2, y1, kBlack);
  SetColor(kDarkGray);
}

void RestorePanel(std::int16_t x1, std::int16_t y1) {
  // The image carries its own width and height, so the corner is enough; it has to be the one the
  // panel was saved from. The block is freed with the size it was taken with.
  PutImage(x1, y1, PanelBackground, kCopyPut);
  FreeMem(PanelBackground, PanelBackgroundSize);
}

void DrawTilde(std::int16_t x, std::int16_t y, Real48 pos, int colour) {
  const int c = colour == kWhite ? kWhite : ColourFor(colour, kBlack);
  // 5.5 pixels: the mean letter width of the small font at size 4.
  const int d = static_cast<int>(RoundHalfAway(pos * 5.5L));
  // Four dots on alternating rows make the wave. Position 3 gives 16.5, rounded to 17, so they
  // stand at x + 17 to x + 20.
  PutPixel(x + d, y + 7, c);
  PutPixel(x + d + 1, y + 6, c);
  PutPixel(x + d + 2, y + 7, c);
  PutPixel(x + d + 3, y + 6, c);
}

void DrawHotKeyLabel(std::int16_t x, std::int16_t y, std::uint8_t hot, std::string_view text) {
  MoveTo(x, y + 5);
  SetColor(kBlack);
  // The number of letters before the hot one: hot 3 in a five-letter text gives 2. With hot 0
  // there is no hot letter and the whole text is drawn as the rest; a hot past the end is held to
  // the text's length, which also leaves none to colour.
  const std::size_t before = hot > 0 ? std::min<std::size_t>(hot - 1, text.size()) : 0;
  // OutText moves the current point on, so each piece follows the last without its place being
  // worked out.
  for (std::size_t i = 0; i < before; ++i) OutText(text.substr(i, 1));
  if (!ColourDisplay && hot != 0) {
    if (hot == 1) {
      Line(x, y + 16, x + 3, y + 16);
    } else {
      // The underline stands in for the hot colour. Hot 3 puts it from x + 10 to x + 13.
      Line(x + 1 + 3 * hot, y + 16, x + 4 + 3 * hot, y + 16);
    }
  }
  std::size_t rest = before;
  if (hot != 0 && before < text.size()) {
    SetColor(ColourFor(kRed, kBlack));
    OutText(text.substr(before, 1));
    rest = before + 1;
  }
  SetColor(kBlack);
  if (rest < text.size()) OutText(text.substr(rest));
}

void DrawSquareButton(std::uint8_t state, std::int16_t x, std::int16_t y) {
  // This polls the mouse and so moves PointerX and PointerY; a caller that still has to test where
  // the click fell does so before drawing.
  WaitButtonRelease();
  const int dark = ColourFor(kDarkGray, kBlack), light = ColourFor(kWhite, kBlack);
  const int s = kSquareSize;  // the far edge; the inner bevel one pixel in
  if (state == kPressed) {
    RisingChirp();
    SetColor(dark);
    Line(x, y + s, x, y);
    Line(x, y, x + s, y);
    Line(x + 1, y + s - 1, x + 1, y + 1);
    Line(x + 1, y + 1, x + s - 1, y + 1);
    SetColor(light);
    Line(x + s, y + 1, x + s, y + s);
    Line(x + s, y + s, x + 1, y + s);
    Line(x + s - 1, y + 2, x + s - 1, y + s - 1);
    Line(x + s - 1, y + s - 1, x + 2, y + s - 1);
    // Without colour a cross on the face marks the pressed state.
    if (!ColourDisplay) {
      Line(x + 3, y + 3, x + s - 2, y + s - 2);
      Line(x + 3, y + s - 2, x + s - 2, y + 3);
    }
  } else if (state == kReleased) {
    FallingChirp();
    // Repaints the face, which wipes out the cross of the pressed state.
    if (!ColourDisplay) SolidBar(kWhite, x + 2, y + 2, x + s - 2, y + s - 2);
    SetColor(dark);
    Line(x, y + s, x, y);
    Line(x, y, x + s, y);
    Line(x + s - 1, y + 1, x + s - 1, y + s - 1);
    Line(x + s - 1, y + s - 1, x + 1, y + s - 1);
    SetColor(light);
    Line(x + 1, y + s - 1, x + 1, y + 1);
    Line(x + 1, y + 1, x + s - 1, y + 1);
    Line(x + s, y + 1, x + s, y + s);
    Line(x + s, y + s, x, y + s);
  }
}

void DrawTextButton(std::uint8_t state, std::string_view text, std::int16_t x, std::int16_t y) {
  if (state == kPressed) {
    RisingChirp();
    if (ColourDisplay) {
      // Only the inner bevel changes. The outer edge, dark at the top left and light at the bottom
      // right, is taken over from the released button, so that one has to be on the screen
      // already.
      SetColor(kDarkGray);
      Line(x + 1, y + 19, x + 1, y + 1);
      Line(x + 1, y + 1, x + 69, y + 1);
      SetColor(kWhite);
      Line(x + 69, y + 1, x + 69, y + 19);
      Line(x + 68, y + 19, x + 2, y + 19);
      ButtonText(text, x, y, kRed);
    } else {
      // Without colour a pressed button is shown reversed, white on black, and a short line under
      // the first letter replaces the hot colour.
      SolidBar(kBlack, x, y, x + 70, y + 20);
      SetColor(kWhite);
      OutTextXY(x + 7, y + 4, text);
      Line(x + 7, y + 15, x + 10, y + 15);
    }
  } else if (state == kReleased) {
    FallingChirp();
    if (!ColourDisplay) {
      // The bar takes its colour from the fill style, so this black still holds for the underline
      // drawn after it.
      SetColor(kBlack);
      SolidBar(kWhite, x + 2, y + 2, x + 68, y + 20);
      Line(x + 7, y + 15, x + 10, y + 15);
    }
    SetColor(ColourFor(kDarkGray, kBlack));
    Line(x, y + 20, x, y);
    Line(x, y, x + 70, y);
    Line(x + 69, y + 1, x + 69, y + 19);
    Line(x + 69, y + 19, x + 1, y + 19);
    SetColor(ColourFor(kWhite, kBlack));
    Line(x + 1, y + 19, x + 1, y + 1);
    Line(x + 1, y + 1, x + 69, y + 1);
    Line(x + 70, y, x + 70, y + 20);
    Line(x + 70, y + 20, x + 1, y + 20);
    ButtonText(text, x, y, ColourFor(kRed, kBlack));
  }
}

// The box is sunken, dark at the top left and white at the bottom right, and its height is fixed
// at 20. The caption goes outside, 10 pixels right of the box.
void DrawValueBox(std::int16_t x, std::int16_t y, std::int16_t w, std::string_view caption) {
  SolidBar(kBlack, x + 2, y + 2, x + w - 2, y + 18);
  SetColor(kBlack);
  OutTextXY(x + w + 10, y + 5, caption);
  SolidBar(ColourFor(kDarkGray, kMonoLit), x, y, x + 1, y + 19);
  SolidBar(ColourFor(kDarkGray, kMonoLit), x + 2, y, x + w - 1, y + 1);
  SolidBar(kWhite, x + w - 1, y + 1, x + w, y + 20);
  SolidBar(kWhite, x + 1, y + 19, x + w - 2, y + 20);
}

void DrawTextWindow(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  // The picture underneath is saved, so the window is closed with RestorePanel at the same x and
  // y.
  DrawPanel(x, y, x + w, y + h, true);
  // The rows below are kept for the buttons: with h 200 the text area ends at y + 156 and the
  // buttons take y + 170 to y + 190.
  SolidBar(kBlack, x + 4, y + 4, x + w - 4, y + h - 44);
  SetColor(kBlack);
  SolidBar(ColourFor(kDarkGray, kMonoLit), x + 3, y + 3, x + 4, y + h - 43);
  SolidBar(ColourFor(kDarkGray, kMonoLit), x + 5, y + 3, x + w - 3, y + 4);
  SolidBar(kWhite, x + w - 3, y + 4, x + w - 4, y + h - 43);
  SolidBar(kWhite, x + w - 5, y + h - 43, x + 4, y + h - 44);
  DrawTextButton(kReleased, Cp437("Anterior"), x + 10, y + h - 30);
  DrawTextButton(kReleased, Cp437("Próxima"), x + w - 80, y + h - 30);
}

void ClearTextWindow(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  // Stays just inside the frame, whose left and top bars take offsets 3 and 4, so pages can change
  // without redrawing it. The arguments have to be those given to DrawTextWindow.
  SolidBar(kBlack, x + 5, y + 5, x + w - 5, y + h - 45);
}

void DrawEntryCaret(std::int16_t x, std::int16_t y, std::int16_t n, bool visible, bool block) {
  // Hiding draws the same shape in black, so it needs the n and block the caret was shown with; a
  // line drawn over a block would leave row y + 17 lit.
  SetColor(visible ? kWhite : kBlack);
  // The text ends at x + 70 and a letter counts as 6 pixels, so n is counted from the right: n 3
  // gives x + 52, under the third letter from the end. For 0 the formula would start at the text's
  // end, so x + 68 is used.
  const int c = n == 0 ? x + 68 : x + 70 - 6 * n;
  if (block) {
    Rectangle(c, y + 18, c + 4, y + 17);
  } else {
    Line(c, y + 18, c + 4, y + 18);
  }
}
