// SPDX-License-Identifier: MIT
// Bad input given on purpose: malformed script lines and options to the fieldlab
// command, and numbers typed into the value boxes that are not numbers, too
// long, out of range or beyond the range of the real type. Each gets its
// answer, and nothing the user had (charges, free charge, settings) is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "field/charges.h"
#include "field/launch.h"
#include "machine/heap.h"
#include "screen/globals.h"
#include "shell/road_support.h"
#include "support/command_run.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;
using testing_support::CommandOutcome;

class BadCommandLine : public testing_support::CommandRunTest {};

// Every kind of line that cannot be understood, placed after good lines and a
// shot: the run stops before anything runs, naming the line.
TEST_F(BadCommandLine, EveryMalformedScriptLineIsNamedAndNothingRuns) {
  const std::string bad_lines[] = {
      "jump 1",        "KEY a",      "key",           "key a bogus", "key alt+",
      "key alt+%",     "key f11",    "key ctrl+c",    "type",        "type ",
      "type 😀",        "move",       "move 10",       "move 1 2 3",  "move -1 5",
      "move 40000 5",  "move 1.5 2", "click a b",     "click 10 x",  "press now",
      "release 1",     "wait",       "wait -5",       "wait 1.5",    "wait 86400001",
      "wait 1 2",      "wait ten",   "shot",          "shot   ",     "shot \t\f",
      "type a\0b"s,    "key a\0"s,   "shot a\0.png"s, "\0"s,         "type \xE0\x80\x80",
      "type \xC0\x8D", "type \xA0",  "shot \xFF.png",
  };
  for (const std::string& bad : bad_lines) {
    // Lines 1 to 4 are good (a comment and a blank line count), line 5 is bad.
    const std::string script =
        std::string("# good lines first\nshot before.png\n\nkey alt+s esc\n") + bad +
        "\nshot after.png\n";
    for (const char* how : {"--headless", "--headless --script script.txt"}) {
      const CommandOutcome o = Run(how, script);
      EXPECT_EQ(o.status, 2) << bad << " (" << how << ")";
      EXPECT_EQ(o.err.rfind("script:5: ", 0), 0u) << bad << " gave '" << o.err << "'";
      // One line, and nothing on standard output.
      EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << bad << " gave '" << o.err << "'";
      EXPECT_EQ(o.out, "") << bad;
      EXPECT_FALSE(fs::exists(dir_ / "before.png")) << bad << ": a line ran";
      EXPECT_FALSE(fs::exists(dir_ / "after.png")) << bad << ": a line ran";
    }
  }
  // Windows and old Mac line ends count their lines all the same.
  for (const char* end : {"\r\n", "\r"}) {
    const std::string script = std::string("shot before.png") + end + end + "move 1" + end;
    const CommandOutcome o = Run("--headless", script);
    EXPECT_EQ(o.err.rfind("script:3: ", 0), 0u) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "before.png"));
  }
}

// Lines of nothing but white space, of any kind, are blank; a byte-order mark
// at the start is no part of the first command; any line end ends a line.
TEST_F(BadCommandLine, ScriptsThatLookOddButAreGoodRun) {
  const struct {
    std::string script;
    const char* picture;  // written by the script, if any
  } cases[] = {
      {"\f\nkey alt+s alt+c\n", nullptr},
      {"key a\n\v\nkey alt+s alt+c\n", nullptr},
      {"\r\r\nkey alt+s alt+c\n", nullptr},
      {" \t\v\f\r\nkey alt+s alt+c\n", nullptr},
      {"\xEF\xBB\xBFkey alt+s alt+c\n", nullptr},
      {"shot a.png\rkey alt+s alt+c\r", "a.png"},
      {"\xEF\xBB\xBFshot  b.png \r\nkey alt+s alt+c\r\n", "b.png"},
  };
  for (const auto& c : cases) {
    for (const char* how : {"--headless", "--headless --script script.txt"}) {
      const CommandOutcome o = Run(how, c.script);
      EXPECT_EQ(o.status, 0) << c.script << " (" << how << ")";
      EXPECT_EQ(o.err, "") << c.script;
      if (c.picture != nullptr) {
        EXPECT_TRUE(fs::exists(dir_ / c.picture)) << c.script;
        fs::remove(dir_ / c.picture);
      }
      // Nothing else is written: no picture named with blanks or the rest of the script.
      std::size_t files = 0;
      for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
      EXPECT_EQ(files, 3u) << c.script;  // script.txt, out.txt, err.txt
    }
  }
}

TEST_F(BadCommandLine, UnknownAndMalformedOptionsAreNamedAndNothingRuns) {
  const struct {
    const char* args;
    const char* named;  // what the first line must mention
  } cases[] = {
      {"--headless --bogus", "--bogus"},
      {"-x --headless", "-x"},
      {"--DISPLAY vga --headless", "--DISPLAY"},
      {"--display=mda --headless", "'mda'"},
      {"--headless --display=", "--display: ''"},
      {"--headless --display MDA", "MDA"},
      {"--headless --display", "--display"},
      {"--headless --scale 17", "17"},
      {"--headless --scale -1", "-1"},
      {"--headless --scale 2x", "2x"},
      {"--headless --scale ''", "--scale"},
      {"--headless --script", "--script"},
      {"--headless --no-mouse=1", "--no-mouse=1"},
      {"--headless extra", "extra"},
      {"--headless ''", "''"},
      {"--headless --script ''", "--script"},
  };
  for (const auto& c : cases) {
    const CommandOutcome o = Run(c.args, "shot ran.png\n");
    EXPECT_EQ(o.status, 2) << c.args;
    const auto first_end = o.err.find('\n');
    ASSERT_NE(first_end, std::string::npos) << c.args;
    const std::string first = o.err.substr(0, first_end);
    EXPECT_EQ(first.rfind("fieldlab: ", 0), 0u) << c.args << ": " << first;
    EXPECT_NE(first.find(c.named), std::string::npos) << c.args << ": " << first;
    EXPECT_EQ(o.err.compare(first_end + 1, 15, "usage: fieldlab"), 0) << c.args << ": " << o.err;
    EXPECT_EQ(o.out, "") << c.args;
    EXPECT_FALSE(fs::exists(dir_ / "ran.png")) << c.args << ": the script ran";
  }
}

TEST_F(BadCommandLine, AScriptThatCannotBeReadIsNamedWithWhyAndNothingRuns) {
  // A folder opens like a file but cannot be read: it is no empty script. A
  // pipe without a writer would hold the program for ever, and a device may
  // never end (/dev/zero), or be read as an empty script (/dev/null): neither
  // is read. Bounded in time, as the pipe was not.
  fs::create_directories(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  std::ofstream(dir_ / "big.txt").close();
  fs::resize_file(dir_ / "big.txt", 16 * 1024 * 1024 + 1);  // sparse: no disk is taken
  std::ofstream(dir_ / "largest.txt")
      << std::string(16 * 1024 * 1024 - 16, '#') << "\nshot ran.png\n";
  const struct {
    const char* script;
    const char* reason;
  } cases[] = {
      {"missing.txt", "No such file or directory"}, {"folder", "Is a directory"},
      {"fifo", "a pipe, not a regular file"},       {"/dev/null", "a device, not a regular file"},
      {"big.txt", "larger than 16777216 bytes"},
  };
  for (const auto& c : cases) {
    const CommandOutcome o = Run(std::string("--headless --script ") + c.script, "", "timeout 10");
    EXPECT_EQ(o.status, 2) << c.script;
    EXPECT_EQ(o.err,
              std::string("fieldlab: cannot read the script ") + c.script + ": " + c.reason + "\n");
    EXPECT_EQ(o.out, "") << c.script;
  }
  // Standard input has the same bound; a script up to it is taken.
  std::ofstream(dir_ / "stdin.txt") << std::string(16 * 1024 * 1024 + 1, '#');
  const CommandOutcome piped = Run("--headless", "", "bash -c 'exec \"$0\" \"$@\" <stdin.txt'");
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(piped.err,
            "fieldlab: cannot read the script from standard input: larger than 16777216 bytes\n");
  EXPECT_FALSE(fs::exists(dir_ / "ran.png"));
  EXPECT_EQ(Run("--headless --script largest.txt").status, 3);
  EXPECT_TRUE(fs::exists(dir_ / "ran.png"));
}

// What the user has before the bad number is typed: the dipole, a free charge
// with Vx 3 and two electron masses, precision 50 and speed 3. Keyboard alone.
constexpr const char* kSetUp =
    "key alt+d alt+e alt+i\n"
    "key alt+d alt+c alt+l\n"
    "key alt+x del del del\ntype 3\nkey enter\n"
    "key alt+m del del del\ntype 2\nkey enter\n"
    "key alt+c\nkey alt+d\n"
    "key alt+o alt+c\n"
    "key alt+p del del del del\ntype 50\nkey enter\n"
    "key alt+v del del\ntype 3\nkey enter\nkey esc\n";

const Real48 kElectronMass = 9.1E-31L;  // as the program stores it
constexpr int kCx = 270, kCy = 240;

struct UserState {
  std::vector<road::ChargeView> charges;
  long double value, mass_in_electrons, vx, vy, precision, speed;
  std::size_t blocks;
};

UserState StateNow() {
  return {road::CopyOfChargeList(),
          FreeCharge.Value,
          static_cast<long double>(FreeCharge.Mass) / kElectronMass,
          FreeCharge.VX,
          FreeCharge.VY,
          PrecisionPercent,
          SpeedFactor,
          platform::LiveBlockCount()};
}

// Runs the set-up, then the keys, and gives the state at the last settling
// (the main screen waiting once more).
UserState RunTyping(const std::string& keys) {
  testing_support::RunSettings settings;
  settings.mouse = false;
  UserState last{};
  settings.on_settled = [&last] { last = StateNow(); };
  const auto result = testing_support::RunScript(std::string(kSetUp) + keys, settings);
  EXPECT_EQ(result.status, 3);
  return last;
}

const std::vector<road::ChargeView> kDipole = {{15, kCx - 100, kCy}, {-15, kCx + 100, kCy}};

TEST(BadNumbers, TheSetUpHoldsWhatTheUserHas) {
  const UserState s = RunTyping("");
  EXPECT_EQ(s.charges, kDipole);
  EXPECT_EQ(s.value, 15);
  EXPECT_EQ(s.mass_in_electrons, 2);
  EXPECT_EQ(s.vx, 3);
  EXPECT_EQ(s.vy, 0);
  EXPECT_EQ(s.precision, 50);
  EXPECT_EQ(s.speed, 3);
  EXPECT_EQ(s.blocks, 2u);  // the sprite and the picture under the crosshair
}

// 300 nines in overwrite mode: the text keeps 255 of them, a number far beyond
// the range of the real type.
std::string Nines() {
  return "key ins\ntype " + std::string(300, '9') + "\n";
}

TEST(BadNumbers, InTheFixedChargeBoxTheCaseOfItsPartAndTheOtherChargesStay) {
  // The box starts from the first charge, 15; three Del keys empty it.
  const struct {
    std::string typed;
    long double placed;
  } cases[] = {
      {"type 1e999\n", 0},     // beyond the real type: 0
      {"type -1e40\n", 0},     // beyond the real type: 0
      {"type 9999999\n", 15},  // insert mode keeps 999999, clamped
      {"type 1e38\n", 15},     // within the real type, beyond the whole number: clamped
      {"type 1.2.3\n", 0},     // not a number: 0
      {"type xyz\n", 15},      // no key taken: the empty text leaves the value
      {Nines(), 0},            // too long to be a real
  };
  for (const auto& c : cases) {
    const UserState s = RunTyping("key alt+d alt+c alt+f\nkey alt+c del del del\n" + c.typed +
                                  "key enter\nkey alt+p\nkey enter\nkey alt+d\n");
    // The new charge at the crosshair's start, linked in by magnitude: ahead
    // of both, a 0 being smaller and a 15 going before charges as large.
    std::vector<road::ChargeView> expected = kDipole;
    expected.insert(expected.begin(), road::ChargeView{c.placed, kCx, kCy});
    EXPECT_EQ(s.charges, expected) << c.typed;
    EXPECT_EQ(s.value, 15) << c.typed;
    EXPECT_EQ(s.mass_in_electrons, 2) << c.typed;
    EXPECT_EQ(s.vx, 3) << c.typed;
    EXPECT_EQ(s.precision, 50) << c.typed;
    EXPECT_EQ(s.speed, 3) << c.typed;
    EXPECT_EQ(s.blocks, 2u) << c.typed;
  }
}

TEST(BadNumbers, InTheFreeChargeBoxesOnlyTheEditedFieldChangesAndGivingUpKeepsAll) {
  const struct {
    std::string keys;  // the box's Alt key and what is typed; then Enter and Confirmar
    long double value, mass_in_electrons, vx, vy;
  } cases[] = {
      {"key alt+a del del\ntype 1e999\n", 1, 2, 3, 0},  // 0, and a charge of 0 becomes 1
      {"key alt+a del del\ntype 1e38\n", 15, 2, 3, 0},
      {"key alt+a del del\ntype xyz\n", 15, 2, 3, 0},
      {"key alt+a del del\n" + Nines(), 1, 2, 3, 0},
      {"key alt+x del\ntype -1e40\n", 15, 2, 0, 0},
      {"key alt+x del\ntype 9999999\n", 15, 2, 20, 0},
      {"key alt+y del\ntype 1e999\n", 15, 2, 3, 0},
      {"key alt+y del\ntype 9999999\n", 15, 2, 3, -20},  // a Vy of 20 points up the screen
      {"key alt+y del\ntype --1\n", 15, 2, 3, 0},
      {"key alt+m del\ntype 1e39\n", 15, 1, 3, 0},  // 0 electron masses, clamped to 1
      {"key alt+m del\ntype 9999999\n", 15, 300, 3, 0},
      {"key alt+m del\ntype e5\n", 15, 1, 3, 0},
  };
  for (const auto& c : cases) {
    const UserState s =
        RunTyping("key alt+d alt+c alt+l\n" + c.keys + "key enter\nkey alt+c\nkey alt+d\n");
    EXPECT_EQ(s.value, Real48(c.value)) << c.keys;
    EXPECT_NEAR(static_cast<double>(s.mass_in_electrons), static_cast<double>(c.mass_in_electrons),
                1e-9)
        << c.keys;
    EXPECT_EQ(s.vx, c.vx) << c.keys;
    EXPECT_EQ(s.vy, c.vy) << c.keys;
    EXPECT_EQ(s.charges, kDipole) << c.keys;
    EXPECT_EQ(s.precision, 50) << c.keys;
    EXPECT_EQ(s.speed, 3) << c.keys;
    EXPECT_EQ(s.blocks, 2u) << c.keys;
  }
  // Bad numbers in every box, then "Desistir": the free charge is as it was.
  const UserState s = RunTyping(
      "key alt+d alt+c alt+l\n"
      "key alt+a del del\ntype 1e999\nkey enter\nkey alt+x del\ntype -1e40\nkey enter\n"
      "key alt+y del\ntype 9999999\nkey enter\nkey alt+m del\n" +
      Nines() + "key enter\nkey alt+d\nkey alt+d\n");
  EXPECT_EQ(s.value, 15);
  EXPECT_EQ(s.mass_in_electrons, 2);
  EXPECT_EQ(s.vx, 3);
  EXPECT_EQ(s.vy, 0);
  EXPECT_EQ(s.charges, kDipole);
}

TEST(BadNumbers, InTheConfigurationBoxesEachSettingIsClampedAndTheOtherStays) {
  const struct {
    std::string keys;  // the box's Alt key and what is typed; then Enter and Esc
    long double precision, speed;
  } cases[] = {
      {"key alt+p del del\ntype 1e999\n", 20, 3},  // 0, clamped to 20
      {"key alt+p del del\ntype -1e40\n", 20, 3}, {"key alt+p del del\ntype 9999999\n", 100, 3},
      {"key alt+p del del\ntype 1e38\n", 100, 3}, {"key alt+p del del\ntype xyz\n", 50, 3},
      {"key alt+p del del\n" + Nines(), 20, 3},   {"key alt+v del\ntype 1e999\n", 50, 1},
      {"key alt+v del\ntype 9999999\n", 50, 5},   {"key alt+v del\ntype 1.2.3\n", 50, 1},
      {"key alt+v del\ntype xyz\n", 50, 3},
  };
  for (const auto& c : cases) {
    const UserState s = RunTyping("key alt+o alt+c\n" + c.keys + "key enter\nkey esc\n");
    EXPECT_EQ(s.precision, c.precision) << c.keys;
    EXPECT_EQ(s.speed, c.speed) << c.keys;
    EXPECT_EQ(s.charges, kDipole) << c.keys;
    EXPECT_EQ(s.value, 15) << c.keys;
    EXPECT_EQ(s.mass_in_electrons, 2) << c.keys;
    EXPECT_EQ(s.vx, 3) << c.keys;
    EXPECT_EQ(s.blocks, 2u) << c.keys;
  }
}

}  // namespace
