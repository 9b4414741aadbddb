#include "editing/free_charge.h"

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

const Real48 kElectronMass = 9.1E-31L;  // the program's mass unit per electron mass
// 299 electron masses: the mass slider's span from 1 to 300.
constexpr long double kMassSpan = 2.7209E-28L;
constexpr long double kMaxCharge = 15, kMaxSpeed = 20;
constexpr long double kMinMass = 1, kMaxMass = 300;
constexpr std::int16_t kWideSlider = 100, kNarrowSlider = 99, kMassSliderWidth = 330;
constexpr int kWideSteps = 81, kNarrowSteps = 80, kMassSteps = 311;
constexpr unsigned kPressPauseMs = 200;

enum class Action {
  kNone,
  kChargeBox,
  kChargeSlider,
  kVxBox,
  kVxSlider,
  kVyBox,
  kVySlider,
  kMassBox,
  kMassSlider,
  kConfirm,
  kGiveUp,
  kLeave
};

struct Control {
  Action action;
  std::uint8_t scan_code;
  int dx, dy, w, h;  // click area, from the centre of the drawing area
};

// In the order the click areas are tested.
constexpr Control kControls[] = {
    {Action::kChargeBox, 30, -175, -75, 75, 20},       // Alt+A
    {Action::kChargeSlider, 120, -175, -45, 100, 20},  // Alt+1
    {Action::kVxBox, 45, -60, -75, 75, 20},            // Alt+X
    {Action::kVxSlider, 121, -60, -45, 100, 20},       // Alt+2
    {Action::kVyBox, 21, 55, -75, 75, 20},             // Alt+Y
    {Action::kVySlider, 122, 55, -45, 100, 20},        // Alt+3, one pixel wider than the slider
    {Action::kMassBox, 50, -175, -5, 75, 20},          // Alt+M
    {Action::kMassSlider, 22, -175, 25, 380, 20},      // Alt+U, 50 pixels wider than the slider
    {Action::kConfirm, 46, -175, 53, 70, 20},          // Alt+C
    {Action::kGiveUp, 32, -75, 53, 70, 20},            // Alt+D
};

std::int16_t Trunc16(long double v) {
  return static_cast<std::int16_t>(std::trunc(v));
}

long double Clamp(long double v, long double low, long double high) {
  return v > high ? high : v < low ? low : v;
}

Action ReadAction(int cx, int cy) {
  const DialogInput input = WaitDialogInput();
  if (input.kind == DialogInput::Kind::kKey) {
    return input.code == kEscKey ? Action::kLeave : Action::kNone;
  }
  for (const Control& c : kControls) {
    if (input.kind == DialogInput::Kind::kExtendedKey) {
      if (c.scan_code == input.code) return c.action;
    } else if (PointerInRect(static_cast<std::int16_t>(cx + c.dx),
                             static_cast<std::int16_t>(cy + c.dy), static_cast<std::int16_t>(c.w),
                             static_cast<std::int16_t>(c.h))) {
      return c.action;
    }
  }
  return Action::kNone;
}

// The dialog's working copies and thumb positions.
struct Copies {
  Real48 q, m, vx, vy;
  std::int16_t q_position, vx_position, vy_position, m_position;
};

std::int16_t ChargePosition(long double q) {
  return Trunc16((q + kMaxCharge) * kWideSteps / (2 * kMaxCharge));
}
std::int16_t VxPosition(long double vx) {
  return Trunc16((vx + kMaxSpeed) * kWideSteps / (2 * kMaxSpeed));
}
std::int16_t VyPosition(long double vy) {
  return Trunc16((vy + kMaxSpeed) * kNarrowSteps / (2 * kMaxSpeed));
}
// From a mass in the program's unit.
std::int16_t MassPosition(long double mass) {
  return Trunc16((mass - kElectronMass) * kMassSteps / kMassSpan);
}

}  // namespace

void FreeChargeDialog() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  const auto at = [](int v) { return static_cast<std::int16_t>(v); };

  Copies c;
  c.q = FreeCharge.Value;
  c.m = Trunc(static_cast<Extended>(FreeCharge.Mass) / kElectronMass);
  c.vx = FreeCharge.VX;
  c.vy = FreeCharge.VY == 0 ? 0.0L : -FreeCharge.VY;
  c.q_position = ChargePosition(c.q);
  c.vx_position = VxPosition(c.vx);
  c.vy_position = VyPosition(c.vy);
  c.m_position = MassPosition(FreeCharge.Mass);

  const auto charge_slider = [&] {
    DrawSlider(at(cx - 175), at(cy - 45), kWideSlider, c.q_position, -kMaxCharge, kMaxCharge);
  };
  const auto vx_slider = [&] {
    DrawSlider(at(cx - 60), at(cy - 45), kWideSlider, c.vx_position, -kMaxSpeed, kMaxSpeed);
  };
  const auto vy_slider = [&] {
    DrawSlider(at(cx + 55), at(cy - 45), kNarrowSlider, c.vy_position, -kMaxSpeed, kMaxSpeed);
  };
  const auto mass_slider = [&] {
    DrawSlider(at(cx - 175), at(cy + 25), kMassSliderWidth, c.m_position, kMinMass, kMaxMass);
  };

  DrawPanel(at(cx - 180), at(cy - 95), at(cx + 160), at(cy + 80), true);
  DrawHotKeyLabel(at(cx - 175), at(cy - 95), 2, Cp437("Carga (x |qe|)"));
  DrawValueBox(at(cx - 175), at(cy - 75), 75, "");
  DrawHotKeyLabel(at(cx - 85), at(cy - 65), 1, "1");
  charge_slider();
  DrawHotKeyLabel(at(cx - 60), at(cy - 95), 2, "Vx");
  DrawValueBox(at(cx - 60), at(cy - 75), 75, "");
  DrawHotKeyLabel(at(cx + 30), at(cy - 65), 1, "2");
  vx_slider();
  DrawHotKeyLabel(at(cx + 55), at(cy - 95), 2, "Vy");
  DrawValueBox(at(cx + 55), at(cy - 75), 75, "");
  DrawHotKeyLabel(at(cx + 145), at(cy - 65), 1, "3");
  vy_slider();
  DrawHotKeyLabel(at(cx - 175), at(cy - 25), 1, "Massa");
  DrawValueBox(at(cx - 175), at(cy - 5), 75, "");
  DrawHotKeyLabel(at(cx + 65), at(cy + 5), 2, "Cursor de massa");
  mass_slider();
  DrawTextButton(kReleased, "Confirmar", at(cx - 175), at(cy + 53));
  DrawTextButton(kReleased, "Desistir", at(cx - 75), at(cy + 53));

  bool done = false;
  while (!done) {
    std::int16_t t = 0;
    switch (ReadAction(cx, cy)) {
      case Action::kChargeBox:
        t = Trunc16(c.q);
        EditNumber(at(cx - 175), at(cy - 75), t, c.q);
        c.q = Clamp(c.q, -kMaxCharge, kMaxCharge);
        // A free charge of less than one |qe| is taken as +1.
        if (std::trunc(static_cast<long double>(c.q)) == 0) c.q = 1.0L;
        c.q_position = ChargePosition(c.q);
        charge_slider();
        break;
      case Action::kChargeSlider:
        RunSlider(at(cx - 175), at(cy - 45), kWideSlider, c.q_position, -kMaxCharge, kMaxCharge,
                  c.q);
        if (std::trunc(static_cast<long double>(c.q)) == 0) c.q = 1.0L;
        break;
      case Action::kVxBox:
        t = Trunc16(c.vx);
        EditNumber(at(cx - 60), at(cy - 75), t, c.vx);
        c.vx = Clamp(c.vx, -kMaxSpeed, kMaxSpeed);
        c.vx_position = VxPosition(c.vx);
        vx_slider();
        break;
      case Action::kVxSlider:
        RunSlider(at(cx - 60), at(cy - 45), kWideSlider, c.vx_position, -kMaxSpeed, kMaxSpeed,
                  c.vx);
        break;
      case Action::kVyBox:
        // The entry starts from the value at the Vy thumb, not from vy itself.
        t = Trunc16(c.vy_position * (2 * kMaxSpeed) / kNarrowSteps - kMaxSpeed);
        EditNumber(at(cx + 55), at(cy - 75), t, c.vy);
        c.vy = Clamp(c.vy, -kMaxSpeed, kMaxSpeed);
        c.vy_position = VyPosition(c.vy);
        vy_slider();
        break;
      case Action::kVySlider:
        RunSlider(at(cx + 55), at(cy - 45), kNarrowSlider, c.vy_position, -kMaxSpeed, kMaxSpeed,
                  c.vy);
        break;
      case Action::kMassBox:
        t = Trunc16(c.m);
        EditNumber(at(cx - 175), at(cy - 5), t, c.m);
        c.m = Clamp(c.m, kMinMass, kMaxMass);
        c.m_position = MassPosition(static_cast<long double>(c.m) * kElectronMass);
        mass_slider();
        break;
      case Action::kMassSlider:
        RunSlider(at(cx - 175), at(cy + 25), kMassSliderWidth, c.m_position, kMinMass, kMaxMass,
                  c.m);
        break;
      case Action::kConfirm:
        DrawTextButton(kPressed, "Confirmar", at(cx - 175), at(cy + 53));
        Delay(kPressPauseMs);
        FreeCharge.Value = c.q;
        FreeCharge.Mass = c.m != 0 ? static_cast<Extended>(c.m) * kElectronMass
                                   : static_cast<Extended>(kElectronMass);
        FreeCharge.VX = c.vx;
        FreeCharge.VY = c.vy == 0 ? 0.0L : -c.vy;
        done = true;
        break;
      case Action::kGiveUp:
        DrawTextButton(kPressed, "Desistir", at(cx - 75), at(cy + 53));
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
  RestorePanel(at(cx - 180), at(cy - 95));
}
