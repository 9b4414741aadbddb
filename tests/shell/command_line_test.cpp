// The fieldlab command as a user runs it: options, scripts, exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/command_run.h"

namespace {

namespace fs = std::filesystem;

using testing_support::CommandOutcome;

class CommandLine : public testing_support::CommandRunTest {};

TEST_F(CommandLine, BadOptionsAreNamedWithTheUsageAndStatusTwo) {
  for (const char* args :
       {"--frobnicate", "--display mda", "--scale 0", "--display", "--script x.txt"}) {
    const CommandOutcome o = Run(args);
    EXPECT_EQ(o.status, 2) << args;
    // One line naming the fault, then the usage.
    const auto first_end = o.err.find('\n');
    ASSERT_NE(first_end, std::string::npos) << args;
    EXPECT_EQ(o.err.rfind("fieldlab: ", 0), 0u) << o.err;
    EXPECT_EQ(o.err.compare(first_end + 1, 15, "usage: fieldlab"), 0) << o.err;
    EXPECT_EQ(o.out, "") << args;
  }
  EXPECT_NE(Run("--frobnicate").err.find("--frobnicate"), std::string::npos);
}

TEST_F(CommandLine, HelpAndVersion) {
  const CommandOutcome help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  const CommandOutcome version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("fieldlab ", 0), 0u);
}

TEST_F(CommandLine, ABadScriptLineStopsEverythingBeforeItRuns) {
  const CommandOutcome o = Run("--headless", "shot first.png\n\nmove 1\n");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err.rfind("script:3: ", 0), 0u) << o.err;
  EXPECT_FALSE(fs::exists(dir_ / "first.png"));
  EXPECT_EQ(Run("--headless --script missing.txt").status, 2);
}

TEST_F(CommandLine, ExitStatusFollowsTheProgram) {
  EXPECT_EQ(Run("--headless", "key alt+s alt+c\n").status, 0);
  EXPECT_EQ(Run("--headless", "key alt+s esc\n").status, 3);
  EXPECT_EQ(Run("--headless", "").status, 3);
  std::ofstream(dir_ / "leave.txt") << "# leave at once\nkey alt+s alt+c\n";
  EXPECT_EQ(Run("--headless --script leave.txt --display herc --no-mouse").status, 0);
}

TEST_F(CommandLine, AClickWithoutAMouseIsLostAndTheScriptGoesOn) {
  // Nothing reads a button without a mouse driver: the lines after the click
  // must not wait for it to be taken.
  const CommandOutcome o = Run("--headless --no-mouse", "click 100 50\npress\nkey alt+s alt+c\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
}

TEST_F(CommandLine, ShotsAreRgbPicturesOfTheScreenAndRepeatExactly) {
  const std::string script = "click 100 50\nshot a.png\nkey alt+s\nshot b.png\nkey esc\n";
  ASSERT_EQ(Run("--headless", script).status, 3);
  const std::string a = Slurp(dir_ / "a.png"), b = Slurp(dir_ / "b.png");
  ASSERT_GT(a.size(), 8u);
  EXPECT_EQ(a.substr(1, 3), "PNG");
  EXPECT_NE(a, b);
  ASSERT_EQ(Run("--headless", script).status, 3);
  EXPECT_EQ(Slurp(dir_ / "a.png"), a);
  EXPECT_EQ(Slurp(dir_ / "b.png"), b);
  // The PNG header: width and height of the screen, 8-bit RGB.
  ASSERT_EQ(Run("--headless --display cga", "shot c.png\n").status, 3);
  const std::string c = Slurp(dir_ / "c.png");
  auto be32 = [&c](std::size_t at) {
    return (static_cast<unsigned char>(c[at]) << 24) |
           (static_cast<unsigned char>(c[at + 1]) << 16) |
           (static_cast<unsigned char>(c[at + 2]) << 8) | static_cast<unsigned char>(c[at + 3]);
  };
  EXPECT_EQ(be32(16), 640u);
  EXPECT_EQ(be32(20), 200u);
  EXPECT_EQ(c[24], 8);
  EXPECT_EQ(c[25], 2);  // colour type RGB
}

TEST_F(CommandLine, WithoutADisplayTheDriverIsRefusedWithOneLineAndStatusOne) {
  const CommandOutcome o = Run("", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out.rfind("EGA/VGA: ", 0), 0u) << o.out;
  EXPECT_EQ(o.out.find('\n'), o.out.size() - 1) << o.out;
  const CommandOutcome cga =
      Run("--display cga", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(cga.status, 1);
  EXPECT_EQ(cga.out.rfind("CGA: ", 0), 0u) << cga.out;
}

}  // namespace
