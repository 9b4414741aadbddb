// SPDX-License-Identifier: MIT
// Runs the whole program headless inside the test process: a script in, the
// exit status and the screens of its shot lines out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/run.h"
#include "machine/machine.h"

namespace testing_support {

struct RunResult {
  int status = -1;
  // The framebuffer at each shot line, by the shot's file name.
  std::map<std::string, platform::Framebuffer> shots;
  // The framebuffer when the run ended.
  platform::Framebuffer final_screen;
};

struct RunSettings {
  std::string display = "vga";
  bool mouse = true;
  // Called whenever the program has settled, before the next script line.
  std::function<void()> on_settled;
};

// Runs program headless through the script on the display, with or without a
// mouse, keeping each shot's screen by file name. A script that cannot be read
// fails the test and runs nothing (-1); else the exit status.
int RunProgramScript(const std::string& script, const std::string& display, bool mouse,
                     platform::ProgramMain program,
                     std::map<std::string, platform::Framebuffer>& shots,
                     const std::function<void()>& on_settled = {});

// Script text in the headless script language; a bad script fails the test.
RunResult RunScript(const std::string& script, const RunSettings& settings = {});

// Colour index of a pixel in a captured screen.
int PixelAt(const platform::Framebuffer& screen, int x, int y);
// How many pixels of the rectangle (corners included) have the colour.
int CountColour(const platform::Framebuffer& screen, int x1, int y1, int x2, int y2, int colour);
// The thumb of a slider drawn at (x, y) on a colour display stands at position
// p: its grey face in the thumb's middle column and the black groove two
// columns left of the thumb.
bool ThumbAt(const platform::Framebuffer& screen, int x, int y, int p);
// Writes a screen to a PNG under the test output folder and returns its path (for looking).
std::string SavePicture(const platform::Framebuffer& screen, const std::string& name);

}  // namespace testing_support
