// The two drawing settings that trade speed against precision.
#pragma once

#include "platform/real48.h"

extern Real48 PrecisionPercent;  // 20 to 100: the single equipotential's step is 100 / it pixels
extern Real48 SpeedFactor;       // 1 to 5: the step of every field line in pixels
