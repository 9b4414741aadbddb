// The equipotential map with its progress panel and its error box.
#pragma once

#include "field/charges.h"

void DrawEquipotentialMap(Charge* charges);
