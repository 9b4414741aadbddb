// SPDX-License-Identifier: MIT
// What the drawings of the field need from a screen: a pen, a few pixels and
// images, a pause, and the test for a waiting key. The physics draws only
// through this, so it runs the same on the real screen, on a screen in a test,
// and on a plotter that draws nothing (to time the arithmetic alone).
#pragma once

#include "machine/heap.h"

class Plotter {
 public:
  virtual ~Plotter() = default;

  // Last column and row of the screen, and whether it shows colours.
  virtual int MaxX() const = 0;
  virtual int MaxY() const = 0;
  virtual bool ColourDisplay() const = 0;

  virtual void SetColor(int colour) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;  // from the pen, which then stays at (x, y)
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  virtual void PutPixel(int x, int y, int colour) = 0;
  virtual void PutImage(int x, int y, ImageBlock image, int mode) = 0;
  virtual void Delay(unsigned milliseconds) = 0;

  // True when a key is waiting. It never takes the key: whoever reads the
  // keyboard next finds it there.
  virtual bool KeyWaiting() = 0;

  // colour on colour displays, mono_colour on two-colour ones.
  int ColourFor(int colour, int mono_colour) const {
    return ColourDisplay() ? colour : mono_colour;
  }
};

// Draws nothing, never waits and never finds a key; the screen it pretends to
// be has the given size.
class NullPlotter final : public Plotter {
 public:
  explicit NullPlotter(int max_x = 639, int max_y = 479, bool colour = true)
      : max_x_(max_x), max_y_(max_y), colour_(colour) {}
  int MaxX() const override { return max_x_; }
  int MaxY() const override { return max_y_; }
  bool ColourDisplay() const override { return colour_; }
  void SetColor(int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Line(int, int, int, int) override {}
  void PutPixel(int, int, int) override {}
  void PutImage(int, int, ImageBlock, int) override {}
  void Delay(unsigned) override {}
  bool KeyWaiting() override { return false; }

 private:
  int max_x_, max_y_;
  bool colour_;
};
