// SPDX-License-Identifier: MIT
#include "editing/free_charge.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "machine/keys.h"
#include "screen/globals.h"
#include "toolkit/display.h"
#include "toolkit/entry.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/slider.h"
#include "toolkit/value_control.h"
#include "toolkit/widgets.h"

namespace {

constexpr long double kMinMass = 1, kMaxMass = 300;  // electron masses, as the dialog allows

// The decimals a mass in electron masses needs to be written and read back
// (as a file's or the dialog's number is read), or more than any need.
int DecimalsOf(Real48 m) {
  constexpr int kMostDecimals = 13;
  long double scale = 1;
  for (int decimals = 0; decimals < kMostDecimals; ++decimals, scale *= 10) {
    if (Real48(std::round(static_cast<long double>(m) * scale) / scale) == m) return decimals;
  }
  return kMostDecimals;
}

// The number of electron masses that the dialog turns into this mass again (it
// stores their product, rounded), within the dialog's range where one is.
// Neighbouring numbers can give the same product: the one written with the
// fewest decimals is the one a file or the dialog gave, so 1.8 stays 1.8 and
// 7 stays 7 rather than a neighbour a unit in the last place away.
Real48 ElectronMasses(Real48 mass) {
  const Real48 quotient = static_cast<Extended>(mass) / kElectronMass;
  if (quotient == 0) return quotient;
  const long double step =
      std::ldexp(1.0L, std::ilogb(static_cast<long double>(quotient)) - Real48::kFractionBits);
  std::optional<Real48> best;
  for (const int k : {0, -1, 1, -2, 2}) {
    const Real48 m = quotient + k * step;
    if (m >= kMinMass && m <= kMaxMass &&
        Real48(static_cast<Extended>(m) * kElectronMass) == mass &&
        (!best || DecimalsOf(m) < DecimalsOf(*best))) {
      best = m;
    }
  }
  return best.value_or(quotient);
}

// 299 electron masses: the mass slider's span from 1 to 300.
constexpr long double kMassSpan = 2.7209E-28L;
constexpr long double kMaxCharge = 15, kMaxSpeed = 20;
constexpr std::int16_t kWideSlider = 100, kNarrowSlider = 99, kMassSliderWidth = 330;
constexpr int kMassSteps = 311;

enum Setting { kChargeSetting, kVxSetting, kVySetting, kMassSetting, kSettings };

// In the order the click areas are tested.
constexpr ValueControl kControls[kSettings] = {
    {-175, -75, kWideSlider, 75, 100, platform::kScanAltA, platform::kScanAlt1, -kMaxCharge,
     kMaxCharge},
    {-60, -75, kWideSlider, 75, 100, platform::kScanAltX, platform::kScanAlt2, -kMaxSpeed,
     kMaxSpeed},
    // The slider's click area is one pixel wider than the slider.
    {55, -75, kNarrowSlider, 75, 100, platform::kScanAltY, platform::kScanAlt3, -kMaxSpeed,
     kMaxSpeed},
    // And 50 pixels wider for the mass.
    {-175, -5, kMassSliderWidth, 75, 380, platform::kScanAltM, platform::kScanAltU, kMinMass,
     kMaxMass},
};
// Each setting's name over its box, and its slider's label.
struct Label {
  int dx, dy;
  std::uint8_t hot;
  const char* text;
};
constexpr Label kLabels[kSettings][2] = {
    {{-175, -95, 2, "Carga (x |qe|)"}, {-85, -65, 1, "1"}},
    {{-60, -95, 2, "Vx"}, {30, -65, 1, "2"}},
    {{55, -95, 2, "Vy"}, {145, -65, 1, "3"}},
    {{-175, -25, 1, "Massa"}, {65, 5, 2, "Cursor de massa"}},
};
enum { kConfirmButton, kGiveUpButton };
constexpr DialogButton kButtons[] = {{platform::kScanAltC, -175, 53},
                                     {platform::kScanAltD, -75, 53}};

std::int16_t Trunc16(long double v) {
  return static_cast<std::int16_t>(std::trunc(v));
}

// The thumb of a setting: the mass's is placed from the mass in the
// program's unit, the others' from the value.
std::int16_t PositionOf(int setting, long double value) {
  if (setting == kMassSetting) {
    return Trunc16((value * kElectronMass - kElectronMass) * kMassSteps / kMassSpan);
  }
  return Trunc16(ThumbPlace(kControls[setting], value));
}

// A free charge of less than one |qe| is taken as +1.
void KeepChargeWhole(Real48& q) {
  if (std::trunc(static_cast<long double>(q)) == 0) q = 1.0L;
}

}  // namespace

Real48 MassInElectronMasses() {
  return ElectronMasses(FreeCharge.Mass);
}

void FreeChargeDialog() {
  const int cx = AreaCentreX, cy = AreaCentreY;

  // The dialog's working copies and thumb positions.
  Real48 values[kSettings];
  values[kChargeSetting] = FreeCharge.Value;
  values[kVxSetting] = FreeCharge.VX;
  values[kVySetting] = FreeCharge.VY == 0 ? 0.0L : -FreeCharge.VY;
  // The whole part of the mass in electron masses. The plain quotient of a
  // whole mass such as 7 falls a unit in the last place short of it, which
  // would take one off at each confirmation: the mass as it was given is the
  // one divided.
  values[kMassSetting] = Trunc(E(MassInElectronMasses()));
  std::int16_t positions[kSettings];
  for (int i = 0; i < kSettings; ++i) positions[i] = PositionOf(i, values[i]);
  // The mass's first thumb is placed from the mass itself, not its whole part.
  positions[kMassSetting] =
      Trunc16((static_cast<long double>(FreeCharge.Mass) - kElectronMass) * kMassSteps / kMassSpan);

  DrawPanel(At(cx - 180), At(cy - 95), At(cx + 160), At(cy + 80), true);
  for (int i = 0; i < kSettings; ++i) {
    for (int part = 0; part < 2; ++part) {
      const Label& l = kLabels[i][part];
      DrawHotKeyLabel(At(cx + l.dx), At(cy + l.dy), l.hot, Cp437(l.text));
      if (part == 0) DrawControlBox(kControls[i]);
    }
    DrawControlSlider(kControls[i], positions[i]);
  }
  DrawDialogButton(kButtons[kConfirmButton], kReleased, "Confirmar");
  DrawDialogButton(kButtons[kGiveUpButton], kReleased, "Desistir");

  for (;;) {
    const DialogHit hit = ReadDialogHit(kControls, kButtons);
    if (hit.kind == DialogHit::Kind::kEsc) break;
    const int i = hit.index;
    if (hit.kind == DialogHit::Kind::kBox) {
      // The Vy entry starts from the value at its thumb, not from vy itself.
      const std::int16_t start =
          i == kVySetting ? Trunc16(SliderValue(kNarrowSlider, positions[i], -kMaxSpeed, kMaxSpeed))
                          : Trunc16(values[i]);
      EditControlBox(kControls[i], start, values[i]);
      if (i == kChargeSetting) KeepChargeWhole(values[i]);
      positions[i] = PositionOf(i, values[i]);
      DrawControlSlider(kControls[i], positions[i]);
    } else if (hit.kind == DialogHit::Kind::kSlider) {
      RunControlSlider(kControls[i], positions[i], values[i]);
      if (i == kChargeSetting) KeepChargeWhole(values[i]);
    } else if (hit.kind == DialogHit::Kind::kButton) {
      const bool confirm = i == kConfirmButton;
      DrawDialogButton(kButtons[i], kPressed, confirm ? "Confirmar" : "Desistir");
      Delay(kPressPauseMs);
      if (confirm) {
        const Real48 m = values[kMassSetting], vy = values[kVySetting];
        FreeCharge.Value = values[kChargeSetting];
        FreeCharge.Mass = m != 0 ? static_cast<Extended>(m) * kElectronMass
                                 : static_cast<Extended>(kElectronMass);
        FreeCharge.VX = values[kVxSetting];
        FreeCharge.VY = vy == 0 ? 0.0L : -vy;
      }
      break;
    }
  }
  RestorePanel(At(cx - 180), At(cy - 95));
}
