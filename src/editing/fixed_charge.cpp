#include "editing/fixed_charge.h"

// The dialog arrives with the sliders and the entry field.
void FixedChargeDialog() {}
