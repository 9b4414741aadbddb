// SPDX-License-Identifier: MIT
// What the host layer holds, as one value: the instruments' settings, which
// F3, F4, the probe presses and a script's lines change. A new process's is
// HostState{}, the instruments off. The instruments reach their part through
// Instruments() (instruments.h), defined with the state.
#pragma once

#include "host/instruments.h"

namespace platform {

struct HostState {
  InstrumentSettings instruments;
};

HostState& TheHostState();

}  // namespace platform
