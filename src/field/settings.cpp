/*
 * Starts both settings at their finest, steps of one pixel.
 */
#include "field/settings.h"

Real48 PrecisionPercent = 100.0L;
Real48 SpeedFactor = 1.0L;
