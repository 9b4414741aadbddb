// SPDX-License-Identifier: MIT
#include "screen/instrument_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Rounding follows the decimal digits, halves going up: 1445 gives 1.45E+03. A carry may raise the
// exponent, as 9995 becomes 1.00E+04. Zero loses its minus sign, and a missing, NaN or infinite
// value shows as two dashes.
TEST(InstrumentText, ThreeSignificantFiguresInENotation) {
  const struct {
    std::optional<double> v;
    const char* text;
  } kCases[] = {
      {1440, "1.44E+03"},
      {1445, "1.45E+03"},  // not the 1444.99... a binary 1.445 might be read as
      {1.445, "1.45E+00"},
      {9995, "1.00E+04"},
      {9994.9, "9.99E+03"},
      {-0.25, "-2.50E-01"},
      {2.16E14, "2.16E+14"},
      {1E-12, "1.00E-12"},
      {0.0, "0.00E+00"},
      {-0.0, "0.00E+00"},
      {std::nullopt, "--"},
      {std::nan(""), "--"},
      {std::numeric_limits<double>::infinity(), "--"},
      {-std::numeric_limits<double>::infinity(), "--"},
  };
  for (const auto& c : kCases) {
    // The -1 only labels the failure message when there is no value.
    EXPECT_EQ(InstrumentValueText(c.v), c.text) << (c.v ? *c.v : -1);
  }
}

TEST(InstrumentText, Angles) {
  EXPECT_EQ(AngleText(90), "90.0");
  EXPECT_EQ(AngleText(-0.0), "0.0");
  EXPECT_EQ(AngleText(0.04), "0.0");
  // Rounds to 360.0, which is the same direction as 0 and is shown so.
  EXPECT_EQ(AngleText(359.96), "0.0");
  EXPECT_EQ(AngleText(359.94), "359.9");
  EXPECT_EQ(AngleText(std::nullopt), "--");
  EXPECT_EQ(AngleText(std::nan("")), "--");
}

TEST(InstrumentText, TheMeasureLine) {
  EXPECT_EQ(MeasureLine(100, 90, {2160.0, 2.16E14, 90.0}),
            "measure 100 90: V=2.16E+03 E=2.16E+14 angle=90.0");
  // Empty braces leave all three readings missing, yet the line keeps its shape.
  EXPECT_EQ(MeasureLine(170, 240, {}), "measure 170 240: V=-- E=-- angle=--");
}

}  // namespace
