// SPDX-License-Identifier: MIT
// The plotter of the real screen: the graphics service in whatever viewport is
// in force, the screen geometry that the display was opened with, and the
// console's stop check for work under way.
#pragma once

#include "field/plotter.h"

class ScreenPlotter final : public Plotter {
 public:
  int MaxX() const override;
  int MaxY() const override;
  bool ColourDisplay() const override;
  void SetColor(int colour) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void PutPixel(int x, int y, int colour) override;
  void PutImage(int x, int y, ImageBlock image, int mode) override;
  void Delay(unsigned milliseconds) override;
  bool KeyWaiting() override;
};
