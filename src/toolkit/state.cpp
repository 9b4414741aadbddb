// SPDX-License-Identifier: MIT
#include "toolkit/state.h"

ToolkitState TheToolkit;
