// SPDX-License-Identifier: MIT
// The fieldlab command as a user runs it: options, scripts, exit statuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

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
  EXPECT_EQ(version.err, "");
  // GNU's form: name and version, the copyright, the licence.
  std::istringstream lines(version.out);
  std::string name, copyright, licence;
  std::getline(lines, name);
  std::getline(lines, copyright);
  std::getline(lines, licence);
  EXPECT_EQ(name, std::string("fieldlab ") + FIELDLAB_PROJECT_VERSION);
  EXPECT_EQ(copyright.rfind("Copyright (C) 20", 0), 0u) << copyright;
  EXPECT_NE(copyright.find(" The FieldLab authors"), std::string::npos) << copyright;
  EXPECT_EQ(licence.rfind("License: MIT", 0), 0u) << licence;
}

// Standard output that takes nothing: the text is lost, and the status says so.
TEST_F(CommandLine, HelpAndVersionThatCannotBeWrittenFail) {
  const struct {
    const char* args;
    const char* redirect;
    const char* err;
  } cases[] = {
      {"--help", ">/dev/full", "fieldlab: cannot write the help: No space left on device\n"},
      {"--version", ">/dev/full", "fieldlab: cannot write the version: No space left on device\n"},
      {"--version", ">&-", "fieldlab: cannot write the version: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    const CommandOutcome o =
        Run(c.args, "", std::string("bash -c 'exec \"$0\" \"$@\" ") + c.redirect + "'");
    EXPECT_EQ(o.status, 4) << c.args << c.redirect;
    EXPECT_EQ(o.err, c.err) << c.args << c.redirect;
  }
}

// The "=" form runs as the separate one does, up to the same picture.
TEST_F(CommandLine, OptionsTakeTheirValuesAfterAnEqualsSign) {
  std::ofstream(dir_ / "shot.txt") << "shot p.png\nkey alt+s alt+c\n";
  ASSERT_EQ(Run("--headless --display=cga --palette=paper --script=shot.txt").status, 0);
  const std::string joined = Slurp(dir_ / "p.png");
  ASSERT_EQ(Run("--headless --display cga --palette paper --script shot.txt --").status, 0);
  EXPECT_EQ(Slurp(dir_ / "p.png"), joined);
  const auto picture = ReadRgbPng((dir_ / "p.png").string());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->height, 200);
  const CommandOutcome stray = Run("--headless -- shot.txt");
  EXPECT_EQ(stray.status, 2);
  EXPECT_EQ(stray.err.rfind("fieldlab: unexpected argument 'shot.txt'\n", 0), 0u) << stray.err;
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

// The superuser writes anywhere: the ordinary user's cases run as user 65534
// (in a folder of its own), where the tests run as root.
std::string AsOrdinaryUser() {
  return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

// Standard output is the program's own stream: written as it stands (a log
// opened to append keeps its lines), never renamed over, /dev left alone.
TEST_F(CommandLine, SavingToStandardOutputWritesTheStreamAndLeavesDevAlone) {
  const std::string script = "save /dev/stdout\nsave /dev/fd/1\nkey alt+s alt+c\n";
  std::ofstream(dir_ / "script.sh") << script;
  std::ofstream(dir_ / "log.txt") << "earlier\n";
  const CommandOutcome o =
      Run("--headless --script script.sh", "", "bash -c 'exec \"$0\" \"$@\" >>log.txt'");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const std::string log = Slurp(dir_ / "log.txt");
  const std::string arrangement = log.substr(std::string("earlier\n").size(), (log.size() - 8) / 2);
  EXPECT_EQ(log.rfind("earlier\n# FieldLab", 0), 0u) << log;
  EXPECT_EQ(log, "earlier\n" + arrangement + arrangement);
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
  for (const auto& entry : fs::directory_iterator("/dev")) {
    EXPECT_NE(entry.path().filename().string().rfind(".fieldlab-", 0), 0u) << entry.path();
  }
  EXPECT_EQ(Names(dir_),
            (std::set<std::string>{"err.txt", "log.txt", "out.txt", "script.sh", "script.txt"}));
}

// A link to a missing file makes the file it names; the link stays a link.
TEST_F(CommandLine, SavingThroughALinkToAMissingFileMakesTheFile) {
  fs::create_symlink("target.txt", dir_ / "link.txt");
  fs::create_symlink("target.png", dir_ / "link.png");
  const CommandOutcome o = Run("--headless", "save link.txt\nshot link.png\nkey alt+s alt+c\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_EQ(Slurp(dir_ / "target.txt").rfind("# FieldLab", 0), 0u);
  EXPECT_TRUE(ReadRgbPng((dir_ / "target.png").string()).has_value());
}

// A file the user could not write is refused, as the shell refuses it; a
// replaced file keeps its owner, group and mode.
TEST_F(CommandLine, AProtectedFileIsRefusedAndAnotherUsersKeepsItsOwner) {
  const std::string as_user = AsOrdinaryUser();
  if (!as_user.empty()) {
    if (Run("--version", "", as_user).status != 0) GTEST_SKIP() << "cannot run as user 65534";
    ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  }
  std::ofstream(dir_ / "protected.txt") << "kept\n";
  std::ofstream(dir_ / "protected.png") << "kept\n";
  for (const char* name : {"protected.txt", "protected.png"}) {
    if (!as_user.empty()) {
      ASSERT_EQ(::chown((dir_ / name).c_str(), 65534, 65534), 0);
    }
    fs::permissions(dir_ / name,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  for (const std::string line : {"save protected.txt", "shot protected.png"}) {
    const std::string name = line.substr(5);
    const CommandOutcome o = Run("--headless", line + "\nkey alt+s alt+c\n", as_user);
    EXPECT_EQ(o.status, 4) << line;
    EXPECT_EQ(o.err, "fieldlab: cannot write " + name + ": Permission denied\n");
    EXPECT_EQ(Slurp(dir_ / name), "kept\n");
  }
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"err.txt", "out.txt", "protected.png",
                                                "protected.txt", "script.txt"}));
  if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs the superuser";
  // As root, over user 65534's private file.
  std::ofstream(dir_ / "theirs.txt") << "old\n";
  ASSERT_EQ(::chown((dir_ / "theirs.txt").c_str(), 65534, 65534), 0);
  fs::permissions(dir_ / "theirs.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(Run("--headless", "save theirs.txt\nkey alt+s alt+c\n").status, 0);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "theirs.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Slurp(dir_ / "theirs.txt").rfind("# FieldLab", 0), 0u);
}

// A file-size limit fails the write with its reason instead of ending the
// program: SIGXFSZ is ignored, whatever the shell left it at.
TEST_F(CommandLine, AFileSizeLimitFailsTheWriteWithStatusFour) {
  // No file may grow under the limit: its messages go through a pipe to the err.txt of a writer
  // without it.
  const char* limited =
      "bash -c 'set -o pipefail; (ulimit -f 0; exec \"$0\" \"$@\" 2>&1) | cat >&2'";
  for (const std::string line : {"shot big.png", "save big.txt"}) {
    const std::string name = line.substr(5);
    const CommandOutcome o = Run("--headless", line + "\nkey alt+s alt+c\n", limited);
    EXPECT_EQ(o.status, 4) << line;
    EXPECT_EQ(o.err, "fieldlab: cannot write " + name + ": File too large\n");
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"err.txt", "out.txt", "script.txt"})) << line;
  }
}

// A pipe is no arrangement, and one that nothing reads takes none: each is
// refused at once with its reason and status (the runs are bounded, as they were not).
TEST_F(CommandLine, APipeIsRefusedAtOnceForOpeningAndForSaving) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  const struct {
    const char* args;
    const char* script;
    int status;
    const char* err;
  } cases[] = {
      {"--headless --open fifo", "key alt+s alt+c\n", 2,
       "fieldlab: cannot read fifo: a pipe, not a regular file\n"},
      {"--headless", "open fifo\nkey alt+s alt+c\n", 2,
       "fieldlab: cannot read fifo: a pipe, not a regular file\n"},
      {"--headless", "save fifo\nkey alt+s alt+c\n", 4,
       "fieldlab: cannot write fifo: nothing reads from the pipe\n"},
      {"--headless", "shot fifo\nkey alt+s alt+c\n", 4,
       "fieldlab: cannot write fifo: nothing reads from the pipe\n"},
      {"--headless", "open /dev/zero\nkey alt+s alt+c\n", 2,
       "fieldlab: cannot read /dev/zero: a device, not a regular file\n"},
  };
  for (const auto& c : cases) {
    const CommandOutcome o = Run(c.args, c.script, "timeout 10");
    EXPECT_EQ(o.status, c.status) << c.args << " " << c.script;
    EXPECT_EQ(o.err, c.err);
  }
}

// A lesson cannot work the terminal its captions and messages go to, and a
// message quotes a short excerpt of a file's text.
TEST_F(CommandLine, CaptionsAndMessagesCannotWorkTheTerminal) {
  const CommandOutcome said =
      Run("--headless", "say \x1B]0;title\x07 and \x1B[31mred\xC2\x9B\nkey alt+s alt+c\n");
  EXPECT_EQ(said.status, 0);
  EXPECT_EQ(said.err, "fieldlab: say: \\x1B]0;title\\x07 and \\x1B[31mred\\xC2\\x9B\n");
  const std::string longest(500, 'a');
  EXPECT_EQ(Run("--headless", "say " + longest + "\nkey alt+s alt+c\n").err,
            "fieldlab: say: " + longest + "\n");
  // Characters, not bytes: 500 of them in two bytes each still fit.
  std::string accents;
  for (int i = 0; i < 500; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(Run("--headless", "say " + accents + "\nkey alt+s alt+c\n").status, 0);
  const CommandOutcome too_long = Run("--headless", "say " + longest + "a\nkey alt+s alt+c\n");
  EXPECT_EQ(too_long.status, 2);
  EXPECT_EQ(too_long.err, "script:1: say: a caption of more than 500 characters\n");

  const CommandOutcome word = Run("--headless", "\x1B" + std::string(60000, 'w') + "\n");
  EXPECT_EQ(word.status, 2);
  EXPECT_EQ(word.err, "script:1: unknown command '\\x1B" + std::string(59, 'w') + "...'\n");
  std::ofstream(dir_ / "long.txt") << "fieldlab-arrangement 1\n" << std::string(60000, 'w') << "\n";
  const CommandOutcome item = Run("--headless --open long.txt");
  EXPECT_EQ(item.status, 2);
  EXPECT_EQ(item.err, "fieldlab: long.txt:2: unknown item '" + std::string(60, 'w') + "...'\n");
}

// SIGTERM and SIGINT end a headless run with 128 + the signal, as an exit
// status rather than as a death by the signal.
TEST_F(CommandLine, SignalsEndAHeadlessRunWithTheirStatus) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    int script[2];
    ASSERT_EQ(::pipe(script), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(script[0], 0);
      ::close(script[1]);
      ::execl(binary_.c_str(), binary_.c_str(), "--headless", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(script[0]);
    // The script is read to its end before it runs: the program waits on the pipe.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, signal_number);
    int status = 0;
    for (int tries = 0; ::waitpid(child, &status, WNOHANG) == 0; ++tries) {
      if (tries == 1000) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the program did not end within 10 s of signal " << signal_number;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(script[1]);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
  }
}

}  // namespace
