#include "editing/free_charge.h"

// The dialog arrives with the sliders and the entry field.
void FreeChargeDialog() {}
