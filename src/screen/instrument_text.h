// SPDX-License-Identifier: MIT
// The instruments' values as text, in the readouts' E notation but with three
// significant figures, and a dash where a value has no meaning (on a charge,
// the direction of a vanishing field): never "nan" or "inf".
#pragma once

#include <optional>
#include <string>

#include "field/instruments.h"

// Shown for a value that has none.
inline constexpr const char* kNoValue = "--";

// "1.44E+03", "-2.50E-01", "0.00E+00"; the third significant digit rounded
// from the fourth of the value's fifteen, a 5 upwards.
std::string InstrumentValueText(std::optional<double> v);
// Degrees with one decimal, "45.0".
std::string AngleText(std::optional<double> degrees);
// "measure X Y: V=<volts> E=<V/m> angle=<degrees>".
std::string MeasureLine(int x, int y, const ProbeReading& reading);
