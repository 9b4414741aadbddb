// SPDX-License-Identifier: MIT
// Value controls: a value box and, 30 pixels below it, its slider, each chosen
// by a click in its area or by its Alt key; what is typed into the box is
// clamped to the slider's range. Like the slider, a control keeps no state:
// the dialog holds the value and the thumb position.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "machine/real48.h"

struct ValueControl {
  int dx, dy;  // the box's corner, from the drawing area's centre
  std::int16_t slider_width;
  std::int16_t box_click_width, slider_click_width;  // click areas, 20 high
  std::uint8_t box_scan, slider_scan;                // Alt keys
  long double minimum, maximum;
};

// A text button of a dialog, chosen by a click or its Alt key: at (dx, dy) from
// the drawing area's centre, or, on_side_panel, the side panel's button of row dy.
struct DialogButton {
  std::uint8_t scan;
  int dx, dy;
  bool on_side_panel = false;
};

// What a dialog's wait chose: the box or the slider of a control, a button
// (each by its index), Esc, or nothing.
struct DialogHit {
  enum class Kind { kNone, kBox, kSlider, kButton, kEsc };
  Kind kind = Kind::kNone;
  int index = 0;
};

// Draws a text button of a dialog (not one of the side panel's) where
// ReadDialogHit takes its clicks.
void DrawDialogButton(const DialogButton& button, std::uint8_t state, std::string_view text);

// One WaitDialogInput, read against the controls, then the buttons, in order.
DialogHit ReadDialogHit(std::span<const ValueControl> controls,
                        std::span<const DialogButton> buttons);

// The thumb's place for a value, not yet rounded to a whole position.
long double ThumbPlace(const ValueControl& c, long double value);
void DrawControlBox(const ValueControl& c);
void DrawControlSlider(const ValueControl& c, std::int16_t position);
// The box's entry from start; value, if typed, is clamped to the range.
void EditControlBox(const ValueControl& c, std::int16_t start, Real48& value);
void RunControlSlider(const ValueControl& c, std::int16_t& position, Real48& value);
