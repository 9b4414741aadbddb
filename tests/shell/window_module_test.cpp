// SPDX-License-Identifier: MIT
// The window host is a module of its own, which fieldlab loads only to open a
// window: a headless run maps no display or sound library, and a program
// without its module says so in one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/command_run.h"

#ifdef FIELDLAB_WINDOW_MODULE_FILE

namespace {

namespace fs = std::filesystem;

using testing_support::CommandOutcome;

class WindowModule : public testing_support::CommandRunTest {
 protected:
  // The environment that has the dynamic loader log what it maps to files named NAME.PID.
  std::string LoaderLog(const std::string& name) const {
    return "LD_DEBUG=files LD_DEBUG_OUTPUT='" + (dir_ / name).string() + "'";
  }

  // The file names of the libraries mapped in runs logged under name.
  std::set<std::string> Mapped(const std::string& name) const {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().rfind(name + ".", 0) != 0) continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        const auto at = line.find("file=");
        const auto end = line.find(" [", at);
        if (at == std::string::npos || end == std::string::npos ||
            line.find("generating link map", end) == std::string::npos) {
          continue;
        }
        files.insert(fs::path(line.substr(at + 5, end - at - 5)).filename().string());
      }
    }
    return files;
  }
};

// The libraries of windows, displays and sound, and the window module itself.
bool ForWindowOrSound(const std::string& file) {
  for (const char* prefix :
       {"fieldlab-window", "libSDL", "libX", "libxcb", "libwayland", "libdecor", "libxkb", "libdrm",
        "libgbm", "libGL", "libEGL", "libvulkan", "libasound", "libpulse", "libsndfile", "libjack",
        "libpipewire", "libsndio", "libdbus"}) {
    if (file.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::set<std::string> ForWindowOrSound(const std::set<std::string>& files) {
  std::set<std::string> found;
  for (const auto& file : files) {
    if (ForWindowOrSound(file)) found.insert(file);
  }
  return found;
}

TEST_F(WindowModule, AHeadlessRunMapsNoWindowOrSoundLibrary) {
  ASSERT_EQ(
      Run("--headless", "shot s.png\nkey alt+s alt+c\n", "env " + LoaderLog("headless")).status, 0);
  const std::set<std::string> headless = Mapped("headless");
  // The log is read as it should be: the picture writer's library is there.
  EXPECT_TRUE(headless.contains("libpng16.so.16")) << headless.size() << " files";
  EXPECT_EQ(ForWindowOrSound(headless), std::set<std::string>{});

  // The same program about to open a window loads the module, and SDL2 under
  // it, before it finds no display.
  const CommandOutcome window =
      Run("", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + LoaderLog("window"));
  EXPECT_EQ(window.status, 1) << window.out;
  const std::set<std::string> opened = ForWindowOrSound(Mapped("window"));
  EXPECT_TRUE(opened.contains(fs::path(FIELDLAB_WINDOW_MODULE_FILE).filename().string()));
  EXPECT_TRUE(opened.contains("libSDL2-2.0.so.0")) << opened.size() << " files";
}

// The module is looked for beside the program's own file, wherever it is
// started from, and then in the module folder of an installed tree.
TEST_F(WindowModule, AProgramWithoutItsModuleRefusesTheDisplayInOneLine) {
  fs::create_directories(dir_ / "alone");
  fs::copy_file(FIELDLAB_BINARY, dir_ / "alone" / "fieldlab");
  binary_ = (dir_ / "alone" / "fieldlab").string();
  const CommandOutcome o = Run("");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out.rfind("EGA/VGA: ", 0), 0u) << o.out;
  EXPECT_NE(o.out.find((dir_ / "alone" / "fieldlab-window.so").string()), std::string::npos)
      << o.out;
  const fs::path installed =
      (dir_ / "alone" / FIELDLAB_WINDOW_MODULE_FROM_PROGRAM / "fieldlab-window.so")
          .lexically_normal();
  EXPECT_NE(o.out.find(installed.string()), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find('\n'), o.out.size() - 1) << o.out;
  // Headless it needs no module.
  EXPECT_EQ(Run("--headless", "key alt+s alt+c\n").status, 0);

  // Started through a link from elsewhere, it finds the module beside its file.
  fs::create_symlink(FIELDLAB_BINARY, dir_ / "link");
  binary_ = (dir_ / "link").string();
  const CommandOutcome linked = Run("", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(linked.status, 1);
  EXPECT_EQ(linked.out.find("fieldlab-window.so"), std::string::npos) << linked.out;
}

// A tree laid out as installed, copied anywhere: the program loads the module
// of its own tree, through a link too.
TEST_F(WindowModule, AnInstalledTreeLoadsItsOwnModuleWhereverItLies) {
  const fs::path bin = dir_ / "tree" / "bin";
  const fs::path module =
      (bin / FIELDLAB_WINDOW_MODULE_FROM_PROGRAM / "fieldlab-window.so").lexically_normal();
  fs::create_directories(bin);
  fs::create_directories(module.parent_path());
  fs::copy_file(FIELDLAB_BINARY, bin / "fieldlab");
  fs::copy_file(FIELDLAB_WINDOW_MODULE_FILE, module);
  fs::create_symlink(bin / "fieldlab", dir_ / "link");
  for (const fs::path& program : {bin / "fieldlab", dir_ / "link"}) {
    binary_ = program.string();
    const std::string log = "tree" + std::to_string(program == dir_ / "link");
    const CommandOutcome o =
        Run("", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + LoaderLog(log));
    // The module ran: it is SDL2 that finds no display.
    EXPECT_EQ(o.status, 1) << program;
    EXPECT_EQ(o.out.find("window module"), std::string::npos) << o.out;
    EXPECT_TRUE(Mapped(log).contains("libSDL2-2.0.so.0")) << program;
  }
}

}  // namespace

#endif
