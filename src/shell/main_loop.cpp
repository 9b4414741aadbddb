#include "shell/main_loop.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "field/evaluation.h"
#include "platform/keys.h"
#include "shell/globals.h"
#include "shell/menus.h"
#include "toolkit/services.h"

namespace {

enum class Choice { kNone, kOperations, kData, kExit };

constexpr std::uint8_t kScanAltO = 24, kScanAltD = 32, kScanAltS = 31, kScanAltC = 46;
constexpr char kEsc = 27;
constexpr long double kVoltsPerUnit = 14.4L;

// Where the readout column sits: higher on the CGA's 200 lines.
struct ReadoutRows {
  int potential_label, potential_box, potential_text, coordinates_label, units_label;
};

ReadoutRows Rows() {
  const int cy = AreaCentreY;
  if (GraphDriver == kDriverCga) return {cy - 45, cy - 30, cy - 25, cy - 15, cy - 5};
  return {cy - 80, cy - 60, cy - 55, cy - 20, cy - 10};
}

void WriteValue(const std::string& text, int colour, int x, int y) {
  SetColor(colour);
  OutTextXY(x, y, text);
}

bool OverDrawingArea() {
  return PointerInRect(0, 0, MaxX - 101, MaxY);
}

void Dispatch(Choice choice, bool& quit) {
  switch (choice) {
    case Choice::kOperations:
      DrawTextButton(kPressed, Cp437("Operaçoes"), MaxX - 85, 10);
      OperationsMenu();
      DrawTextButton(kReleased, Cp437("Operaçoes"), MaxX - 85, 10);
      break;
    case Choice::kData:
      DrawTextButton(kPressed, Cp437("Dados"), MaxX - 85, 35);
      DataMenu();
      DrawTextButton(kReleased, Cp437("Dados"), MaxX - 85, 35);
      break;
    case Choice::kExit:
      DrawTextButton(kPressed, Cp437("Sair"), MaxX - 85, MaxY - 30);
      ConfirmExit(quit);
      DrawTextButton(kReleased, Cp437("Sair"), MaxX - 85, MaxY - 30);
      break;
    case Choice::kNone:
      break;
  }
}

}  // namespace

std::string PotentialReadoutText(long double v) {
  if (v == 0.0L || !std::isfinite(v)) return " 0.0E+00";
  // Fifteen significant digits first, so that a value such as 1.45 is not read
  // as 1.4499999... of its binary form; then the third digit rounds the second.
  char digits[48];
  std::snprintf(digits, sizeof digits, "%.14Le", std::fabs(v));
  int d1 = digits[0] - '0', d2 = digits[2] - '0';
  int exponent = std::atoi(digits + 17);
  if (digits[3] >= '5') {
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

void DrawMainScreen() {
  InitMouse();
  ShowPointer();
  SetPointerPos(AreaCentreX, AreaCentreY);
  DrawPanel(MaxX - 100, 1, MaxX, MaxY, false);
  DrawTextButton(kReleased, Cp437("Operaçoes"), MaxX - 85, 10);
  DrawTextButton(kReleased, Cp437("Dados"), MaxX - 85, 35);
  DrawTextButton(kReleased, Cp437("Sair"), MaxX - 85, MaxY - 30);
  DrawTilde(MaxX - 85, 10, 8.0L, 0);
  const ReadoutRows rows = Rows();
  const int cy = AreaCentreY;
  DrawHotKeyLabel(MaxX - 85, rows.potential_label, 0, Cp437("Potencial (V)"));
  DrawValueBox(MaxX - 85, rows.potential_box, 75, "");
  DrawHotKeyLabel(MaxX - 85, rows.coordinates_label, 0, Cp437("Coordenadas"));
  DrawHotKeyLabel(MaxX - 75, rows.units_label, 0, Cp437("(x1E-12 m)"));
  DrawValueBox(MaxX - 85, cy + 10, 50, "X");
  DrawValueBox(MaxX - 85, cy + 40, 50, "Y");
}

void UpdateCoordinateReadout() {
  ShownX = PointerX;
  ShownY = PointerY;
  if (!OverDrawingArea()) return;
  const int cy = AreaCentreY;
  SetTextJustify(kRightText, kTopText);
  WriteValue(CoordinateTextX, 0, MaxX - 40, cy + 15);
  WriteValue(CoordinateTextY, 0, MaxX - 40, cy + 45);
  CoordinateTextX = std::to_string(PointerX);
  CoordinateTextY = std::to_string(MaxY - PointerY);
  WriteValue(CoordinateTextX, 15, MaxX - 40, cy + 15);
  WriteValue(CoordinateTextY, 15, MaxX - 40, cy + 45);
  SetTextJustify(kLeftText, kTopText);
}

void UpdatePotentialReadout() {
  const int top = Rows().potential_text;
  SetTextJustify(kRightText, kTopText);
  WriteValue(PotentialText, 0, MaxX - 17, top);
  const long double v = PotentialAt(ChargeList, PointerX, PointerY) * kVoltsPerUnit;
  PotentialText = PotentialReadoutText(v);
  WriteValue(PotentialText, 15, MaxX - 17, top);
  SetTextJustify(kLeftText, kTopText);
}

void MainLoop() {
  bool quit = false;
  const int cy = AreaCentreY;
  while (!quit) {
    if (!MousePresent) StartCrosshair();
    CoordinateTextX.clear();
    CoordinateTextY.clear();
    SetFillStyle(kSolidFill, 0);
    Bar(MaxX - 83, cy + 12, MaxX - 37, cy + 28);
    Bar(MaxX - 83, cy + 42, MaxX - 37, cy + 58);

    Choice choice = Choice::kNone;
    bool leave = false;
    while (!leave) {
      do {
        ShowPointer();
        PollMouse();
        if (PointerX != ShownX || PointerY != ShownY) {
          if (OverDrawingArea() && PointerShape != kCrosshairPointer) {
            SetPointerShape(kCrosshairPointer, ShownX, ShownY);
            PointerShape = kCrosshairPointer;
          } else if (PointerInRect(MaxX - 100, 0, MaxX, MaxY) && PointerShape != kDefaultPointer) {
            SetPointerShape(kDefaultPointer, ShownX, ShownY);
            PointerShape = kDefaultPointer;
          }
          UpdateCoordinateReadout();
        }
      } while (!LeftButton && !KeyPressed());
      WaitButtonRelease();
      HidePointer();

      if (KeyPressed()) {
        const char key = ReadKey();
        if (key == 0) {
          const auto scan = static_cast<std::uint8_t>(ReadKey());
          if (scan == kScanAltO) choice = Choice::kOperations;
          if (scan == kScanAltD) choice = Choice::kData;
          if (scan == kScanAltS) choice = Choice::kExit;
          if (!MousePresent && (scan == platform::kScanUp || scan == platform::kScanLeft ||
                                scan == platform::kScanRight || scan == platform::kScanDown)) {
            MoveCrosshair(scan);
          }
        } else if (key == kEsc) {
          leave = true;
        }
      } else if (PointerInRect(MaxX - 85, 10, 70, 20)) {
        choice = Choice::kOperations;
      } else if (PointerInRect(MaxX - 85, 35, 70, 20)) {
        choice = Choice::kData;
      } else if (PointerInRect(MaxX - 85, MaxY - 30, 70, 20)) {
        choice = Choice::kExit;
      }
      if (PointerShape == kCrosshairPointer) UpdatePotentialReadout();
      if (choice != Choice::kNone) leave = true;
    }
    if (!MousePresent) StopCrosshair();
    Dispatch(choice, quit);
  }
}

void ConfirmExit(bool& quit) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  SetPointerShape(kDefaultPointer);
  DrawPanel(cx - 50, cy - 40, cx + 50, cy + 40, true);
  DrawTextButton(kReleased, Cp437("Confirma?"), cx - 35, cy + 10);
  ResetMouse();
  SetPointerPos(PointerX, PointerY);
  ShowPointer();
  LastKey = ' ';
  do {
    PollMouse();
  } while (!LeftButton && !KeyPressed());
  HidePointer();
  bool confirmed = false;
  if (KeyPressed()) {
    LastKey = ReadKey();
    if (LastKey == 0) {
      LastKey = ReadKey();
      confirmed = static_cast<std::uint8_t>(LastKey) == kScanAltC;
    }
  } else {
    confirmed = PointerInRect(cx - 35, cy + 10, 70, 20);
  }
  if (confirmed) {
    DrawTextButton(kPressed, Cp437("Confirma?"), cx - 35, cy + 10);
    quit = true;
  }
  HidePointer();
  Delay(200);
  RestorePanel(cx - 50, cy - 40);
  SetPointerShape(OverDrawingArea() ? kCrosshairPointer : kDefaultPointer);
}
