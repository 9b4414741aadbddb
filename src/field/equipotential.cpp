#include "field/equipotential.h"

// The single equipotential arrives with the physics.
void DrawEquipotentialThrough(Charge*, std::int16_t, std::int16_t) {}
