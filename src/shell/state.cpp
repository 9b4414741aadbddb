// SPDX-License-Identifier: MIT
#include "shell/state.h"

ShellState TheShell;
