// The "Gráficos" panel: the five drawings to tick, run in a fixed order.
#pragma once

void DrawingOperationsMenu();
