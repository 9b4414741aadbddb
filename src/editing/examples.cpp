#include "editing/examples.h"

#include <cstdint>
#include <span>

#include "field/charges.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

constexpr std::uint8_t kScanAltI = 23, kScanAltH = 35, kScanAltQ = 16, kScanAltC = 46,
                       kScanAltD = 32;
constexpr char kEsc = 27;
constexpr unsigned kPressPauseMs = 200;
// Every example sets the reference of the field-line counts to this magnitude.
constexpr long double kExampleMaxMagnitude = 15.0L;

struct ExampleCharge {
  int value;
  int dx, dy;       // from the centre of the drawing area
  bool absolute_x;  // dx is a screen column (the capacitor's plates)
};

constexpr ExampleCharge kDipole[] = {{15, -100, 0, false}, {-15, 100, 0, false}};
constexpr ExampleCharge kHydrogenChloride[] = {{1, -100, 0, false}, {-15, 100, 0, false}};
// Not quite symmetric, and all four of the same sign.
constexpr ExampleCharge kFourCharges[] = {
    {5, -75, 0, false}, {5, 78, -2, false}, {5, 2, -73, false}, {5, 0, 75, false}};
constexpr ExampleCharge kCapacitor[] = {
    {15, 75, 50, true},    {15, 150, 50, true},  {15, 225, 50, true},   {15, 300, 50, true},
    {15, 375, 50, true},   {-15, 75, -50, true}, {-15, 150, -50, true}, {-15, 225, -50, true},
    {-15, 300, -50, true}, {-15, 375, -50, true}};

std::span<const ExampleCharge> ChargesOf(Example example) {
  switch (example) {
    case Example::kDipole:
      return kDipole;
    case Example::kHydrogenChloride:
      return kHydrogenChloride;
    case Example::kFourCharges:
      return kFourCharges;
    case Example::kCapacitor:
      return kCapacitor;
  }
  return {};
}

struct ExampleRow {
  const char* label;
  std::uint8_t hot;
  std::uint8_t scan;
  int dy;  // of the label and the square
  Example example;
};

const ExampleRow kRows[] = {
    {"Dipolo", 2, kScanAltI, -70, Example::kDipole},
    {"HCl", 1, kScanAltH, -30, Example::kHydrogenChloride},
    {"Quadripolo", 1, kScanAltQ, 10, Example::kFourCharges},
    {"Condensador", 1, kScanAltC, 50, Example::kCapacitor},
};
constexpr int kNoChoice = -1;

}  // namespace

void BuildExample(Example example, int centre_x, int centre_y, Charge*& list) {
  for (const ExampleCharge& e : ChargesOf(example)) {
    const int x = e.absolute_x ? e.dx : centre_x + e.dx;
    AppendCharge(list, NewCharge(e.value, static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(centre_y + e.dy)));
  }
}

void ShowExamples() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  int choice = kNoChoice;
  bool closing = false;

  DrawPanel(cx - 100, cy - 90, cx + 100, cy + 90, true);
  for (const ExampleRow& row : kRows) {
    DrawHotKeyLabel(cx - 90, cy + row.dy, row.hot, Cp437(row.label));
    DrawSquareButton(kReleased, cx + 70, cy + row.dy);
  }
  ResetMouse();
  SetPointerPos(PointerX, PointerY);

  while (!closing) {
    WaitClickOrKey();
    if (KeyPressed()) {
      LastKey = ReadKey();
      if (LastKey == 0) {
        LastKey = ReadKey();
        const auto scan = static_cast<std::uint8_t>(LastKey);
        for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
          if (scan == kRows[i].scan) choice = i;
        }
        if (scan == kScanAltD) closing = true;
      } else if (LastKey == kEsc) {
        closing = true;
      }
    } else {
      for (int i = 0; i < static_cast<int>(std::size(kRows)) && choice == kNoChoice; ++i) {
        if (PointerInRect(cx + 70, cy + kRows[i].dy, 20, 20)) choice = i;
      }
      if (choice == kNoChoice && PointerInRect(MaxX - 85, 35, 70, 20)) closing = true;
    }
    if (choice != kNoChoice) {
      DrawSquareButton(kPressed, cx + 70, cy + kRows[choice].dy);
      ChargesDefined = true;
      Delay(kPressPauseMs);
      closing = true;
    }
  }

  RestorePanel(cx - 100, cy - 90);
  if (choice != kNoChoice) {
    ClearChargeList(ChargeList);
    MaxChargeMagnitude = kExampleMaxMagnitude;
    BuildExample(kRows[choice].example, AreaCentreX, AreaCentreY, ChargeList);
  }
  ClearDrawingArea();
}
