// SPDX-License-Identifier: MIT
#include "machine/state.h"

namespace platform {

// Made on first use, so that no service can reach it before it exists.
MachineState& TheMachineState() {
  static MachineState state;
  return state;
}

Machine& TheMachine() {
  return TheMachineState().machine;
}

GraphState& TheGraph() {
  return TheMachineState().graph;
}

GraphWatchers& TheGraphWatchers() {
  return TheMachineState().graph_watchers;
}

KeyboardBuffer& TheKeyboard() {
  return TheMachineState().keyboard;
}

MouseDriverState& TheMouse() {
  return TheMachineState().mouse;
}

HeapBlocks& TheHeap() {
  return TheMachineState().heap;
}

HostLink& TheHostLink() {
  return TheMachineState().host;
}

}  // namespace platform
