#include "screen/globals.h"

#include "toolkit/mouse.h"

Charge* ChargeList = nullptr;
Real48 MaxChargeMagnitude = 1.0L;
bool ChargesDefined = false;

FreeChargeRecord FreeCharge;
ImageBlock FreeChargeSprite = nullptr;

Real48 PrecisionPercent = 100.0L;
Real48 SpeedFactor = 1.0L;

std::uint8_t PointerShape = kCrosshairPointer;

void SetStartingValues() {
  ChargesDefined = false;
  LeftButton = false;
  ChargeList = nullptr;
  MaxChargeMagnitude = 1.0L;
  PrecisionPercent = 100.0L;
  SpeedFactor = 1.0L;
  PointerShape = kCrosshairPointer;
  FreeCharge.Value = 15.0L;
  FreeCharge.Mass = kElectronMass;
  FreeCharge.VX = 0.0L;
  FreeCharge.VY = 0.0L;
}
