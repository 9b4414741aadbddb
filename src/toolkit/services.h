// SPDX-License-Identifier: MIT
// The outside services the program is written against: graphics, console,
// mouse driver, the real type and the code page of its texts.
#pragma once

#include "machine/console.h"
#include "machine/cp437.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "machine/mouse_driver.h"
#include "machine/real48.h"

using platform::Cp437;
