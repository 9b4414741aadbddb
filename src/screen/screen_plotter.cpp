// SPDX-License-Identifier: MIT
#include "screen/screen_plotter.h"

#include "toolkit/display.h"
#include "toolkit/services.h"

// Carries out the Plotter calls of the field drawings by handing each to the toolkit's or
// platform's function or variable. The leading :: is essential: inside the class the bare name
// means the member, so SetColor without it would call itself without end.
int ScreenPlotter::MaxX() const {
  return ::MaxX;
}

int ScreenPlotter::MaxY() const {
  return ::MaxY;
}

bool ScreenPlotter::ColourDisplay() const {
  return ::ColourDisplay;
}

void ScreenPlotter::SetColor(int colour) {
  ::SetColor(colour);
}

void ScreenPlotter::MoveTo(int x, int y) {
  ::MoveTo(x, y);
}

void ScreenPlotter::LineTo(int x, int y) {
  ::LineTo(x, y);
}

void ScreenPlotter::Line(int x1, int y1, int x2, int y2) {
  ::Line(x1, y1, x2, y2);
}

void ScreenPlotter::PutPixel(int x, int y, int colour) {
  ::PutPixel(x, y, colour);
}

void ScreenPlotter::PutImage(int x, int y, ImageBlock image, int mode) {
  ::PutImage(x, y, image, mode);
}

void ScreenPlotter::Delay(unsigned milliseconds) {
  ::Delay(milliseconds);
}

// Only reports the key, so whoever reads the keyboard next still receives it.
bool ScreenPlotter::KeyWaiting() {
  // Tells the host that the program is busy; the key stays in the buffer.
  return platform::KeyPressedWhileWorking();
}
