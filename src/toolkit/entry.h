// SPDX-License-Identifier: MIT
// The numeric entry field: the user types a number into a slider's value box.
// It works with the keyboard alone and ends on Enter; the caller clamps the
// result and draws the slider again, since the field leaves the box clear.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/real48.h"

// Edits the decimal form of number in the box whose top-left corner is (x, y).
// On Enter with a text that is not empty, real_number receives its value and
// number its whole part; an empty text changes neither. Nothing is drawn
// outside the inside of the box: a text longer than the box (overwrite mode
// sets no limit) is cut at its left edge, and so is the caret.
void EditNumber(std::int16_t x, std::int16_t y, std::int16_t& number, Real48& real_number);

// The conversions of the typed text.
// Its value as a decimal number: an optional sign, digits with an optional
// point and fraction, an optional exponent; 0 for anything else and for values
// beyond the real type's range.
long double EntryTextValue(std::string_view text);
// The whole part of a typed value: truncated towards zero, and held at 32767
// or -32767 for larger magnitudes.
std::int16_t EntryWholePart(long double value);
