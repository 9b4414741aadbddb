// The fieldlab command as a user runs it: options, scripts, exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/command_run.h"
#include "support/png_read.h"

namespace {

namespace fs = std::filesystem;

using testing_support::CommandOutcome;
using testing_support::ReadRgbPng;

class CommandLine : public testing_support::CommandRunTest {};

TEST_F(CommandLine, BadOptionsAreNamedWithTheUsageAndStatusTwo) {
  for (const char* args : {"--frobnicate", "--display mda", "--scale 0", "--display", "--pace 50",
                           "--script x.txt --pace -1", "--headless --script x.txt --pace 10001",
                           "--headless --record x.txt", "--record"}) {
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

// Nothing takes a click without a mouse: a lesson would stall on what it was
// to pick. A line that works the mouse is a bad line, found before anything runs.
TEST_F(CommandLine, WithoutAMouseALineThatWorksItIsABadLine) {
  for (const char* line : {"click 100 50", "move 10 10", "press", "release"}) {
    const CommandOutcome o = Run("--headless --no-mouse",
                                 std::string("shot first.png\n") + line + "\nkey alt+s alt+c\n");
    EXPECT_EQ(o.status, 2) << line;
    const std::string command = std::string(line).substr(0, std::string(line).find(' '));
    EXPECT_EQ(o.err, "script:2: " + command + " needs a mouse, and FieldLab runs without one\n")
        << line;
    EXPECT_FALSE(fs::exists(dir_ / "first.png")) << line;
    // With a mouse the same script runs to its end.
    EXPECT_EQ(Run("--headless", std::string(line) + "\nrelease\nkey alt+s alt+c\n").status, 0)
        << line;
  }
}

TEST_F(CommandLine, ShotsArePalettePicturesOfTheScreenAndRepeatExactly) {
  const std::string script = "click 100 50\nshot a.png\nkey alt+s\nshot b.png\nkey esc\n";
  ASSERT_EQ(Run("--headless", script).status, 3);
  const std::string a = Slurp(dir_ / "a.png"), b = Slurp(dir_ / "b.png");
  ASSERT_GT(a.size(), 8u);
  EXPECT_EQ(a.substr(1, 3), "PNG");
  EXPECT_NE(a, b);
  ASSERT_EQ(Run("--headless", script).status, 3);
  EXPECT_EQ(Slurp(dir_ / "a.png"), a);
  EXPECT_EQ(Slurp(dir_ / "b.png"), b);
  // The PNG header: width and height of the screen, colour numbers of 4 bits,
  // or of 1 bit on a two-colour card.
  ASSERT_EQ(Run("--headless --display cga", "shot c.png\n").status, 3);
  const std::string c = Slurp(dir_ / "c.png");
  ASSERT_GT(c.size(), 26u);
  auto be32 = [](const std::string& png, std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(c, 16), 640u);
  EXPECT_EQ(be32(c, 20), 200u);
  EXPECT_EQ(c[24], 1);
  EXPECT_EQ(c[25], 3);  // colour type palette
  EXPECT_EQ(be32(a, 16), 640u);
  EXPECT_EQ(be32(a, 20), 480u);
  EXPECT_EQ(a[24], 4);
  EXPECT_EQ(a[25], 3);
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// A full disk, as far as FieldLab can tell: files stop growing at 1024 bytes.
constexpr const char* kFileSizeLimit = "bash -c 'trap \"\" XFSZ; ulimit -f 1; exec \"$0\" \"$@\"'";

// A shot that cannot be written ends the run at once with the reason and
// status 4; the picture already there stays whole, and nothing is left beside it.
TEST_F(CommandLine, AShotThatCannotBeWrittenEndsTheRunWithStatusFour) {
  // A good picture of another screen, which the failed shots must spare.
  ASSERT_EQ(Run("--headless --display cga", "shot victim.png\n").status, 3);
  const std::string victim = Slurp(dir_ / "victim.png");
  fs::create_directories(dir_ / "folder");
  const std::set<std::string> names = {"err.txt", "folder", "out.txt", "script.txt", "victim.png"};
  const struct {
    std::string target;
    const char* env;
    const char* reason;
  } cases[] = {
      // The main screen is small: a writer that buffers it learns of the failure only at the close.
      {"/dev/full", "", "No space left on device"},
      {"missing/victim.png", "", "No such file or directory"},
      {"folder", "", "Is a directory"},
      {std::string(300, 'x') + ".png", "", "File name too long"},
      {"victim.png", kFileSizeLimit, "File too large"},
  };
  for (const auto& c : cases) {
    const CommandOutcome o =
        Run("--headless", "shot " + c.target + "\nshot after.png\nkey alt+s alt+c\n", c.env);
    EXPECT_EQ(o.status, 4) << c.target;
    EXPECT_EQ(o.err, "fieldlab: cannot write " + c.target + ": " + c.reason + "\n");
    EXPECT_EQ(o.out, "") << c.target;
    EXPECT_EQ(Slurp(dir_ / "victim.png"), victim) << c.target;
    EXPECT_EQ(Names(dir_), names) << c.target;
    EXPECT_TRUE(fs::is_empty(dir_ / "folder")) << c.target;
  }
  const auto kept = ReadRgbPng((dir_ / "victim.png").string());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->height, 200);

  // Once it can be written, the picture replaces the old one whole.
  EXPECT_EQ(Run("--headless", "shot victim.png\nkey alt+s alt+c\n").status, 0);
  const auto replaced = ReadRgbPng((dir_ / "victim.png").string());
  ASSERT_TRUE(replaced.has_value());
  EXPECT_EQ(replaced->height, 480);
  EXPECT_EQ(Names(dir_), names);
}

TEST_F(CommandLine, AShotIntoAReadOnlyFolderEndsTheRunWithStatusFour) {
  fs::create_directories(dir_ / "ro");
  ASSERT_EQ(Run("--headless --display cga", "shot ro/victim.png\n").status, 3);
  const std::string victim = Slurp(dir_ / "ro" / "victim.png");
  fs::permissions(dir_ / "ro",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // The superuser writes into any folder: the run is made by a user with no rights here.
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  if (!as_user.empty() && Run("--version", "", as_user).status != 0) {
    GTEST_SKIP() << "cannot run fieldlab as user 65534";
  }
  const CommandOutcome o = Run("--headless", "shot ro/victim.png\nkey alt+s alt+c\n", as_user);
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.err, "fieldlab: cannot write ro/victim.png: Permission denied\n");
  EXPECT_EQ(Slurp(dir_ / "ro" / "victim.png"), victim);
  EXPECT_EQ(Names(dir_ / "ro"), std::set<std::string>{"victim.png"});
  fs::permissions(dir_ / "ro", fs::perms::owner_write, fs::perm_options::add);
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

TEST_F(CommandLine, OpenStartsWithTheArrangementOrSaysWhyNotWithStatusTwo) {
  std::ofstream(dir_ / "dipole.txt") << "fieldlab-arrangement 1\ncharge -15 370 239\n"
                                        "charge +15 170 239\n";
  const CommandOutcome o = Run("--headless --open dipole.txt", "shot p.png\nkey alt+s alt+c\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  const auto picture = ReadRgbPng((dir_ / "p.png").string());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->rgb[240 * 640 + 173], 0xAA0000u);  // the positive charge's disc
  EXPECT_EQ(picture->rgb[240 * 640 + 373], 0x0000AAu);

  std::ofstream(dir_ / "bad.txt") << "fieldlab-arrangement 1\ncolour red\n";
  const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {"--headless --display cga --open dipole.txt",
       "fieldlab: dipole.txt:2: y 239 lies outside the drawing area (0 to 199 on this display)\n"},
      {"--headless --open bad.txt", "fieldlab: bad.txt:2: unknown item 'colour'\n"},
      {"--headless --open missing.txt",
       "fieldlab: cannot read missing.txt: No such file or directory\n"},
      // Before any window opens.
      {"--open missing.txt", "fieldlab: cannot read missing.txt: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "p.png");
    const CommandOutcome refused = Run(c.args, "shot p.png\nkey alt+s alt+c\n");
    EXPECT_EQ(refused.status, 2) << c.args;
    EXPECT_EQ(refused.err, c.error) << c.args;
    EXPECT_FALSE(fs::exists(dir_ / "p.png")) << c.args;
  }
}

TEST_F(CommandLine, ASavedArrangementOpensToTheSamePicture) {
  // Alt+D and Esc after the charges are there, so that both potential readouts
  // show the potential of the same charges.
  ASSERT_EQ(Run("--headless --display herc",
                "key alt+d alt+e alt+q\nkey alt+d esc\nsave q.txt\nshot a.png\nkey alt+s alt+c\n")
                .status,
            0);
  ASSERT_EQ(
      Run("--headless --display herc --open q.txt", "key alt+d esc\nshot b.png\nkey alt+s alt+c\n")
          .status,
      0);
  const auto a = ReadRgbPng((dir_ / "a.png").string());
  const auto b = ReadRgbPng((dir_ / "b.png").string());
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(*a == *b);
}

}  // namespace
