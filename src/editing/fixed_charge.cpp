// SPDX-License-Identifier: MIT
#include "editing/fixed_charge.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "editing/charge_place.h"
#include "field/charges.h"
#include "machine/keys.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "toolkit/display.h"
#include "toolkit/entry.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/value_control.h"
#include "toolkit/widgets.h"

namespace {

constexpr long double kMaxCharge = 15;  // in multiples of |qe|
constexpr std::int16_t kSliderWidth = 100;

constexpr ValueControl kCharge = {
    -85,         -35,       kSliderWidth, 100, 100, platform::kScanAltC, platform::kScanAltU,
    -kMaxCharge, kMaxCharge};  // the box's click area is wider than the box itself
enum { kPlaceButton, kGiveUpButton };
constexpr DialogButton kButtons[] = {{platform::kScanAltP, -85, 25}, {platform::kScanAltD, 15, 25}};

std::int16_t Trunc16(long double v) {
  return static_cast<std::int16_t>(std::trunc(v));
}
std::int16_t Nearest16(long double v) {
  return static_cast<std::int16_t>(RoundHalfAway(v));
}

// The charge stays held until it is linked: the program can be stopped while
// the place is picked.
void PlaceCharge(std::unique_ptr<Charge> charge, Real48 value, int cx, int cy) {
  DrawDialogButton(kButtons[kPlaceButton], kPressed, Cp437("Posicionar"));
  Delay(kPressPauseMs);
  ChargesDefined = true;
  // The picture stays saved: the dialog puts it back once more when it ends.
  PutImage(cx - 100, cy - 60, PanelBackground, kCopyPut);
  ShowPointer();
  SetPointerShape(kCrosshairPointer);
  BlankCoordinateBoxes();
  const ChargePlace place = PickChargePlace();

  const bool inside =
      0 <= place.x && place.x <= LastPlaceColumn() && 0 <= place.y && place.y <= MaxY;
  charge->X = inside ? place.x : LastPlaceColumn();
  charge->Y = place.y;
  charge->Value = std::trunc(static_cast<long double>(value));
  charge->DirectionsUsed = 0;
  charge->Drawing = false;
  const long double magnitude = std::fabs(static_cast<long double>(charge->Value));
  if (magnitude > MaxChargeMagnitude) MaxChargeMagnitude = magnitude;
  LinkChargeByMagnitude(ChargeList, charge.release());
  HidePointer();
}

}  // namespace

void FixedChargeDialog() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  // Held until it is placed, and released if the dialog ends any other way.
  std::unique_ptr<Charge> charge(NewCharge(0, 0, 0));

  // The dialog starts from the charge of smallest magnitude, or from -15.
  Real48 value = -kMaxCharge;
  std::int16_t position = 0;
  if (ChargeList != nullptr) {
    value = ChargeList->Value;
    position = Trunc16(ThumbPlace(kCharge, value));
  }

  DrawPanel(At(cx - 100), At(cy - 60), At(cx + 100), At(cy + 60), true);
  DrawHotKeyLabel(At(cx - 85), At(cy - 55), 1, Cp437("Carga (x |qe|)"));
  DrawControlBox(kCharge);
  DrawHotKeyLabel(At(cx + 25), At(cy - 5), 2, Cp437("Cursor"));
  DrawControlSlider(kCharge, position);
  DrawDialogButton(kButtons[kPlaceButton], kReleased, Cp437("Posicionar"));
  DrawDialogButton(kButtons[kGiveUpButton], kReleased, Cp437("Desistir"));

  for (;;) {
    const DialogHit hit = ReadDialogHit({&kCharge, 1}, kButtons);
    if (hit.kind == DialogHit::Kind::kEsc) break;
    if (hit.kind == DialogHit::Kind::kBox) {
      // The entry starts from the list's first charge, even after the slider
      // moved, and only its whole part is taken.
      std::int16_t t = ChargeList != nullptr ? Trunc16(ChargeList->Value) : Nearest16(value);
      Real48 unused;
      EditNumber(At(cx - 85), At(cy - 35), t, unused);
      value = t > kMaxCharge ? kMaxCharge : t < -kMaxCharge ? -kMaxCharge : t;
      position = Nearest16(ThumbPlace(kCharge, value));
      DrawControlSlider(kCharge, position);
    } else if (hit.kind == DialogHit::Kind::kSlider) {
      RunControlSlider(kCharge, position, value);
    } else if (hit.kind == DialogHit::Kind::kButton) {
      if (hit.index == kPlaceButton) {
        PlaceCharge(std::move(charge), value, cx, cy);
      } else {
        DrawDialogButton(kButtons[kGiveUpButton], kPressed, Cp437("Desistir"));
        Delay(kPressPauseMs);
      }
      break;
    }
  }
  RestorePanel(At(cx - 100), At(cy - 60));
}
