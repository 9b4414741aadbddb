// Builds without SDL2 have no window: the display driver is refused at start-up.
#include "platform/run.h"

namespace platform {

int RunWindow(const Options& options, ProgramMain program) {
  class NoWindow final : public Host {
   public:
    void Poll(bool) override {}
    void WaitForInput() override {}
    void Delay(unsigned) override {}
    void Sound(unsigned) override {}
    void NoSound() override {}
    void PointerMovedByProgram(int, int) override {}
    void ScreenChanged() override {}
  } host;
  return RunOnMachine(options, host, program, "no window in this build of fieldlab");
}

}  // namespace platform
