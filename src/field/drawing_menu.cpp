#include "field/drawing_menu.h"

// The drawing operations menu arrives with the menus.
void DrawingOperationsMenu() {}
