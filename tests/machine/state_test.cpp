// SPDX-License-Identifier: MIT
#include "machine/state.h"

#include <gtest/gtest.h>

namespace {

// Counts the delays that reach it and ignores every other call, so its count shows whether the
// services still hold this host.
class DelaysHeard final : public platform::Host {
 public:
  void Poll(bool) override {}
  void WaitForInput() override {}
  void Delay(unsigned) override { ++delays; }
  void Sound(unsigned) override {}
  void NoSound() override {}
  void PointerMovedByProgram(int, int) override {}
  void ScreenChanged() override {}
  int delays = 0;
};

class PixelsHeard final : public platform::PaintWatcher {
 public:
  void Painted(platform::Paint, int, int, std::uint8_t) override { ++pixels; }
  void ImageSaved(const std::uint8_t*, int, int) override {}
  void ImagePutting(const std::uint8_t*, int, int) override {}
  int pixels = 0;
};

// What one run leaves in every service, a new state takes away: the next run
// starts as in a new process. The blocks left are freed (the sanitizers' build
// reports them otherwise).
TEST(MachineState, ANewStateLeavesNothingOfTheLastRun) {
  DelaysHeard host;
  PixelsHeard watcher;
  // Card and mouse both differ from what the checks after the reset expect, so values left over
  // cannot pass them.
  platform::ResetMachine(*platform::CardNamed("ega"), false);
  platform::SetHost(&host);
  int driver = kDriverDetect, mode = 0;
  InitGraph(driver, mode, "");
  platform::WatchPaint(&watcher);
  SetColor(kRed);
  PutPixel(1, 1, kRed);
  // Proves the watcher is attached; otherwise an unchanged count at the end would mean nothing.
  ASSERT_EQ(watcher.pixels, 1);
  // Both pointers are dropped, so only replacing the state can bring the live block count back to
  // 0.
  static_cast<void>(GetMem(100));
  static_cast<void>(GetMem(7));
  platform::PushExtendedKey(72);
  platform::ResetMouseDriver();
  platform::HostClick();
  static_cast<void>(RegisterFont(3));  // leaves a result to read

  platform::TheMachineState() = platform::MachineState{};

  EXPECT_EQ(platform::LiveBlockCount(), 0U);
  EXPECT_TRUE(platform::KeyboardEmpty());
  Delay(10);
  EXPECT_EQ(host.delays, 0) << "the services still call the last run's host";
  EXPECT_EQ(GraphResult(), kGrOk);
  EXPECT_FALSE(platform::TheMouse().left);
  EXPECT_EQ(platform::TheMouse().visibility, -1);
  EXPECT_EQ(platform::TheMachine().card.option, platform::VgaCard().option);
  EXPECT_TRUE(platform::TheMachine().mouse_installed);
  EXPECT_TRUE(platform::TheMachine().screen.pixels.empty());
  // Asks for detection again, as the first InitGraph may have overwritten driver.
  driver = kDriverDetect;
  InitGraph(driver, mode, "");
  PutPixel(1, 1, kRed);
  // The 1 is the pixel drawn before the reset; a watcher still attached would make it 2.
  EXPECT_EQ(watcher.pixels, 1) << "the last run's watcher still hears the drawing";
  // The second InitGraph changed the shared state again, so later tests in this process get a new
  // one.
  platform::TheMachineState() = platform::MachineState{};
}

}  // namespace
