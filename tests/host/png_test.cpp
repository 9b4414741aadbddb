// SPDX-License-Identifier: MIT
// Writing pictures: the screen in the palette in force, a picture written
// whole or not at all, a good file it would replace survives a failed write,
// nothing is left behind, and a failure says why in the system's words.
#include "host/png.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "machine/machine.h"
#include "support/png_read.h"

namespace {

namespace fs = std::filesystem;

using testing_support::ReadPngLayout;
using testing_support::ReadRgbPng;
using testing_support::RgbPicture;

RgbPicture Picture(int width, int height, std::uint32_t seed) {
  RgbPicture p{width, height, {}};
  std::mt19937 random(seed);
  for (int i = 0; i < width * height; ++i) p.rgb.push_back(random() & 0xFFFFFF);
  return p;
}

std::optional<std::string> Write(const fs::path& path, const RgbPicture& p) {
  return platform::WriteRgbPng(path.string(), p.width, p.height, p.rgb);
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("fieldlab-png-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  const RgbPicture old_ = Picture(5, 3, 1);
  const RgbPicture new_ = Picture(7, 4, 2);
};

// The screen keeps its colour numbers and the palette in force: read back as
// RGB, every pixel is its colour number's colour, in each palette and on each
// card, the pixels that share a byte among them and those of a row's last,
// partly filled byte.
TEST_F(PngFile, TheScreenReadsBackInThePaletteInForce) {
  using platform::Palette;
  const struct {
    int width, height;
    bool colour;
    int bit_depth, palette_entries;
  } cards[] = {
      {640, 480, true, 4, 16}, {640, 350, true, 4, 16}, {640, 200, false, 1, 2},
      {720, 348, false, 1, 2}, {13, 5, true, 4, 16},    {13, 5, false, 1, 2},
  };
  const Palette kept = platform::TheMachine().palette;
  for (const Palette palette : {Palette::kClassic, Palette::kProjector, Palette::kPaper}) {
    for (const auto& card : cards) {
      const std::string name = std::to_string(static_cast<int>(palette)) + " " +
                               std::to_string(card.width) + "x" + std::to_string(card.height);
      platform::Framebuffer screen{card.width, card.height, card.colour, {}, 0};
      for (int y = 0; y < card.height; ++y) {
        for (int x = 0; x < card.width; ++x) {
          const int n = (x * 7 + y * 3) % 16;  // every number in both halves of a byte
          screen.pixels.push_back(static_cast<std::uint8_t>(card.colour ? n : n % 3 == 0));
        }
      }
      platform::TheMachine().palette = palette;
      const auto error = platform::WritePng((dir_ / "s.png").string(), screen);
      platform::TheMachine().palette = kept;
      ASSERT_EQ(error, std::nullopt) << name;

      const auto layout = ReadPngLayout((dir_ / "s.png").string());
      ASSERT_TRUE(layout.has_value()) << name;
      EXPECT_EQ(layout->colour_type, PNG_COLOR_TYPE_PALETTE) << name;
      EXPECT_EQ(layout->bit_depth, card.bit_depth) << name;
      EXPECT_EQ(layout->palette_entries, card.palette_entries) << name;
      const auto picture = ReadRgbPng((dir_ / "s.png").string());
      ASSERT_TRUE(picture.has_value()) << name;
      ASSERT_EQ(picture->width, card.width) << name;
      ASSERT_EQ(picture->height, card.height) << name;
      int wrong = 0;
      for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
        const std::uint32_t want = platform::PaletteRgb(screen.pixels[i], card.colour, palette);
        if (picture->rgb[i] != want && ++wrong == 1) {
          ADD_FAILURE() << name << ": pixel " << i << " is " << std::hex << picture->rgb[i]
                        << ", not " << want;
        }
      }
      EXPECT_EQ(wrong, 0) << name;
    }
  }
}

TEST_F(PngFile, ANewPictureIsWholeWithTheModeOfANewFile) {
  const mode_t mask = ::umask(027);
  const auto error = Write(dir_ / "p.png", new_);
  ::umask(mask);
  EXPECT_EQ(error, std::nullopt);
  EXPECT_EQ(ReadRgbPng((dir_ / "p.png").string()), new_);
  EXPECT_EQ(ModeOf(dir_ / "p.png") & 07777, 0640u);
  EXPECT_EQ(Names(dir_), std::set<std::string>{"p.png"});
}

TEST_F(PngFile, AnOldPictureIsReplacedWholeAndKeepsItsMode) {
  ASSERT_EQ(Write(dir_ / "p.png", old_), std::nullopt);
  // A mode that neither a private temporary file nor a new file would have.
  fs::permissions(dir_ / "p.png",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(Write(dir_ / "p.png", new_), std::nullopt);
  EXPECT_EQ(ReadRgbPng((dir_ / "p.png").string()), new_);
  EXPECT_EQ(ModeOf(dir_ / "p.png") & 07777, 0604u);
  EXPECT_EQ(Names(dir_), std::set<std::string>{"p.png"});
}

TEST_F(PngFile, ThroughALinkTheFileItNamesIsReplaced) {
  ASSERT_EQ(Write(dir_ / "p.png", old_), std::nullopt);
  fs::create_symlink("p.png", dir_ / "link.png");
  EXPECT_EQ(Write(dir_ / "link.png", new_), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_EQ(ReadRgbPng((dir_ / "p.png").string()), new_);
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"p.png", "link.png"}));
}

// What the checks above rest on: a file cut short is not read as a picture.
TEST_F(PngFile, AFileCutBeforeItsEndChunkIsNoWholePicture) {
  ASSERT_EQ(Write(dir_ / "p.png", new_), std::nullopt);
  const std::string whole = Slurp(dir_ / "p.png");
  constexpr std::size_t kEndChunkBytes = 12;
  for (const std::size_t size : {whole.size() - kEndChunkBytes, whole.size() / 2}) {
    std::ofstream(dir_ / "cut.png", std::ios::binary) << whole.substr(0, size);
    EXPECT_EQ(ReadRgbPng((dir_ / "cut.png").string()), std::nullopt) << size;
  }
}

// The disk fills up in the middle of the picture: the old one stays as it was.
TEST_F(PngFile, AFailedWriteKeepsTheOldFileWholeAndLeavesNothingBehind) {
  ASSERT_EQ(Write(dir_ / "p.png", old_), std::nullopt);
  const std::string before = Slurp(dir_ / "p.png");
  const RgbPicture big = Picture(200, 200, 3);  // noise: far more than the limit
  constexpr rlim_t kLimitBytes = 4096;

  // Nothing may be printed while the limit holds: the output could be a file.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const rlimit small{kLimitBytes, saved.rlim_max};
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  const int limited = ::setrlimit(RLIMIT_FSIZE, &small);
  const auto error = Write(dir_ / "p.png", big);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_EQ(limited, 0);
  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(Slurp(dir_ / "p.png"), before);
  EXPECT_EQ(ReadRgbPng((dir_ / "p.png").string()), old_);
  EXPECT_EQ(Names(dir_), std::set<std::string>{"p.png"});
  // Without the limit the same picture is written.
  EXPECT_EQ(Write(dir_ / "p.png", big), std::nullopt);
  EXPECT_EQ(ReadRgbPng((dir_ / "p.png").string()), big);
}

TEST_F(PngFile, EachFailureSaysWhyAndChangesNothing) {
  fs::create_directories(dir_ / "folder");
  ASSERT_EQ(Write(dir_ / "plain.png", old_), std::nullopt);
  const std::string plain = Slurp(dir_ / "plain.png");
  const struct {
    fs::path target;
    const char* reason;
  } cases[] = {
      {dir_ / "missing" / "p.png", "No such file or directory"},
      {dir_ / "missing/", "No such file or directory"},
      {dir_ / "folder", "Is a directory"},
      {dir_ / "folder/", "Is a directory"},
      {dir_ / (std::string(300, 'x') + ".png"), "File name too long"},
      {dir_ / "plain.png" / "p.png", "Not a directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Write(c.target, new_), c.reason) << c.target;
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"folder", "plain.png"})) << c.target;
    EXPECT_TRUE(fs::is_empty(dir_ / "folder")) << c.target;
    EXPECT_EQ(Slurp(dir_ / "plain.png"), plain) << c.target;
  }
}

// A device or a pipe is written to as it is, never replaced by a file, and a
// device that cannot take the picture says so.
TEST_F(PngFile, DevicesAndPipesAreWrittenToInPlace) {
  EXPECT_EQ(Write("/dev/full", new_), "No space left on device");
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
  EXPECT_EQ(Write("/dev/null", new_), std::nullopt);
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
  for (const auto& entry : fs::directory_iterator("/dev")) {
    EXPECT_NE(entry.path().filename().string().rfind(".fieldlab-", 0), 0u) << entry.path();
  }

  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A reader is there already, and the small picture fits in the pipe's buffer.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Write(pipe, new_), std::nullopt);
  std::string bytes(1 << 16, '\0');
  const ssize_t n = ::read(reader, bytes.data(), bytes.size());
  ::close(reader);
  ASSERT_GT(n, 0);
  bytes.resize(static_cast<std::size_t>(n));
  EXPECT_TRUE(S_ISFIFO(ModeOf(pipe)));
  std::ofstream(dir_ / "from-pipe.png", std::ios::binary) << bytes;
  EXPECT_EQ(ReadRgbPng((dir_ / "from-pipe.png").string()), new_);
}

}  // namespace
