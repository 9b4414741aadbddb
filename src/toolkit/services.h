// The outside services the program is written against: graphics, console,
// mouse driver, the real type and the code page of its texts.
#pragma once

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/mouse_driver.h"
#include "platform/real48.h"

using platform::Cp437;
