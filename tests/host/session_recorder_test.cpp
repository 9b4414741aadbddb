// SPDX-License-Identifier: MIT
#include "host/session_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/script.h"
#include "machine/keys.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyCode;
using platform::SessionRecorder;
using std::chrono::milliseconds;

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ =
        fs::temp_directory_path() /
        ("fieldlab-recorder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
  }
  void TearDown() override { fs::remove(file_); }

  // What the file holds now, without its first line (the comment).
  std::string Written() const {
    std::ifstream in(file_);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    return text.substr(text.find('\n') + 1);
  }

  SessionRecorder::Clock::time_point start_ =
      SessionRecorder::Clock::time_point{} + std::chrono::hours(1);
  fs::path file_;
};

// Each line is in the file as soon as it comes; a pause longer than the pace is
// a wait, rounded to 100 ms and at most 10 s; a shot or save after the pointer
// went elsewhere moves it there first.
TEST_F(Recorder, WritesEachLineAsItComesWithThePausesAsWaits) {
  SessionRecorder r;
  ASSERT_FALSE(r.Open(file_.string(), milliseconds(400), start_));
  r.Key({true, platform::kScanAltD}, start_ + milliseconds(300));
  EXPECT_EQ(Written(), "key alt+d\n");
  r.Key({false, 'e'}, start_ + milliseconds(650));
  r.Key({false, 13}, start_ + milliseconds(1900));                   // 1250 ms later
  r.Key({true, platform::kScanDel}, start_ + milliseconds(40'000));  // long after
  r.Click(100, 50, start_ + milliseconds(40'100));
  r.Shot("a.png", 100, 50, start_ + milliseconds(40'200));
  r.Save("a.txt", 20, 30, start_ + milliseconds(40'300));
  r.Key({false, ' '}, start_ + milliseconds(40'450));
  EXPECT_EQ(Written(),
            "key alt+d\nkey e\nwait 1300\nkey enter\nwait 10000\nkey del\nclick 100 50\n"
            "shot a.png\nmove 20 30\nsave a.txt\nkey space\n");
}

// What it writes reads back as a script with the same keys.
TEST_F(Recorder, ItsKeysReadBackAsTheSameKeys) {
  SessionRecorder r;
  ASSERT_FALSE(r.Open(file_.string(), milliseconds(0), start_));
  const KeyCode keys[] = {{false, 'a'},
                          {false, '-'},
                          {false, '.'},
                          {false, 'E'},
                          {false, 27},
                          {false, 8},
                          {false, 9},
                          {true, platform::kScanUp},
                          {true, platform::kScanPgDn},
                          {true, platform::kScanF1 + 9},
                          {true, platform::kScanAlt3}};
  for (const KeyCode& k : keys) r.Key(k, start_);
  std::ifstream in(file_);
  platform::Script script;
  std::string error;
  ASSERT_TRUE(script.Load(in, error)) << error;
  std::vector<KeyCode> read;
  for (platform::ScriptLine line; script.Next(line);) {
    line.ForEachKey([&read](const KeyCode& k) { read.push_back(k); });
  }
  ASSERT_EQ(read.size(), std::size(keys));
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].extended, keys[i].extended) << i;
    EXPECT_EQ(read[i].code, keys[i].code) << i;
  }
}

// The page's recorder hands on, line by line as they come, what the file would
// hold; once closed, it takes nothing more.
TEST_F(Recorder, HandsOnTheFilesLinesAsTheyComeUntilClosed) {
  SessionRecorder to_file;
  SessionRecorder to_sink;
  std::vector<std::string> lines;
  ASSERT_FALSE(to_file.Open(file_.string(), milliseconds(400), start_));
  to_sink.Open([&lines](const std::string& line) { lines.push_back(line); }, milliseconds(400),
               start_);
  EXPECT_TRUE(to_sink.IsOpen());
  ASSERT_EQ(lines.size(), 1u);  // the comment that heads the script
  const auto both = [&](auto&& event) {
    event(to_file);
    event(to_sink);
  };
  both([&](SessionRecorder& r) { r.Opened("fieldlab-0.txt", start_); });
  both([&](SessionRecorder& r) { r.Key({true, platform::kScanAltD}, start_ + milliseconds(100)); });
  EXPECT_EQ(lines.back(), "key alt+d");
  both([&](SessionRecorder& r) { r.Click(300, 200, start_ + milliseconds(2'100)); });
  EXPECT_EQ(lines.back(), "click 300 200");
  both([&](SessionRecorder& r) {
    r.Shot("fieldlab-1.png", 310, 200, start_ + milliseconds(2'200));
  });
  both([&](SessionRecorder& r) {
    r.Save("fieldlab-1.txt", 310, 200, start_ + milliseconds(2'300));
  });
  std::string joined;
  for (std::size_t i = 1; i < lines.size(); ++i) joined += lines[i] + "\n";
  EXPECT_EQ(joined, Written());
  EXPECT_EQ(joined,
            "open fieldlab-0.txt\nkey alt+d\nwait 2000\nclick 300 200\nmove 310 200\nshot "
            "fieldlab-1.png\n"
            "save fieldlab-1.txt\n");
  to_sink.Close();
  EXPECT_FALSE(to_sink.IsOpen());
  const std::size_t before = lines.size();
  to_sink.Key({false, 'e'}, start_ + milliseconds(2'400));
  EXPECT_EQ(lines.size(), before);
}

TEST_F(Recorder, AFileThatCannotBeWrittenIsSaid) {
  SessionRecorder r;
  const auto error = r.Open("/no-such-folder/session.txt", milliseconds(400), start_);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->rfind("cannot write /no-such-folder/session.txt: ", 0), 0u) << *error;
  EXPECT_FALSE(r.IsOpen());
}

}  // namespace
