// SPDX-License-Identifier: MIT
// The main screen: the drawing area on the left, the side panel on the right
// with its three buttons and the potential and coordinate readouts, and the
// loop that tracks the pointer (or the keyboard crosshair) and hands the
// buttons to their menus.
#pragma once

void DrawMainScreen();
void MainLoop();  // returns when the exit has been confirmed
void ConfirmExit(bool& quit);
