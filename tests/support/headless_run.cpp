// SPDX-License-Identifier: MIT
#include "support/headless_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "field/charges.h"
#include "host/png.h"
#include "host/run.h"
#include "host/script.h"
#include "machine/heap.h"
#include "screen/globals.h"
#include "shell/main_routine.h"

namespace testing_support {

// The script is parsed before any options are set up, so a bad one never reaches RunHeadless. Both
// RunScript and RunScreen run through here, differing in the program they pass and in what they
// clean up afterwards.
int RunProgramScript(const std::string& script, const std::string& display, bool mouse,
                     platform::ProgramMain program,
                     std::map<std::string, platform::Framebuffer>& shots,
                     const std::function<void()>& on_settled) {
  std::istringstream in(script);
  platform::Script lines;
  std::string error;
  if (!lines.Load(in, error)) {
    ADD_FAILURE() << "bad script: " << error;
    return -1;
  }
  platform::Options options;
  options.card = platform::CardNamed(display);
  options.mouse = mouse;
  options.headless = true;
  platform::HeadlessHooks hooks;
  hooks.on_settled = on_settled;
  // Each shot stores the screen in the caller's map by value, so later drawing leaves it alone; a
  // file name used twice keeps the later screen.
  hooks.on_shot = [&shots](const std::string& file) {
    shots[file] = platform::TheMachine().screen;
  };
  return platform::RunHeadless(options, lines, program, hooks);
}

RunResult RunScript(const std::string& script, const RunSettings& settings) {
  RunResult result;
  result.status = RunProgramScript(script, settings.display, settings.mouse, &RunFieldLab,
                                   result.shots, settings.on_settled);
  // With a refused script nothing ran, and the machine could still show an earlier run's screen,
  // so final_screen stays empty.
  if (result.status == -1) return result;
  result.final_screen = platform::TheMachine().screen;
  // A run stopped from outside leaves its charges and saved pictures behind.
  ClearChargeList(ChargeList);
  // Comes after ClearChargeList, which releases the charges' saved pictures while the heap still
  // holds them.
  platform::ReleaseAllBlocks();
  return result;
}

int PixelAt(const platform::Framebuffer& screen, int x, int y) {
  // No colour index is -1, so CountColour can run past the edges without counting anything there.
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
  return screen.pixels[static_cast<std::size_t>(y) * screen.width + x];
}

int CountColour(const platform::Framebuffer& screen, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += PixelAt(screen, x, y) == colour ? 1 : 0;
  }
  return n;
}

bool ThumbAt(const platform::Framebuffer& screen, int x, int y, int p) {
  // For x 100 and p 10 the thumb covers columns 118 to 122, so the face is read at 120 and the
  // groove at 116.
  return PixelAt(screen, x + 8 + p + 2, y + 10) == 7 && PixelAt(screen, x + 8 + p - 2, y + 10) == 0;
}

std::string SavePicture(const platform::Framebuffer& screen, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fieldlab-tests";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".png")).string();
  platform::WritePng(path, screen);
  return path;
}

}  // namespace testing_support
