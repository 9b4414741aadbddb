// SPDX-License-Identifier: MIT
#include "field/field_lines.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "field/evaluation.h"
#include "field/stored_values.h"

namespace {

const Extended kTwoPi = 2 * kPiLongDouble;
constexpr int kMaxLines = 16;  // the largest charge's share
constexpr int kMinLines = 2;
constexpr int kStartRadius = 5;  // pixels from the centre where a line begins
constexpr int kLineColour = 1, kLineMonoColour = 15;

struct Pixel {
  std::int16_t x, y;
};

// Follows one line from (x, y), drawing a segment per step, until it leaves the
// area, reaches a charge, stalls or finds a key waiting.
void TraceLine(Charge* list, Real48 x, Real48 y, int sense, Real48 speed_factor, Plotter& plotter) {
  Pixel pixel{PixelOf(x), PixelOf(y)};
  plotter.MoveTo(pixel.x, pixel.y);
  std::array<Pixel, kStallSteps> earlier{};  // slot s % kStallSteps: the pixel after step s
  earlier[0] = pixel;
  bool stop = false;
  for (int step = 1;; ++step) {
    FieldLineStep(list, x, y, stop, sense, speed_factor, plotter.MaxX(), plotter.MaxY());
    pixel = {PixelOf(x), PixelOf(y)};
    plotter.LineTo(pixel.x, pixel.y);
    if (stop) return;
    if (!LineCanContinue(list, pixel.x, pixel.y) || plotter.KeyWaiting()) return;
    Pixel& slot = earlier[step % kStallSteps];
    if (step >= kStallSteps && std::abs(pixel.x - slot.x) <= kStallReachPixels &&
        std::abs(pixel.y - slot.y) <= kStallReachPixels) {
      return;
    }
    slot = pixel;
  }
}

}  // namespace

void FieldLineStep(const Charge* list, Real48& x, Real48& y, bool& stop, int sense,
                   Real48 speed_factor, int max_x, int max_y) {
  const FieldVector<Real48> field = FieldAt<Real48>(list, x, y);
  const Real48 fx = sense * E(field.Ex), fy = sense * E(field.Ey);
  const Real48 e = StoredDistance(E(fx).Hi(), E(fy).Hi());  // Sqrt(fx * fx + fy * fy)
  stop = OutsideArea(x, y, max_x, max_y);
  if (stop || E(e) == 0) return;
  const double inverse_e = 1 / E(e).Hi();
  x = StoredStep(x, speed_factor, fx, e, inverse_e);  // x + speed_factor * fx / e
  y = StoredStep(y, speed_factor, fy, e, inverse_e);
}

int FieldLineCount(Real48 value, Real48 reference) {
  int n = static_cast<int>(RoundHalfEven(Abs(E(value) * kMaxLines / reference)));
  if (n < kMinLines) {
    n = kMinLines;
  } else if (n % 2 != 0) {
    ++n;
  }
  return n;
}

Extended StartAngle(int n, int i) {
  const float step = static_cast<float>(kTwoPi / n);
  return i * E(step) + E(step) / 2;
}

void DrawAllFieldLines(Charge* list, Real48 reference, Real48 speed_factor, Plotter& plotter) {
  for (Charge* c = list; c != nullptr; c = c->Next) {
    c->LineCount = static_cast<std::uint8_t>(FieldLineCount(c->Value, reference));
    c->DirectionsUsed = 0;
    c->Drawing = false;
  }
  for (Charge* c = list; c != nullptr; c = c->Next) {
    // A negative charge's lines are followed against the field, so that every
    // line runs away from its own charge.
    const int sense = E(c->Value) >= 0 ? 1 : -1;
    plotter.SetColor(plotter.ColourFor(kLineColour, kLineMonoColour));
    c->Drawing = true;
    for (int i = 0; i < c->LineCount && !plotter.KeyWaiting(); ++i) {
      if (i < kMaxLines && (c->DirectionsUsed >> i & 1U) != 0) continue;
      const Extended theta = StartAngle(c->LineCount, i);
      const Real48 x = c->X + kStartRadius * Cos(theta);
      const Real48 y = c->Y - kStartRadius * Sin(theta);
      TraceLine(list, x, y, sense, speed_factor, plotter);
    }
    c->Drawing = false;
  }
}

void DrawFieldLineThrough(Charge* list, std::int16_t x, std::int16_t y, Real48 speed_factor,
                          Plotter& plotter) {
  const int sense = E(PotentialAt(list, x, y)) >= 0 ? 1 : -1;
  plotter.SetColor(plotter.ColourFor(kLineColour, kLineMonoColour));
  TraceLine(list, x, y, sense, speed_factor, plotter);
}
