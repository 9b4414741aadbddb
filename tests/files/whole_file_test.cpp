// SPDX-License-Identifier: MIT
// Writing any bytes whole: what png_test.cpp checks of pictures (whole or not
// at all, modes, links, devices, failures) holds for them, and they arrive as
// given, none among them. Names are resolved before anything is written, the
// signals of a write leave nothing behind, and the files read are regular.
#include "files/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WholeFile, BytesArriveAsGivenAndNoneReplaceSome) {
  const fs::path dir = fs::temp_directory_path() / ("fieldlab-whole-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::vector<std::uint8_t> bytes = {0, 1, 0xFF, '\n', '\r', 0, 0x80};
  EXPECT_EQ(platform::WriteWholeFile((dir / "f").string(), bytes), std::nullopt);
  EXPECT_EQ(Slurp(dir / "f"), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(platform::WriteWholeFile((dir / "f").string(), {}), std::nullopt);
  EXPECT_TRUE(fs::exists(dir / "f"));
  EXPECT_EQ(fs::file_size(dir / "f"), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

std::optional<std::string> Write(const fs::path& path, const std::string& text) {
  return platform::WriteWholeFile(
      path.string(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

bool HasUnfinishedFile(const fs::path& dir) {
  for (const auto& name : Names(dir)) {
    if (name.rfind(".fieldlab-", 0) == 0) return true;
  }
  return false;
}

// Runs body in a child process, which ends with its result; the child's wait
// status, or nothing when it had not ended after 10 s (it is then killed).
std::optional<int> InChild(const std::function<int()>& body,
                           const std::function<void(pid_t)>& meanwhile = {}) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  if (meanwhile) meanwhile(child);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

class WholeFileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("fieldlab-names-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A link is followed to the file it names, which is made when missing; the
// links stay links, and the new file lies beside the target.
TEST_F(WholeFileNames, ALinkLeadsToItsTargetWhichIsMadeWhenMissing) {
  fs::create_symlink("target.txt", dir_ / "link.txt");
  EXPECT_EQ(Write(dir_ / "link.txt", "one"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(Slurp(dir_ / "target.txt"), "one");
  // A chain of relative links through another folder, each relative to its own.
  fs::create_symlink("../deep.txt", dir_ / "sub" / "hop.txt");
  fs::create_symlink("sub/hop.txt", dir_ / "chain.txt");
  EXPECT_EQ(Write(dir_ / "chain.txt", "two"), std::nullopt);
  EXPECT_EQ(Write(dir_ / "chain.txt", "three"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir_ / "chain.txt"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "sub" / "hop.txt"));
  EXPECT_EQ(Slurp(dir_ / "deep.txt"), "three");
  EXPECT_EQ(Names(dir_),
            (std::set<std::string>{"chain.txt", "deep.txt", "link.txt", "sub", "target.txt"}));
  EXPECT_EQ(Names(dir_ / "sub"), std::set<std::string>{"hop.txt"});
  // A loop of links is refused.
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  EXPECT_EQ(Write(dir_ / "loop-a", "x"), "Too many levels of symbolic links");
}

// /dev/stdout and its kin name the program's own descriptors: they are written
// as they stand (a log opened to append keeps its lines), never renamed over.
TEST_F(WholeFileNames, TheProgramsOwnDescriptorsAreWrittenAsStreams) {
  std::ofstream(dir_ / "log.txt") << "earlier\n";
  const int log = ::open((dir_ / "log.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(log, 0);
  struct stat before {};
  ASSERT_EQ(::fstat(log, &before), 0);
  const std::string n = std::to_string(log);
  EXPECT_EQ(Write("/dev/fd/" + n, "A\n"), std::nullopt);
  EXPECT_EQ(Write("/proc/self/fd/" + n, "B\n"), std::nullopt);
  fs::create_symlink("/dev/fd/" + n, dir_ / "to-log");
  EXPECT_EQ(Write(dir_ / "to-log", "C\n"), std::nullopt);
  // Standard output itself, for a moment the log.
  std::fflush(stdout);
  const int saved = ::dup(1);
  ::dup2(log, 1);
  const auto through_stdout = Write("/dev/stdout", "D\n");
  const auto again = Write("/dev/stdout", "E\n");
  ::dup2(saved, 1);
  ::close(saved);
  ::close(log);
  EXPECT_EQ(through_stdout, std::nullopt);
  EXPECT_EQ(again, std::nullopt);
  EXPECT_EQ(Slurp(dir_ / "log.txt"), "earlier\nA\nB\nC\nD\nE\n");
  struct stat after {};
  ASSERT_EQ(::stat((dir_ / "log.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"log.txt", "sub", "to-log"}));
  // A descriptor that is not open says so.
  EXPECT_EQ(Write("/dev/fd/999", "x"), "Bad file descriptor");
}

// Replacing a file asks what writing it would: a protected file is refused,
// and a replaced one keeps its owner, group and mode.
TEST_F(WholeFileNames, AProtectedFileIsRefusedAndAReplacedOneKeepsItsOwner) {
  std::ofstream(dir_ / "kept.txt") << "old";
  if (::geteuid() != 0) {
    fs::permissions(dir_ / "kept.txt", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(Write(dir_ / "kept.txt", "new"), "Permission denied");
    EXPECT_EQ(Slurp(dir_ / "kept.txt"), "old");
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"kept.txt", "sub"}));
    GTEST_SKIP() << "another user's file needs the superuser";
  }
  ASSERT_EQ(::chown((dir_ / "kept.txt").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod((dir_ / "kept.txt").c_str(), 0640), 0);
  EXPECT_EQ(Write(dir_ / "kept.txt", "new"), std::nullopt);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "kept.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Slurp(dir_ / "kept.txt"), "new");
}

// A hard-linked file is replaced by a new one: the other name keeps the old text.
TEST_F(WholeFileNames, AHardLinkedFileIsReplacedByANewOne) {
  std::ofstream(dir_ / "a.txt") << "old";
  fs::create_hard_link(dir_ / "a.txt", dir_ / "b.txt");
  EXPECT_EQ(Write(dir_ / "a.txt", "new"), std::nullopt);
  EXPECT_EQ(Slurp(dir_ / "a.txt"), "new");
  EXPECT_EQ(Slurp(dir_ / "b.txt"), "old");
}

// A pipe that nothing reads is refused at once rather than waited on.
TEST_F(WholeFileNames, APipeThatNothingReadsIsRefusedAtOnce) {
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto status =
      InChild([&] { return Write(pipe, "x") == "nothing reads from the pipe" ? 0 : 1; });
  ASSERT_TRUE(status.has_value()) << "the write waited for a reader";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

// SIGTERM or SIGINT in the middle of a write removes the unfinished file and
// ends the program with 128 + the signal; the target stays whole or missing.
TEST_F(WholeFileNames, ASignalDuringAWriteLeavesNothingBehind) {
  const std::string big(32 << 20, 'x');
  for (const int signal_number : {SIGTERM, SIGINT}) {
    const auto status = InChild(
        [&] {
          platform::SetFileSignals();
          for (;;) static_cast<void>(Write(dir_ / "big.txt", big));
          return 1;  // never
        },
        [&](pid_t child) {
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
          while (!HasUnfinishedFile(dir_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
          }
          ::kill(child, signal_number);
        });
    ASSERT_TRUE(status.has_value()) << signal_number;
    EXPECT_TRUE(WIFEXITED(*status)) << signal_number;
    EXPECT_EQ(WEXITSTATUS(*status), 128 + signal_number);
    EXPECT_FALSE(HasUnfinishedFile(dir_)) << signal_number;
    if (fs::exists(dir_ / "big.txt")) {
      EXPECT_EQ(fs::file_size(dir_ / "big.txt"), big.size());
    }
  }
}

// A file-size limit fails the write with its reason, and ends nothing.
TEST_F(WholeFileNames, AFileSizeLimitFailsTheWriteWithoutEndingTheProgram) {
  const auto status = InChild([&] {
    platform::SetFileSignals();
    const rlimit small{4096, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 2;
    return Write(dir_ / "f", std::string(8192, 'x')) == "File too large" ? 0 : 1;
  });
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(Names(dir_), std::set<std::string>{"sub"});
}

// Reading takes regular files only, up to the bound, without waiting.
TEST_F(WholeFileNames, ReadingTakesRegularFilesOnlyUpToTheBound) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  std::ofstream(dir_ / "ten.txt") << "0123456789";
  const struct {
    fs::path path;
    std::size_t bound;
    std::optional<std::string> reason;
    std::string text;
    bool too_large;
  } cases[] = {
      {dir_ / "pipe", 100, "a pipe, not a regular file", "", false},
      {"/dev/zero", 100, "a device, not a regular file", "", false},
      {dir_ / "sub", 100, "Is a directory", "", false},
      {dir_ / "missing", 100, "No such file or directory", "", false},
      {dir_ / "ten.txt", 10, std::nullopt, "0123456789", false},
      {dir_ / "ten.txt", 9, std::nullopt, "012345678", true},
      {dir_ / "ten.txt", 0, std::nullopt, "", true},
  };
  for (const auto& c : cases) {
    const auto status = InChild([&] {
      std::string text = "left over";
      bool too_large = !c.too_large;
      const auto reason = platform::ReadRegularFile(c.path.string(), c.bound, text, too_large);
      return reason == c.reason && text == c.text && too_large == c.too_large ? 0 : 1;
    });
    ASSERT_TRUE(status.has_value()) << c.path << ": the read waited";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.path << " " << c.bound;
  }
  // A file that the system sizes as empty (as /proc's) is read to its end.
  std::string text;
  bool too_large = true;
  EXPECT_EQ(platform::ReadRegularFile("/proc/self/stat", 1 << 20, text, too_large), std::nullopt);
  EXPECT_FALSE(too_large);
  EXPECT_EQ(text.rfind(std::to_string(::getpid()) + " ", 0), 0u) << text;
}

}  // namespace
