// SPDX-License-Identifier: MIT
// The readouts of the side panel: the potential at the pointer and the
// pointer's coordinates, the texts they show and the boxes they are shown in.
// A value is erased by writing the text now shown once more in black.
#pragma once

#include <cstdint>
#include <string>

// The pointer position for which the coordinate readout was last brought up to date.
extern std::int16_t &ShownX, &ShownY;
// The texts now shown in the "X", "Y" and potential boxes (code page 437).
extern std::string &CoordinateTextX, &CoordinateTextY, &PotentialText;

// The readouts of start-up: no potential shown yet.
void ResetReadouts();

// The labels and the empty boxes of the readout column, higher on the CGA's 200 lines.
void DrawReadoutBoxes();
// Blacks out the insides of the "X" and "Y" boxes (their texts are kept).
void BlankCoordinateBoxes();
// Takes the pointer as shown and, over the drawing area, shows its coordinates.
void UpdateCoordinateReadout();
// Erases the shown potential, computes it at the pointer and shows it.
void UpdatePotentialReadout();

// What the potential and coordinate readouts now show, in words (UTF-8), for
// the host to give a screen reader; each update of them gives it to the host.
std::string ReadoutsSaid();

// The potential readout's text: exactly 8 characters, a blank or "-", one digit,
// ".", one digit, "E", the exponent's sign and two digits.
std::string PotentialReadoutText(long double v);
