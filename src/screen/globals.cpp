// SPDX-License-Identifier: MIT
#include "screen/globals.h"

#include "screen/state.h"
#include "toolkit/mouse.h"

// Binds the shared names to the fields of TheScreen, so a write through either is seen through the
// other, and gives most of them their starting values. SetStartingValues leaves FreeChargeSprite
// and the free charge's start point as they are.
Charge*& ChargeList = TheScreen.ChargeList;
Real48& MaxChargeMagnitude = TheScreen.MaxChargeMagnitude;
bool& ChargesDefined = TheScreen.ChargesDefined;

FreeChargeRecord& FreeCharge = TheScreen.FreeCharge;
ImageBlock& FreeChargeSprite = TheScreen.FreeChargeSprite;

Real48& PrecisionPercent = TheScreen.PrecisionPercent;
Real48& SpeedFactor = TheScreen.SpeedFactor;

std::uint8_t& PointerShape = TheScreen.PointerShape;

void SetStartingValues() {
  ChargesDefined = false;
  ForgetLeftButton();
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
