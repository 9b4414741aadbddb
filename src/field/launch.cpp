// SPDX-License-Identifier: MIT
#include "field/launch.h"

#include <cmath>

#include "field/evaluation.h"
#include "machine/graph.h"  // the put modes

namespace {

constexpr int kTrailColour = 14, kTrailMonoColour = 15;
constexpr int kSpriteOffset = 4;  // the sprite is put this far up and left of the trail's end

struct Pixel {
  std::int16_t x, y;
};

bool InFlightArea(Pixel p) {
  return p.x >= 0 && p.x <= kFlightMaxX && p.y >= 0 && p.y <= kFlightMaxY;
}

// The constants of the motion as the arithmetic reads them (where Extended is
// emulated, converting a long double is slow).
const Extended kVelocity = kVelocityScale, kStep = kTimeStep, kForce = kForceConstant,
               kScale = kForceScale;

// A fast charge can cross a fixed charge's reach between two positions. The
// first charge of the list, not drawing, whose reach the trail from one pixel
// to the next enters; nearest is then the pixel of the trail closest to it.
Charge* ChargePassed(Charge* list, Pixel from, Pixel to, Pixel& nearest) {
  const Extended dx = to.x - from.x, dy = to.y - from.y;
  const Extended length2 = dx * dx + dy * dy;
  if (length2 == 0) return nullptr;
  for (Charge* c = list; c != nullptr; c = c->Next) {
    if (c->Drawing) continue;
    Extended t = ((c->X - from.x) * dx + (c->Y - from.y) * dy) / length2;
    t = Min(Max(t, 0), 1);
    const Extended qx = from.x + t * dx, qy = from.y + t * dy;
    if (Hypot(qx - c->X, qy - c->Y) < kCaptureRadiusPixels) {
      nearest = {PixelOf(qx), PixelOf(qy)};
      return c;
    }
  }
  return nullptr;
}

// Shows the disc at the pixel for a moment and takes it away again.
void Flash(Plotter& plotter, Pixel p, ImageBlock sprite) {
  plotter.PutImage(p.x - kSpriteOffset, p.y - kSpriteOffset, sprite, kXorPut);
  plotter.Delay(kFlashMilliseconds);
  plotter.PutImage(p.x - kSpriteOffset, p.y - kSpriteOffset, sprite, kXorPut);
}

}  // namespace

void FreeChargeStep(double& x, double& y, double& vx, double& vy, const Charge* list,
                    const FreeChargeRecord& fc) {
  const FieldVector<Real48> field = FieldAt<Real48>(list, x, y);
  const Real48 e = Sqrt(E(field.Ex) * field.Ex + E(field.Ey) * field.Ey);
  if (E(e) != 0) {
    const Real48 a = E(fc.Value) * kForce * kStep / fc.Mass / e * kScale;
    vx = static_cast<double>(vx + E(field.Ex) * a);
    vy = static_cast<double>(vy + E(field.Ey) * a);
  }
  x = static_cast<double>(x + kStep * vx);
  y = static_cast<double>(y + kStep * vy);
}

void LaunchFreeCharge(Charge* list, const FreeChargeRecord& fc, ImageBlock sprite,
                      Plotter& plotter) {
  double vx = static_cast<double>(E(fc.VX) * kVelocity);
  double vy = static_cast<double>(E(fc.VY) * kVelocity);
  double x = fc.StartX, y = fc.StartY;
  Pixel pixel{PixelOf(x), PixelOf(y)};
  plotter.MoveTo(pixel.x, pixel.y);
  while (InFlightArea(pixel) && LineCanContinue(list, pixel.x, pixel.y) && !plotter.KeyWaiting()) {
    plotter.SetColor(plotter.ColourFor(kTrailColour, kTrailMonoColour));
    const Pixel from = pixel;
    FreeChargeStep(x, y, vx, vy, list, fc);
    pixel = {PixelOf(x), PixelOf(y)};
    // Where the new pixel is itself within reach, the next test ends the
    // flight; otherwise the trail may still have run through a charge.
    Charge* passed = nullptr;
    Pixel nearest{};
    if (ChargeReached(list, pixel.x, pixel.y) == nullptr) {
      passed = ChargePassed(list, from, pixel, nearest);
    }
    if (passed != nullptr) pixel = nearest;
    Flash(plotter, pixel, sprite);
    plotter.LineTo(pixel.x, pixel.y);
    if (passed != nullptr) {
      MarkArrival(*passed, pixel.x, pixel.y);
      return;
    }
  }
}
