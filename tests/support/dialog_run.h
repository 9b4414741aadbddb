// SPDX-License-Identifier: MIT
// Runs one screen of the program (a dialog, the help menu) headless on a freshly
// drawn main screen, driven by a script, without going through the menus.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "machine/machine.h"

namespace testing_support {

struct ScreenRunSettings {
  std::string display = "vga";
  bool mouse = true;
  // Runs on the main screen before the screen under test opens (to draw on it, say).
  std::function<void()> before;
};

// The settings of a run without a mouse, worked from the keyboard alone.
inline ScreenRunSettings Keyboard() {
  ScreenRunSettings s;
  s.mouse = false;
  return s;
}

struct ScreenRunResult {
  int status = -1;
  bool returned = false;  // the screen under test returned before the script ran out
  std::map<std::string, platform::Framebuffer> shots;
  platform::Framebuffer before_screen;  // just before the screen under test opened
  platform::Framebuffer after_screen;   // just after it returned
  // Saved pictures alive before it opened and after it returned.
  std::size_t blocks_before = 0, blocks_after = 0;
};

// The program globals as start-up sets them, and no charges.
void ResetProgramState();

// Tests of one screen start and end with the globals as start-up sets them.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
};

// Opens the display, draws the main screen (and the charges, if defined), runs
// screen(), then draws the charges as the charges menu does on closing and
// waits for keys until the script ends. The program globals are kept as the
// run leaves them (the charge list too), for the test to look at.
ScreenRunResult RunScreen(void (*screen)(), const std::string& script,
                          const ScreenRunSettings& settings = {});

}  // namespace testing_support
