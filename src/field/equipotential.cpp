// SPDX-License-Identifier: MIT
#include "field/equipotential.h"

#include <cmath>
#include <cstdlib>

#include "field/evaluation.h"

namespace {

constexpr int kLineColour = 5, kLineMonoColour = 15;
constexpr int kCandidateReach = 2;  // pixels either way of an end, in x and in y
constexpr int kClosingSteps = 20;   // the ends may join only after this many steps
constexpr int kClosingReachPixels = 4;

struct Pixel {
  std::int16_t x, y;
};

// One end of the line: its point, its pixel, and the pixel it was drawn to.
struct End {
  double x, y;
  Pixel pixel, previous;
  void Round() { pixel = {PixelOf(x), PixelOf(y)}; }
};

bool InTracingArea(Pixel p) {
  return p.x >= 0 && p.x <= kTracingAreaMaxX && p.y >= 0 && p.y <= kTracingAreaMaxY;
}

double Deviation(const Charge* list, double v0, Extended x, Extended y) {
  return static_cast<double>(Abs(v0 - E(PotentialAt(list, PixelOf(x), PixelOf(y)))));
}

// Moves both ends by whole pixels, at most 2 each way, to the candidate whose
// pixel has the potential closest to v0; the first of equally close ones wins
// and an end whose own pixel is closest stays.
void CorrectEnds(const Charge* list, double v0, End& f, End& b) {
  double best_fx = f.x, best_fy = f.y, best_bx = b.x, best_by = b.y;
  double df = Deviation(list, v0, f.x, f.y);
  double db = Deviation(list, v0, b.x, b.y);
  for (int ox = -kCandidateReach; ox <= kCandidateReach; ++ox) {
    for (int oy = -kCandidateReach; oy <= kCandidateReach; ++oy) {
      const Extended fx = E(f.x) + ox, fy = E(f.y) + oy;
      const double d_f = Deviation(list, v0, fx, fy);
      if (d_f < df) {
        best_fx = static_cast<double>(fx);
        best_fy = static_cast<double>(fy);
        df = d_f;
      }
      const Extended bx = E(b.x) + ox, by = E(b.y) + oy;
      const double d_b = Deviation(list, v0, bx, by);
      if (d_b < db) {
        best_bx = static_cast<double>(bx);
        best_by = static_cast<double>(by);
        db = d_b;
      }
    }
  }
  f.x = best_fx;
  f.y = best_fy;
  b.x = best_bx;
  b.y = best_by;
  f.Round();
  b.Round();
}

}  // namespace

void EquipotentialStep(const Charge* list, double& x, double& y, int sense,
                       Real48 precision_percent) {
  const FieldVector<double> field = FieldAt<double>(list, x, y);
  const double e = static_cast<double>(Sqrt(E(field.Ex) * field.Ex + E(field.Ey) * field.Ey));
  if (e == 0) return;
  const Extended h = 100 / E(precision_percent);
  x = static_cast<double>(x + sense * h * field.Ey / e);
  y = static_cast<double>(y - sense * h * field.Ex / e);
}

void DrawEquipotentialThrough(Charge* list, std::int16_t x, std::int16_t y,
                              Real48 precision_percent, Plotter& plotter) {
  const double v0 = static_cast<double>(E(PotentialAt(list, x, y)));
  End f{static_cast<double>(x), static_cast<double>(y), {x, y}, {x, y}};
  End b = f;
  std::int16_t i = 1;  // a 16-bit counter, as the step count has always been
  bool closed = false;
  plotter.MoveTo(x, y);
  while (InTracingArea(f.pixel) || InTracingArea(b.pixel)) {
    // The picked pixel gives the same answer every time: the first test decides.
    if (!LineCanContinue(list, x, y) || plotter.KeyWaiting() || closed) return;
    plotter.SetColor(plotter.ColourFor(kLineColour, kLineMonoColour));
    plotter.MoveTo(f.pixel.x, f.pixel.y);
    EquipotentialStep(list, f.x, f.y, +1, precision_percent);
    f.Round();
    EquipotentialStep(list, b.x, b.y, -1, precision_percent);
    b.Round();
    if (i % kCorrectionSteps == 0) CorrectEnds(list, v0, f, b);
    plotter.LineTo(f.pixel.x, f.pixel.y);
    plotter.MoveTo(b.previous.x, b.previous.y);
    plotter.LineTo(b.pixel.x, b.pixel.y);
    b.previous = b.pixel;
    i = static_cast<std::int16_t>(i + 1);
    if (i > kClosingSteps && std::abs(f.pixel.x - b.pixel.x) <= kClosingReachPixels &&
        std::abs(f.pixel.y - b.pixel.y) <= kClosingReachPixels) {
      closed = true;
      plotter.MoveTo(f.pixel.x, f.pixel.y);
      plotter.LineTo(b.pixel.x, b.pixel.y);
    }
  }
}
