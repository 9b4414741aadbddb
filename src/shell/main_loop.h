// The main screen: the drawing area on the left, the side panel on the right
// with its three buttons and the potential and coordinate readouts, and the
// loop that tracks the pointer (or the keyboard crosshair) and hands the
// buttons to their menus.
#pragma once

#include <string>

void DrawMainScreen();
void MainLoop();  // returns when the exit has been confirmed
void UpdateCoordinateReadout();
// Erases the shown potential, computes it at the pointer and shows it.
void UpdatePotentialReadout();
void ConfirmExit(bool& quit);

// The potential readout's text: exactly 8 characters, a blank or "-", one digit,
// ".", one digit, "E", the exponent's sign and two digits.
std::string PotentialReadoutText(long double v);
