// SPDX-License-Identifier: MIT
// The free charge: its parameters and its flight through the field of the
// fixed charges, shown by a small disc (a sprite the caller made) and a trail.
#pragma once

#include <cstdint>

#include "field/charges.h"
#include "field/plotter.h"
#include "machine/heap.h"
#include "machine/real48.h"

// The program's mass unit per electron mass: the dialog shows and edits the
// mass as a number of electron masses.
inline const Real48 kElectronMass = 9.1E-31L;

struct FreeChargeRecord {
  Real48 Value;  // in multiples of the elementary charge
  Real48 Mass;   // internal mass unit; the dialog shows multiples of 9.1E-31
  Real48 VX;     // start velocity to the right
  Real48 VY;     // start velocity downwards on the screen
  std::uint16_t StartX = 0, StartY = 0;
};

// The constants of the motion.
constexpr long double kVelocityScale = 1.8E7L;      // internal velocity per velocity unit
constexpr long double kTimeStep = 9.573397477E-8L;  // position change per step, per velocity
constexpr long double kForceConstant = 8987551787.0L;
constexpr long double kForceScale = 1E-26L;
constexpr unsigned kFlashMilliseconds = 15;  // the disc shows this long at each position
// The flight ends outside these columns and rows, whatever the display.
constexpr int kFlightMaxX = 639;
constexpr int kFlightMaxY = 479;

// One time step. The field's direction steers the charge, its strength does
// not: every step changes the velocity by the same amount.
void FreeChargeStep(double& x, double& y, double& vx, double& vy, const Charge* list,
                    const FreeChargeRecord& fc);

// Launches the free charge from (fc.StartX, fc.StartY) and animates its path,
// the disc flashing at each position and the trail staying behind, until it
// leaves the 640 x 480 area, reaches a fixed charge (also by passing through
// its reach within one step) or a key is waiting (the key stays in the buffer).
void LaunchFreeCharge(Charge* list, const FreeChargeRecord& fc, ImageBlock sprite,
                      Plotter& plotter);
