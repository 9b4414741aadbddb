#include "support/headless_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "editing/deletion.h"
#include "platform/heap.h"
#include "platform/png.h"
#include "platform/run.h"
#include "platform/script.h"
#include "shell/globals.h"

namespace testing_support {

RunResult RunScript(const std::string& script, const RunSettings& settings) {
  std::istringstream in(script);
  std::vector<platform::ScriptLine> lines;
  std::string error;
  RunResult result;
  if (!platform::ParseScript(in, lines, error)) {
    ADD_FAILURE() << "bad script: " << error;
    return result;
  }
  platform::Options options;
  options.card = platform::CardNamed(settings.display);
  options.mouse = settings.mouse;
  options.headless = true;
  platform::HeadlessHooks hooks;
  hooks.on_settled = settings.on_settled;
  hooks.on_shot = [&result](const std::string& file) {
    result.shots[file] = platform::TheMachine().screen;
  };
  result.status = platform::RunHeadless(options, lines, &RunFieldLab, hooks);
  result.final_screen = platform::TheMachine().screen;
  // A run stopped from outside leaves its charges and saved pictures behind.
  ClearChargeList();
  platform::ReleaseAllBlocks();
  return result;
}

int PixelAt(const platform::Framebuffer& screen, int x, int y) {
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

std::string SavePicture(const platform::Framebuffer& screen, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fieldlab-tests";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".png")).string();
  platform::WritePng(path, screen);
  return path;
}

}  // namespace testing_support
