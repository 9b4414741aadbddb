// SPDX-License-Identifier: MIT
#include "screen/state.h"

ScreenState TheScreen;
