// SPDX-License-Identifier: MIT
// Defining the free charge: its charge, velocity and mass.
#pragma once

#include "machine/real48.h"

void FreeChargeDialog();

// The free charge's mass in electron masses, as the dialog or a file gave it:
// of the numbers whose product with the electron's mass is the mass stored,
// the one with the fewest decimals.
Real48 MassInElectronMasses();
