#include "machine/host.h"

namespace platform {
namespace {

QuietHost quiet_host;
Host* current_host = &quiet_host;

}  // namespace

Host& CurrentHost() {
  return *current_host;
}

void SetHost(Host* host) {
  current_host = host != nullptr ? host : &quiet_host;
}

void Halt(int status) {
  throw ProgramExit{status};
}

}  // namespace platform
