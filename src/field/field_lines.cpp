#include "field/field_lines.h"

// The field-line drawings arrive with the physics.
void DrawAllFieldLines(Charge*, Real48) {}
void DrawFieldLineThrough(Charge*, std::int16_t, std::int16_t) {}
