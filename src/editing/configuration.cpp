// SPDX-License-Identifier: MIT
#include "editing/configuration.h"

#include <cmath>
#include <cstdint>

#include "machine/keys.h"
#include "screen/globals.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/value_control.h"
#include "toolkit/widgets.h"

namespace {

// EquipotentialStep moves 100 / precision pixels at a time, so 20 gives steps of 5 pixels and 100
// gives steps of 1.
constexpr long double kMinPrecision = 20, kMaxPrecision = 100;  // per cent
constexpr long double kMinSpeed = 1, kMaxSpeed = 5;             // pixels per field-line step
constexpr std::int16_t kSliderWidth = 75;

constexpr ValueControl kPrecision = {
    -110,          -60,          kSliderWidth, 75, 75, platform::kScanAltP, platform::kScanAltC,
    kMinPrecision, kMaxPrecision};
constexpr ValueControl kSpeed = {
    -110, 10, kSliderWidth, 75, 75, platform::kScanAltV, platform::kScanAltU, kMinSpeed, kMaxSpeed};
// These index kControls and also the dialog's values and positions arrays, so all of them must
// keep the same order.
enum { kPrecisionControl, kSpeedControl };
constexpr ValueControl kControls[] = {kPrecision, kSpeed};
// The "Operaçoes" button closes the dialog.
constexpr DialogButton kButtons[] = {{platform::kScanAltO, 0, kOperationsButtonY, true}};

// Used for thumb positions, which are whole pixels.
std::int16_t Nearest16(long double v) {
  return static_cast<std::int16_t>(RoundHalfAway(v));
}
// Cuts toward zero: a precision of 62.7 is offered for editing in its box as 62.
std::int16_t Trunc16(long double v) {
  return static_cast<std::int16_t>(std::trunc(v));
}

}  // namespace

// Edits the two settings in place: values points at the globals themselves, so a change holds as
// soon as its control returns, and leaving with Esc undoes nothing. The positions array keeps each
// thumb between turns of the loop, because the slider calls need the current one.
void ConfigurationDialog() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  Real48* const values[] = {&PrecisionPercent, &SpeedFactor};
  std::int16_t positions[] = {Nearest16(ThumbPlace(kPrecision, PrecisionPercent)),
                              Nearest16(ThumbPlace(kSpeed, SpeedFactor))};

  DrawPanel(At(cx - 120), At(cy - 80), At(cx + 135), At(cy + 80), true);
  // The tildes stand over the a of "Precisao".
  DrawTilde(At(cx - 30), At(cy - 60), 8.9L, kBlack);
  DrawHotKeyLabel(At(cx - 30), At(cy - 60), 3, "% Precisao (1 equipotencial)");
  DrawControlBox(kPrecision);
  DrawTilde(At(cx - 30), At(cy - 30), 14.1L, kBlack);
  DrawHotKeyLabel(At(cx - 30), At(cy - 30), 1, "Cursor Precisao");
  DrawControlSlider(kPrecision, positions[0]);
  DrawHotKeyLabel(At(cx - 30), At(cy + 10), 1, Cp437("Velocidade (Linhas de Força)"));
  DrawControlBox(kSpeed);
  DrawHotKeyLabel(At(cx - 30), At(cy + 40), 2, "Cursor Velocidade");
  DrawControlSlider(kSpeed, positions[1]);

  for (;;) {
    const DialogHit hit = ReadDialogHit(kControls, kButtons);
    if (hit.kind == DialogHit::Kind::kButton || hit.kind == DialogHit::Kind::kEsc) break;
    // With no hit there is no valid control to look up, so the wait starts again before hit.index
    // is used.
    if (hit.kind == DialogHit::Kind::kNone) continue;
    const ValueControl& control = kControls[hit.index];
    Real48& value = *values[hit.index];
    std::int16_t& position = positions[hit.index];
    if (hit.kind == DialogHit::Kind::kBox) {
      EditControlBox(control, Trunc16(value), value);
      // A typed value moves the thumb too; without this the next drag would start from the old
      // position.
      position = Nearest16(ThumbPlace(control, value));
      DrawControlSlider(control, position);
    } else if (hit.index == kSpeedControl) {
      // The slider works on a copy, so SpeedFactor receives just the final whole number: 2.7 is
      // stored as 2.
      Real48 v = SpeedFactor;
      RunControlSlider(control, position, v);
      // Field lines step whole pixels from the slider.
      SpeedFactor = std::trunc(static_cast<long double>(v));
    } else {
      // Precision needs no rounding, so the slider writes straight into the setting and fractions
      // are kept.
      RunControlSlider(control, position, value);
    }
  }
  // The corner must be the one given to DrawPanel above.
  RestorePanel(At(cx - 120), At(cy - 80));
}
