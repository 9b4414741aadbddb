// SPDX-License-Identifier: MIT
// Pins the pixels of a fixed set of pictures: each picture's screen is hashed
// and compared with the hash kept for it in picture_hashes.txt beside this
// file, so that a change of one pixel anywhere fails the picture's test.
//
// A change that alters a picture on purpose rewrites the file in the same
// commit, its message saying why:
//   FIELDLAB_UPDATE_PICTURE_HASHES=1 build/fieldlab_tests --gtest_filter='PictureHashes.*'
// With that variable set, the one test that rewrites the file runs and the
// pictures' own tests are skipped.
//
// A picture whose hash differs is written as NAME.png into the working folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/png.h"
#include "screen/readouts.h"
#include "support/headless_run.h"
#include "support/new_process.h"

namespace {

using testing_support::RunScript;
using testing_support::RunSettings;

struct Scene {
  const char* name;
  bool mouse;
  const char* script;  // ends on the screen to pin
};

// Each scene is taken on the colour display and on the two-colour one.
constexpr Scene kScenes[] = {
    {"lines-dipolo", true, "key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+o"},
    {"lines-hcl", true, "key alt+d alt+e alt+h\nkey alt+o alt+g alt+l alt+o"},
    {"lines-quadripolo", true, "key alt+d alt+e alt+q\nkey alt+o alt+g alt+l alt+o"},
    {"lines-condensador", true, "key alt+d alt+e alt+c\nkey alt+o alt+g alt+l alt+o"},
    {"map-dipolo", true, "key alt+d alt+e alt+i\nkey alt+o alt+g alt+e alt+o"},
    {"map-hcl", true, "key alt+d alt+e alt+h\nkey alt+o alt+g alt+e alt+o"},
    {"map-quadripolo", true, "key alt+d alt+e alt+q\nkey alt+o alt+g alt+e alt+o"},
    {"map-condensador", true, "key alt+d alt+e alt+c\nkey alt+o alt+g alt+e alt+o"},
    // The dipole's free charge launched from 40 right of the centre and 20 up.
    {"launch", false,
     "key alt+d alt+e alt+i\nkey alt+o alt+g alt+a esc\nkey right right right right up up\n"
     "key enter"},
    // The equipotential through the point 140 left of the centre.
    {"equipotential", false,
     "key alt+d alt+e alt+i\nkey alt+o alt+g alt+d alt+o\n"
     "key left left left left left left left left left left left left left left\nkey esc\nkey x"},
    {"operations-menu", true, "key alt+o"},
    {"drawing-menu", true, "key alt+o alt+g"},
    {"configuration", true, "key alt+o alt+c"},
    {"help-page", true, "key alt+o alt+a alt+u"},
    {"data-menu", true, "key alt+d"},
    {"charges-menu", true, "key alt+d alt+c"},
    {"examples-menu", true, "key alt+d alt+e"},
    {"fixed-charge", true, "key alt+d alt+c alt+f"},
    // The value box's entry open and a digit typed into it.
    {"fixed-charge-entry", true, "key alt+d alt+c alt+f alt+c\ntype 7"},
    {"free-charge", true, "key alt+d alt+c alt+l"},
    {"free-charge-entry", true, "key alt+d alt+c alt+l alt+a\ntype 3"},
    {"deletion", true, "key alt+d alt+e alt+i\nkey alt+d alt+c alt+a"},
    {"confirm-exit", true, "key alt+s"},
};

struct Picture {
  std::string name;  // display-scene
  std::string display;
  bool mouse;
  std::string script;
};

std::vector<Picture> AllPictures() {
  std::vector<Picture> pictures;
  for (const char* display : {"vga", "cga"}) {
    for (const Scene& s : kScenes) {
      pictures.push_back({std::string(display) + "-" + s.name, display, s.mouse, s.script});
    }
  }
  return pictures;
}

// 64-bit FNV-1a.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3u;
  }
  return h;
}

// The width and height (four bytes each, low byte first), then one byte a pixel.
std::uint64_t PixelHash(const platform::Framebuffer& screen) {
  std::vector<std::uint8_t> bytes;
  for (int v : {screen.width, screen.height}) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  bytes.insert(bytes.end(), screen.pixels.begin(), screen.pixels.end());
  return Fnv1a(bytes);
}

std::string Hex(std::uint64_t v) {
  std::ostringstream out;
  out << std::hex << std::setw(16) << std::setfill('0') << v;
  return out.str();
}

std::filesystem::path HashFile() {
  return std::filesystem::path(__FILE__).parent_path() / "picture_hashes.txt";
}

bool Updating() {
  const char* v = std::getenv("FIELDLAB_UPDATE_PICTURE_HASHES");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// The hashes by name; a line that is not "name hash" fails the test.
std::map<std::string, std::string> ReadHashes() {
  std::map<std::string, std::string> hashes;
  std::ifstream in(HashFile());
  EXPECT_TRUE(in) << "cannot read " << HashFile();
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, hash, rest;
    if (!(words >> name >> hash) || (words >> rest) || hash.size() != 16) {
      ADD_FAILURE() << "bad line in " << HashFile() << ": " << line;
      continue;
    }
    EXPECT_TRUE(hashes.emplace(name, hash).second) << name << " is listed twice";
  }
  return hashes;
}

constexpr const char* kFileHeader =
    "# Hashes of the pinned pictures (tests/shell/picture_pin_test.cpp): name, then the\n"
    "# 64-bit FNV-1a of width, height and the colour number of each pixel.\n"
    "# Not edited by hand: FIELDLAB_UPDATE_PICTURE_HASHES=1 build/fieldlab_tests\n"
    "# --gtest_filter='PictureHashes.*' rewrites it. A change that alters a picture\n"
    "# on purpose commits the new hash with the reason in its message.\n";

platform::Framebuffer TakePicture(const Picture& p) {
  RunSettings settings;
  settings.display = p.display;
  settings.mouse = p.mouse;
  // The program's start does not set every global; a run after another in the
  // same process would otherwise see the last run's readout position and not
  // write the first coordinates, unlike a run in a fresh process.
  testing_support::ResetToNewProcess();
  const auto run = RunScript(p.script + "\nshot picture\n", settings);
  // The program still runs when the script ends.
  EXPECT_EQ(run.status, 3) << p.name;
  const auto shot = run.shots.find("picture");
  if (shot == run.shots.end()) {
    ADD_FAILURE() << p.name << ": no picture taken";
    return {};
  }
  return shot->second;
}

// gtest shows a failing test's parameter: the picture's name, not its bytes.
void PrintTo(const Picture& p, std::ostream* out) {
  *out << p.name;
}

class PinnedPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(PinnedPicture, HasItsKeptHash) {
  if (Updating()) GTEST_SKIP() << "rewriting the hash file instead";
  const Picture& p = GetParam();
  const auto hashes = ReadHashes();
  const auto kept = hashes.find(p.name);
  ASSERT_NE(kept, hashes.end()) << "no hash kept for " << p.name;
  const platform::Framebuffer screen = TakePicture(p);
  ASSERT_FALSE(screen.pixels.empty());
  const std::string hash = Hex(PixelHash(screen));
  if (hash != kept->second) {
    const auto path = std::filesystem::current_path() / (p.name + ".png");
    platform::WritePng(path.string(), screen);
    ADD_FAILURE() << p.name << " changed: hash " << hash << ", kept " << kept->second
                  << "; the picture is " << path;
  }
}

INSTANTIATE_TEST_SUITE_P(, PinnedPicture, ::testing::ValuesIn(AllPictures()),
                         [](const ::testing::TestParamInfo<Picture>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// The file keeps one hash for each picture and none for any other, or, when
// updating, is rewritten from the pictures as they are now.
TEST(PictureHashes, OneForEachPicture) {
  const auto pictures = AllPictures();
  if (Updating()) {
    std::ofstream out(HashFile());
    ASSERT_TRUE(out) << "cannot write " << HashFile();
    out << kFileHeader;
    for (const Picture& p : pictures)
      out << p.name << " " << Hex(PixelHash(TakePicture(p))) << "\n";
    return;
  }
  std::set<std::string> names;
  for (const Picture& p : pictures) EXPECT_TRUE(names.insert(p.name).second) << p.name;
  std::set<std::string> kept;
  for (const auto& [name, hash] : ReadHashes()) kept.insert(name);
  EXPECT_EQ(kept, names);
}

// The published FNV-1a test values; and the hash sees one pixel and the shape.
TEST(PictureHashes, HashIsFnv1aOverShapeAndPixels) {
  EXPECT_EQ(Fnv1a({}), 0xcbf29ce484222325u);
  EXPECT_EQ(Fnv1a({'a'}), 0xaf63dc4c8601ec8cu);
  EXPECT_EQ(Fnv1a({'f', 'o', 'o', 'b', 'a', 'r'}), 0x85944171f73967e8u);

  platform::Framebuffer a;
  a.width = 4;
  a.height = 2;
  a.pixels.assign(8, 0);
  platform::Framebuffer one_pixel = a;
  one_pixel.pixels[5] = 1;
  platform::Framebuffer turned = a;
  turned.width = 2;
  turned.height = 4;
  EXPECT_NE(PixelHash(a), PixelHash(one_pixel));
  EXPECT_NE(PixelHash(a), PixelHash(turned));
  EXPECT_EQ(PixelHash(a), Fnv1a({4, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
