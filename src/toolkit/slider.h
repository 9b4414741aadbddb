// SPDX-License-Identifier: MIT
// Value sliders: a sunken groove with a small raised thumb whose place stands
// for a number between a minimum and a maximum. Each slider writes its value
// into the value box 30 pixels above it (the box the numeric entry field edits).
// A slider keeps no state: the dialog holds the thumb position and the value.
#pragma once

#include <cstdint>
#include <string>

#include "machine/real48.h"

// The thumb travels width - 19 pixels: position 0 stands for minimum, width - 19 for maximum.
void DrawSlider(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t position,
                Real48 minimum, Real48 maximum);
// Lets the user move the thumb (mouse, or the arrow keys without one) until a
// click, Enter or Esc; position follows the thumb and value is written each
// time the thumb moves.
void RunSlider(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t& position,
               Real48 minimum, Real48 maximum, Real48& value);

// The value a thumb position stands for.
long double SliderValue(std::int16_t width, std::int16_t position, Real48 minimum, Real48 maximum);
// How DrawSlider writes a value: rounded, halves away from zero, right-aligned in
// two characters, with a minus sign for every negative value (-0.3 gives "-0").
std::string SliderDrawnText(long double value);
// How RunSlider writes a value while the thumb moves: truncated towards zero.
std::string SliderMovingText(long double value);
