// SPDX-License-Identifier: MIT
#include "screen/readouts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "field/evaluation.h"
#include "field/instruments.h"
#include "machine/host.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "screen/state.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

// Formats the potential and the pointer's coordinates, paints them in the side panel and passes
// them on as a sentence. The two update functions work alike: they paint the old text in black,
// replace it, paint the new one in white and give ReadoutsSaid to the host. The stored texts are
// therefore the only record of what has to be erased, and must change only between those two
// paintings. Both set right justification for their numbers and put left justification back before
// they return.
std::int16_t& ShownX = TheScreen.ShownX;
std::int16_t& ShownY = TheScreen.ShownY;
std::string& CoordinateTextX = TheScreen.CoordinateTextX;
std::string& CoordinateTextY = TheScreen.CoordinateTextY;
std::string& PotentialText = TheScreen.PotentialText;

void ResetReadouts() {
  PotentialText.clear();
}

namespace {

// Where the readout column sits: higher on the CGA's 200 lines.
struct ReadoutRows {
  int potential_label, potential_box, potential_text, coordinates_label, units_label;
};

// Computed from AreaCentreY at each call, so the rows follow the display that is open.
ReadoutRows Rows() {
  const int cy = AreaCentreY;
  if (GraphDriver == kDriverCga) return {cy - 45, cy - 30, cy - 25, cy - 15, cy - 5};
  return {cy - 80, cy - 60, cy - 55, cy - 20, cy - 10};
}

void WriteValue(const std::string& text, int colour, int x, int y) {
  SetColor(colour);
  OutTextXY(x, y, text);
}

}  // namespace

std::string PotentialReadoutText(long double v) {
  if (v == 0.0L || !std::isfinite(v)) return " 0.0E+00";
  // Fifteen significant digits first, so that a value such as 1.45 is not read
  // as 1.4499999... of its binary form; then the third digit rounds the second.
  char digits[48];
  // The text has the form d.dddddddddddddde+dd: the first digit is at 0, the decimals start at 2
  // and the exponent's sign is at 17.
  std::snprintf(digits, sizeof digits, "%.14Le", std::fabs(v));
  int d1 = digits[0] - '0', d2 = digits[2] - '0';
  int exponent = std::atoi(digits + 17);
  if (digits[3] >= '5') {
    // A carry can run through both digits: 9.96E+03 has 9, 9 and then 6, so d2 becomes 0, d1
    // becomes 1 and the exponent 4, giving " 1.0E+04".
    if (++d2 == 10) {
      d2 = 0;
      if (++d1 == 10) {
        d1 = 1;
        ++exponent;
      }
    }
  }
  char text[16];
  std::snprintf(text, sizeof text, "%c%d.%dE%c%02d", v < 0 ? '-' : ' ', d1, d2,
                exponent < 0 ? '-' : '+', std::abs(exponent) % 100);
  return text;
}

std::string ReadoutsSaid() {
  // The texts are digits, signs, "." and "E": the same in code page 437 and
  // UTF-8. A box that shows nothing yet is not said.
  std::string said;
  if (!PotentialText.empty()) {
    // The blank that stands for a plus sign is dropped, a "-" is kept: " 1.4E+03" is said as
    // "1.4E+03". The test for an empty text above is what allows front() here.
    said = "Potencial " + PotentialText.substr(PotentialText.front() == ' ' ? 1 : 0) + " V";
  }
  if (!CoordinateTextX.empty()) {
    if (!said.empty()) said += "; ";
    said += "coordenadas x " + CoordinateTextX + ", y " + CoordinateTextY + " (x1E-12 m)";
  }
  return said;
}

void DrawReadoutBoxes() {
  const ReadoutRows rows = Rows();
  const int cy = AreaCentreY;
  DrawHotKeyLabel(SidePanelColumn(), rows.potential_label, 0, Cp437("Potencial (V)"));
  DrawValueBox(SidePanelColumn(), rows.potential_box, 75, "");
  DrawHotKeyLabel(SidePanelColumn(), rows.coordinates_label, 0, Cp437("Coordenadas"));
  DrawHotKeyLabel(SidePanelColumn() + 10, rows.units_label, 0, Cp437("(x1E-12 m)"));
  DrawValueBox(SidePanelColumn(), cy + 10, 50, "X");
  DrawValueBox(SidePanelColumn(), cy + 40, 50, "Y");
}

void BlankCoordinateBoxes() {
  const int cy = AreaCentreY;
  SetFillStyle(kSolidFill, kBlack);
  // Stays 2 pixels inside the left and right edges of the 50-pixel box, so that its frame
  // survives.
  Bar(SidePanelColumn() + 2, cy + 12, SidePanelColumn() + 48, cy + 28);
  Bar(SidePanelColumn() + 2, cy + 42, SidePanelColumn() + 48, cy + 58);
}

void UpdateCoordinateReadout() {
  // Recorded even when the pointer is off the drawing area, so a caller that compares the pointer
  // with ShownX and ShownY sees this position as dealt with.
  ShownX = PointerX;
  ShownY = PointerY;
  if (!PointerOverDrawingArea()) return;
  const int cy = AreaCentreY;
  SetTextJustify(kRightText, kTopText);
  // Must come before the texts are replaced, and at the same place and justification as the white
  // writing, or pixels of the old number would remain.
  WriteValue(CoordinateTextX, kBlack, SidePanelColumn() + 45, cy + 15);
  WriteValue(CoordinateTextY, kBlack, SidePanelColumn() + 45, cy + 45);
  CoordinateTextX = std::to_string(PointerX);
  // Screen rows count downwards but the y shown counts upwards from the bottom row: with MaxY at
  // 479, row 100 is shown as 379 and row 479 as 0.
  CoordinateTextY = std::to_string(MaxY - PointerY);
  WriteValue(CoordinateTextX, kWhite, SidePanelColumn() + 45, cy + 15);
  WriteValue(CoordinateTextY, kWhite, SidePanelColumn() + 45, cy + 45);
  SetTextJustify(kLeftText, kTopText);
  platform::CurrentHost().ReadoutsSaid(ReadoutsSaid());
}

void UpdatePotentialReadout() {
  const int top = Rows().potential_text;
  SetTextJustify(kRightText, kTopText);
  WriteValue(PotentialText, kBlack, SidePanelColumn() + 68, top);
  // A result that is not finite is shown as zero by PotentialReadoutText.
  const long double v = PotentialAt(ChargeList, PointerX, PointerY) * kVoltsPerChargeOverPixels;
  PotentialText = PotentialReadoutText(v);
  WriteValue(PotentialText, kWhite, SidePanelColumn() + 68, top);
  SetTextJustify(kLeftText, kTopText);
  platform::CurrentHost().ReadoutsSaid(ReadoutsSaid());
}
