// SPDX-License-Identifier: MIT
// What the services need from the host that shows the machine: a window, the
// headless script runner, or a web page. Every service that reads input or lets
// time pass calls into the current host, which may present the screen, take
// events, rest, or (headless) run the next script line.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class Host {
 public:
  virtual ~Host() = default;
  // An input poll (keyboard test, mouse read). working: a stop check of work under way.
  virtual void Poll(bool working) = 0;
  // ReadKey found the buffer empty: wait until something may have arrived.
  virtual void WaitForInput() = 0;
  virtual void Delay(unsigned milliseconds) = 0;
  virtual void Sound(unsigned hertz) = 0;
  virtual void NoSound() = 0;
  // The program moved the pointer (mouse function 4).
  virtual void PointerMovedByProgram(int x, int y) = 0;
  // The display was opened or closed: the size of the screen may have changed.
  virtual void ScreenChanged() = 0;
  // What the readouts now show, said in words for a screen reader (the web
  // page's live region); the other hosts pass it over.
  virtual void ReadoutsSaid(std::string_view text) { static_cast<void>(text); }
};

// A host with nothing to show, no time to let pass and no sound: unit tests,
// and builds that have no window.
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

Host& CurrentHost();
void SetHost(Host* host);  // nullptr: a quiet host that does nothing (unit tests)

// Which host the services call; part of the machine's state (machine/state.h).
struct HostLink {
  Host* current = nullptr;  // nullptr: the quiet host
};
HostLink& TheHostLink();

// Ends the program from anywhere below it with the given exit status; the
// host's runner catches it. The program itself never throws.
struct ProgramExit {
  int status;
};
[[noreturn]] void Halt(int status);

}  // namespace platform
