#include "editing/configuration.h"

#include <cmath>
#include <cstdint>

#include "editing/dialog_input.h"
#include "screen/globals.h"
#include "toolkit/display.h"
#include "toolkit/entry.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/slider.h"
#include "toolkit/widgets.h"

namespace {

constexpr long double kMinPrecision = 20, kMaxPrecision = 100;  // per cent
constexpr long double kMinSpeed = 1, kMaxSpeed = 5;             // pixels per field-line step
constexpr std::int16_t kSliderWidth = 75;
constexpr int kSliderSteps = 56;
constexpr std::uint8_t kScanAltP = 25, kScanAltC = 46, kScanAltV = 47, kScanAltU = 22,
                       kScanAltO = 24;

enum class Action { kNone, kPrecisionBox, kPrecisionSlider, kSpeedBox, kSpeedSlider, kClose };

std::int16_t Nearest16(long double v) {
  return static_cast<std::int16_t>(RoundHalfAway(v));
}
std::int16_t Trunc16(long double v) {
  return static_cast<std::int16_t>(std::trunc(v));
}

std::int16_t PrecisionPosition() {
  return Nearest16((PrecisionPercent - kMinPrecision) * kSliderSteps /
                   (kMaxPrecision - kMinPrecision));
}
std::int16_t SpeedPosition() {
  return Nearest16((SpeedFactor - kMinSpeed) * kSliderSteps / (kMaxSpeed - kMinSpeed));
}

Action ReadAction(int cx, int cy) {
  const DialogInput input = WaitDialogInput();
  switch (input.kind) {
    case DialogInput::Kind::kExtendedKey:
      switch (input.code) {
        case kScanAltP:
          return Action::kPrecisionBox;
        case kScanAltC:
          return Action::kPrecisionSlider;
        case kScanAltV:
          return Action::kSpeedBox;
        case kScanAltU:
          return Action::kSpeedSlider;
        case kScanAltO:
          return Action::kClose;
        default:
          return Action::kNone;
      }
    case DialogInput::Kind::kKey:
      return input.code == kEscKey ? Action::kClose : Action::kNone;
    case DialogInput::Kind::kClick:
      break;
  }
  if (PointerInRect(cx - 110, cy - 60, 75, 20)) return Action::kPrecisionBox;
  if (PointerInRect(cx - 110, cy - 30, 75, 20)) return Action::kPrecisionSlider;
  if (PointerInRect(cx - 110, cy + 10, 75, 20)) return Action::kSpeedBox;
  if (PointerInRect(cx - 110, cy + 40, 75, 20)) return Action::kSpeedSlider;
  if (PointerInRect(MaxX - 85, 10, 70, 20)) return Action::kClose;  // the "Operaçoes" button
  return Action::kNone;
}

}  // namespace

void ConfigurationDialog() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  const auto at = [](int v) { return static_cast<std::int16_t>(v); };
  std::int16_t precision_position = PrecisionPosition();
  std::int16_t speed_position = SpeedPosition();
  const auto precision_slider = [&] {
    DrawSlider(at(cx - 110), at(cy - 30), kSliderWidth, precision_position, kMinPrecision,
               kMaxPrecision);
  };
  const auto speed_slider = [&] {
    DrawSlider(at(cx - 110), at(cy + 40), kSliderWidth, speed_position, kMinSpeed, kMaxSpeed);
  };

  DrawPanel(at(cx - 120), at(cy - 80), at(cx + 135), at(cy + 80), true);
  // The tildes stand over the a of "Precisao".
  DrawTilde(at(cx - 30), at(cy - 60), 8.9L, 0);
  DrawHotKeyLabel(at(cx - 30), at(cy - 60), 3, "% Precisao (1 equipotencial)");
  DrawValueBox(at(cx - 110), at(cy - 60), kSliderWidth, "");
  DrawTilde(at(cx - 30), at(cy - 30), 14.1L, 0);
  DrawHotKeyLabel(at(cx - 30), at(cy - 30), 1, "Cursor Precisao");
  precision_slider();
  DrawHotKeyLabel(at(cx - 30), at(cy + 10), 1, Cp437("Velocidade (Linhas de Força)"));
  DrawValueBox(at(cx - 110), at(cy + 10), kSliderWidth, "");
  DrawHotKeyLabel(at(cx - 30), at(cy + 40), 2, "Cursor Velocidade");
  speed_slider();

  bool done = false;
  while (!done) {
    std::int16_t t = 0;
    switch (ReadAction(cx, cy)) {
      case Action::kPrecisionBox:
        t = Trunc16(PrecisionPercent);
        EditNumber(at(cx - 110), at(cy - 60), t, PrecisionPercent);
        if (PrecisionPercent > kMaxPrecision) PrecisionPercent = kMaxPrecision;
        if (PrecisionPercent < kMinPrecision) PrecisionPercent = kMinPrecision;
        precision_position = PrecisionPosition();
        precision_slider();
        break;
      case Action::kPrecisionSlider:
        RunSlider(at(cx - 110), at(cy - 30), kSliderWidth, precision_position, kMinPrecision,
                  kMaxPrecision, PrecisionPercent);
        break;
      case Action::kSpeedBox:
        t = Trunc16(SpeedFactor);
        EditNumber(at(cx - 110), at(cy + 10), t, SpeedFactor);
        if (SpeedFactor > kMaxSpeed) SpeedFactor = kMaxSpeed;
        if (SpeedFactor < kMinSpeed) SpeedFactor = kMinSpeed;
        speed_position = SpeedPosition();
        speed_slider();
        break;
      case Action::kSpeedSlider: {
        Real48 v = SpeedFactor;
        RunSlider(at(cx - 110), at(cy + 40), kSliderWidth, speed_position, kMinSpeed, kMaxSpeed, v);
        // Field lines step whole pixels from the slider.
        SpeedFactor = std::trunc(static_cast<long double>(v));
        break;
      }
      case Action::kClose:
        done = true;
        break;
      case Action::kNone:
        break;
    }
  }
  RestorePanel(at(cx - 120), at(cy - 80));
}
