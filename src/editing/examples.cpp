// SPDX-License-Identifier: MIT
#include "editing/examples.h"

#include <cstdint>
#include <span>

#include "field/charges.h"
#include "machine/keys.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "toolkit/display.h"
#include "toolkit/menu.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

// Every example sets the reference of the field-line counts to this magnitude.
constexpr long double kExampleMaxMagnitude = 15.0L;

struct ExampleCharge {
  int value;
  int dx, dy;       // from the centre of the drawing area
  bool absolute_x;  // dx is a screen column (the capacitor's plates)
};

// With the centre at column 300, the charges stand at columns 200 and 400 on the centre's row.
constexpr ExampleCharge kDipole[] = {{15, -100, 0, false}, {-15, 100, 0, false}};
// The smaller magnitude comes first, which keeps the list ascending although the charges are
// appended.
constexpr ExampleCharge kHydrogenChloride[] = {{1, -100, 0, false}, {-15, 100, 0, false}};
// Not quite symmetric, and all four of the same sign.
constexpr ExampleCharge kFourCharges[] = {
    {5, -75, 0, false}, {5, 78, -2, false}, {5, 2, -73, false}, {5, 0, 75, false}};
// Two rows 100 pixels apart, the positive one lower on the screen, at columns 75 to 375 in steps
// of 75 wherever the centre lies.
constexpr ExampleCharge kCapacitor[] = {
    {15, 75, 50, true},    {15, 150, 50, true},  {15, 225, 50, true},   {15, 300, 50, true},
    {15, 375, 50, true},   {-15, 75, -50, true}, {-15, 150, -50, true}, {-15, 225, -50, true},
    {-15, 300, -50, true}, {-15, 375, -50, true}};

// The span refers to the constant arrays above, which last as long as the program, so nothing is
// copied.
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
  // Reached for a value outside the enumerators; BuildExample then appends nothing.
  return {};
}

// In the order of the examples.
constexpr HotKeyRow kRows[] = {
    {"Dipolo", 2, platform::kScanAltI, -70},
    {"HCl", 1, platform::kScanAltH, -30},
    {"Quadripolo", 1, platform::kScanAltQ, 10},
    {"Condensador", 1, platform::kScanAltC, 50},
};
constexpr HotKeyMenu kPanel = {kRows, -90, 70, platform::kScanAltD, kDataButtonY};

}  // namespace

// Appends instead of linking by magnitude, which would reverse charges of equal magnitude. The
// tables are already in ascending magnitude, so the order other code relies on holds if the list
// was empty. The new records belong to the list.
void BuildExample(Example example, int centre_x, int centre_y, Charge*& list) {
  for (const ExampleCharge& e : ChargesOf(example)) {
    const int x = e.absolute_x ? e.dx : centre_x + e.dx;
    AppendCharge(list, NewCharge(e.value, static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(centre_y + e.dy)));
  }
}

void ShowExamples() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  DrawPanel(cx - 100, cy - 90, cx + 100, cy + 90, true);
  DrawHotKeyRows(kPanel);
  ResetMouse();
  SetPointerPos(PointerX, PointerY);

  const int choice = RunHotKeyMenu(kPanel);
  // Without a choice, the charges, their reference and ChargesDefined stay as they were.
  if (choice != kNoRow) {
    ChargesDefined = true;
    PressHotKeyRow(kPanel, choice);
  }
  RestorePanel(cx - 100, cy - 90);
  if (choice != kNoRow) {
    // The old records are freed first, since BuildExample adds to whatever the list holds.
    ClearChargeList(ChargeList);
    // Set outright, not just raised as when a fixed charge is placed: even the four charges of 5
    // are measured against 15.
    MaxChargeMagnitude = kExampleMaxMagnitude;
    // The row number is cast directly to an Example, so kRows and the enumeration must change
    // together.
    BuildExample(static_cast<Example>(choice), AreaCentreX, AreaCentreY, ChargeList);
  }
  ClearDrawingArea();
}
