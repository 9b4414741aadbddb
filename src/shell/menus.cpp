#include "shell/menus.h"

// The menus arrive with their own screens; until then the side-panel buttons
// only show that they were chosen.
void OperationsMenu() {}
void DataMenu() {}
void ChargesMenu() {}
