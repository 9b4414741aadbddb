#include "editing/fixed_charge.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "editing/dialog_input.h"
#include "field/charges.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "toolkit/display.h"
#include "toolkit/entry.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/slider.h"
#include "toolkit/widgets.h"

namespace {

constexpr long double kMaxCharge = 15;  // in multiples of |qe|
constexpr std::int16_t kSliderWidth = 100;
constexpr int kSliderSteps = 81;
constexpr std::uint8_t kScanAltC = 46, kScanAltU = 22, kScanAltP = 25, kScanAltD = 32;
constexpr unsigned kPressPauseMs = 200;
constexpr int kPlaceMargin = 105;  // charges are placed no further right than MaxX - 105

enum class Action { kNone, kEditBox, kMoveSlider, kPlace, kGiveUp, kLeave };

std::int16_t Trunc16(long double v) {
  return static_cast<std::int16_t>(std::trunc(v));
}
std::int16_t Nearest16(long double v) {
  return static_cast<std::int16_t>(RoundHalfAway(v));
}

Action ReadAction(int cx, int cy) {
  const DialogInput input = WaitDialogInput();
  switch (input.kind) {
    case DialogInput::Kind::kExtendedKey:
      switch (input.code) {
        case kScanAltC:
          return Action::kEditBox;
        case kScanAltU:
          return Action::kMoveSlider;
        case kScanAltP:
          return Action::kPlace;
        case kScanAltD:
          return Action::kGiveUp;
        default:
          return Action::kNone;
      }
    case DialogInput::Kind::kKey:
      return input.code == kEscKey ? Action::kLeave : Action::kNone;
    case DialogInput::Kind::kClick:
      break;
  }
  // The box's area is wider than the box itself.
  if (PointerInRect(cx - 85, cy - 35, 100, 20)) return Action::kEditBox;
  if (PointerInRect(cx - 85, cy - 5, 100, 20)) return Action::kMoveSlider;
  if (PointerInRect(cx - 85, cy + 25, 70, 20)) return Action::kPlace;
  if (PointerInRect(cx + 15, cy + 25, 70, 20)) return Action::kGiveUp;
  return Action::kNone;
}

// The charge stays held until it is linked: the program can be stopped while
// the place is picked.
void PlaceCharge(std::unique_ptr<Charge> charge, Real48 value, int cx, int cy) {
  DrawTextButton(kPressed, Cp437("Posicionar"), static_cast<std::int16_t>(cx - 85),
                 static_cast<std::int16_t>(cy + 25));
  Delay(kPressPauseMs);
  ChargesDefined = true;
  // The picture stays saved: the dialog puts it back once more when it ends.
  PutImage(cx - 100, cy - 60, PanelBackground, kCopyPut);
  ShowPointer();
  SetPointerShape(kCrosshairPointer);
  BlankCoordinateBoxes();
  PickChargePlace();

  const bool inside =
      0 <= PointerX && PointerX <= MaxX - kPlaceMargin && 0 <= PointerY && PointerY <= MaxY;
  charge->X = inside ? PointerX : static_cast<std::int16_t>(MaxX - kPlaceMargin);
  charge->Y = PointerY;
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
  const auto at = [](int v) { return static_cast<std::int16_t>(v); };
  // Held until it is placed, and released if the dialog ends any other way.
  std::unique_ptr<Charge> charge(NewCharge(0, 0, 0));

  // The dialog starts from the charge of smallest magnitude, or from -15.
  Real48 value = -kMaxCharge;
  std::int16_t position = 0;
  if (ChargeList != nullptr) {
    value = ChargeList->Value;
    position = Trunc16((value + kMaxCharge) * kSliderSteps / (2 * kMaxCharge));
  }

  DrawPanel(at(cx - 100), at(cy - 60), at(cx + 100), at(cy + 60), true);
  DrawHotKeyLabel(at(cx - 85), at(cy - 55), 1, Cp437("Carga (x |qe|)"));
  DrawValueBox(at(cx - 85), at(cy - 35), 75, "");
  DrawHotKeyLabel(at(cx + 25), at(cy - 5), 2, Cp437("Cursor"));
  DrawSlider(at(cx - 85), at(cy - 5), kSliderWidth, position, -kMaxCharge, kMaxCharge);
  DrawTextButton(kReleased, Cp437("Posicionar"), at(cx - 85), at(cy + 25));
  DrawTextButton(kReleased, Cp437("Desistir"), at(cx + 15), at(cy + 25));

  bool done = false;
  while (!done) {
    switch (ReadAction(cx, cy)) {
      case Action::kEditBox: {
        // The entry starts from the list's first charge, even after the slider moved.
        std::int16_t t = ChargeList != nullptr ? Trunc16(ChargeList->Value) : Nearest16(value);
        Real48 unused;
        EditNumber(at(cx - 85), at(cy - 35), t, unused);
        value = t > kMaxCharge ? kMaxCharge : t < -kMaxCharge ? -kMaxCharge : t;
        position = Nearest16((value + kMaxCharge) * kSliderSteps / (2 * kMaxCharge));
        DrawSlider(at(cx - 85), at(cy - 5), kSliderWidth, position, -kMaxCharge, kMaxCharge);
        break;
      }
      case Action::kMoveSlider:
        RunSlider(at(cx - 85), at(cy - 5), kSliderWidth, position, -kMaxCharge, kMaxCharge, value);
        break;
      case Action::kPlace:
        PlaceCharge(std::move(charge), value, cx, cy);
        done = true;
        break;
      case Action::kGiveUp:
        DrawTextButton(kPressed, Cp437("Desistir"), at(cx + 15), at(cy + 25));
        Delay(kPressPauseMs);
        done = true;
        break;
      case Action::kLeave:
        done = true;
        break;
      case Action::kNone:
        break;
    }
  }
  RestorePanel(at(cx - 100), at(cy - 60));
}
