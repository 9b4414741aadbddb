// SPDX-License-Identifier: MIT
#include "host/state.h"

namespace platform {

// Made on first use, so that nothing can reach it before it exists.
HostState& TheHostState() {
  static HostState state;
  return state;
}

InstrumentSettings& Instruments() {
  return TheHostState().instruments;
}

}  // namespace platform
