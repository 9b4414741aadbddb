#include "map/map_driver.h"

// The map driver arrives with the menus.
void DrawEquipotentialMap(Charge*) {}
