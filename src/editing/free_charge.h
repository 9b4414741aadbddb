// Defining the free charge: its charge, velocity and mass.
#pragma once

void FreeChargeDialog();
