// SPDX-License-Identifier: MIT
#include "screen/instrument_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string InstrumentValueText(std::optional<double> v) {
  if (!v || !std::isfinite(*v)) return kNoValue;
  if (*v == 0) return "0.00E+00";
  // Fifteen significant digits first, so that 1.445 is not read as the
  // 1.44499... of its binary form, as the potential readout reads it.
  char digits[48];
  std::snprintf(digits, sizeof digits, "%.14e", std::fabs(*v));
  int mantissa = (digits[0] - '0') * 100 + (digits[2] - '0') * 10 + (digits[3] - '0');
  int exponent = std::atoi(digits + 17);
  if (digits[4] >= '5' && ++mantissa == 1000) {
    mantissa = 100;
    ++exponent;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%s%d.%02dE%c%02d", *v < 0 ? "-" : "", mantissa / 100,
                mantissa % 100, exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

std::string AngleText(std::optional<double> degrees) {
  if (!degrees || !std::isfinite(*degrees)) return kNoValue;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", *degrees == 0 ? 0.0 : *degrees);
  // 359.96 rounds to the same direction as 0.
  return std::string(text) == "360.0" ? "0.0" : text;
}

std::string MeasureLine(int x, int y, const ProbeReading& reading) {
  return "measure " + std::to_string(x) + " " + std::to_string(y) +
         ": V=" + InstrumentValueText(reading.volts) + " E=" + InstrumentValueText(reading.field) +
         " angle=" + AngleText(reading.angle);
}
