// Defining the free charge: its charge, velocity and mass.
#pragma once

#include "machine/real48.h"

// The program's mass unit per electron mass: the dialog shows and edits the
// mass as a number of electron masses.
inline const Real48 kElectronMass = 9.1E-31L;

void FreeChargeDialog();
