// SPDX-License-Identifier: MIT
// A display opened on a chosen card, without running the whole program.
#pragma once

#include <gtest/gtest.h>

#include "machine/console.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"

// Each test starts on a freshly reset machine with the VGA card. A test for another card calls
// Open again, which repeats the whole reset before opening the display.
class OpenedDisplay : public ::testing::Test {
 protected:
  void Open(const char* card, bool mouse = true) {
    platform::ResetMachine(*platform::CardNamed(card), mouse);
    platform::ResetMouseDriver();
    platform::ClearKeyboard();
    OpenDisplay();
    // Cleared last, so the toolkit sees no mouse even when the machine was reset with one.
    MousePresent = false;
  }
  void SetUp() override { Open("vga"); }
  void TearDown() override { platform::ClearKeyboard(); }
  static int At(int x, int y) {
    const auto& s = platform::TheMachine().screen;
    // Pixels lie row by row: on a screen 640 wide, (2, 1) is index 642.
    return s.pixels[static_cast<std::size_t>(y) * s.width + x];
  }
  static const std::vector<std::uint8_t>& Pixels() { return platform::TheMachine().screen.pixels; }
};
