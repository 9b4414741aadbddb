/*
 * Keeps the current host for the program's polls, waits and sounds; a host that does nothing
 * stands in until SetHost installs another.
 */
#include "platform/host.h"

namespace platform {
namespace {

class QuietHost final : public Host {
 public:
  void Poll(bool) override {}
  void WaitForInput() override {}
  void Delay(unsigned) override {}
  void Sound(unsigned) override {}
  void NoSound() override {}
  void PointerMovedByProgram(int, int) override {}
  void ScreenChanged() override {}
};

QuietHost quiet_host;
Host* current_host = &quiet_host;

}  // namespace

Host& CurrentHost() {
  return *current_host;
}

void SetHost(Host* host) {
  // Only the pointer is kept, so the host must outlive its use.
  current_host = host != nullptr ? host : &quiet_host;
}

void Halt(int status) {
  throw ProgramExit{status};
}

}  // namespace platform
