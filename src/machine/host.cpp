// SPDX-License-Identifier: MIT
#include "machine/host.h"

namespace platform {
namespace {

// Holds nothing, so every state may share it.
QuietHost quiet_host;

}  // namespace

Host& CurrentHost() {
  Host* host = TheHostLink().current;
  return host != nullptr ? *host : quiet_host;
}

void SetHost(Host* host) {
  TheHostLink().current = host;
}

void Halt(int status) {
  throw ProgramExit{status};
}

}  // namespace platform
