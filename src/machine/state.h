// SPDX-License-Identifier: MIT
// Everything the emulated machine holds, as one value: the machine's
// configuration and framebuffer, the graphics service's settings and
// watchers, the keyboard buffer, the mouse driver, the heap's blocks and the
// current host. A new process's is MachineState{}, and assigning it frees the
// blocks. Each service reaches its own part through the accessor its header
// declares (TheMachine, TheGraph, TheKeyboard, ...), defined with the state,
// so no service includes this header.
#pragma once

#include "machine/console.h"
#include "machine/graph.h"
#include "machine/heap.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace platform {

struct MachineState {
  Machine machine;
  GraphState graph;
  GraphWatchers graph_watchers;
  KeyboardBuffer keyboard;
  MouseDriverState mouse;
  HeapBlocks heap;
  HostLink host;
};

MachineState& TheMachineState();

}  // namespace platform
