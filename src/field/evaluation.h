// SPDX-License-Identifier: MIT
// Potential and field of the charge list: the numerical core. The potential of
// a charge at distance r pixels is Value / r, its field Value / r^2; no
// physical constant enters here (the readout scales the potential to volts).
//
// Positions are screen pixels, y downwards. Arithmetic is done in Extended
// (the x87's extended precision, machine/extended.h) and rounded where a value
// is stored; which values are stored as Real48 and which as double is part of
// each result.
#pragma once

#include <cstdint>

#include "field/charges.h"
#include "machine/extended.h"
#include "machine/real48.h"

// A point closer than this to a charge has reached it.
constexpr int kCaptureRadiusPixels = 8;

Real48 PotentialOfCharge(const Charge& c, Real48 x, Real48 y);
// The field magnitude of c at (x, y), with the sign of c.Value; 0 on the charge itself.
Real48 FieldOfCharge(const Charge& c, Real48 x, Real48 y);
// Sum over the list in order, the running sum rounded to Real48 after each addition.
Real48 PotentialAt(const Charge* list, std::int16_t x, std::int16_t y);

// A field vector in screen axes (Ey positive downwards), pointing away from
// positive charges.
template <typename Held>
struct FieldVector {
  Held Ex, Ey;
};

// The field of the list at a point. Held is the type the offsets from each
// charge, the distance and the running sums are stored in after each
// operation: Real48 for the field lines and the free charge, double for the
// single equipotential. The point itself is given exactly (a Real48 or a
// double) and reaches FieldOfCharge rounded to Real48.
template <typename Held>
FieldVector<Held> FieldAt(const Charge* list, Extended x, Extended y);
extern template FieldVector<Real48> FieldAt<Real48>(const Charge*, Extended, Extended);
extern template FieldVector<double> FieldAt<double>(const Charge*, Extended, Extended);

// True when (x, y) lies left of column 0, right of column max_x - 100 (one
// past the drawing area still counts as inside), above row 0 or below max_y.
bool OutsideArea(Real48 x, Real48 y, int max_x, int max_y);

// The first charge of the list, in list order, closer than the capture radius
// to the pixel and not drawing its own lines; nullptr when there is none.
Charge* ChargeReached(Charge* list, std::int16_t x, std::int16_t y);
// The direction (sector of c.LineCount) in which the pixel lies as seen from c,
// angles counterclockwise on the screen from the direction of increasing x.
int ArrivalDirection(const Charge& c, std::int16_t x, std::int16_t y);
// |dy / dx| as the direction of arrival takes its arc tangent (dx not 0).
Extended ArrivalRatio(int dx, int dy);
// The offsets up to which the emulated Extended has the desktop's arc tangents
// (machine/extended.h): an arrival lies within the capture radius, or for a
// fast free charge at the pixel nearest to a point within it (launch).
constexpr int kMaxTabulatedOffset = kCaptureRadiusPixels + 1;
// Records in c that a line arrived at the pixel: its direction, or, when that
// one is taken already, the next one up, or else the one below.
void MarkArrival(Charge& c, std::int16_t x, std::int16_t y);
// False when the pixel has reached a charge (which then gets the arrival mark).
bool LineCanContinue(Charge* list, std::int16_t x, std::int16_t y);

// The pixel of a real coordinate: the nearest integer, halves to the even one,
// kept within the 16-bit range.
std::int16_t PixelOf(Extended v);
