// SPDX-License-Identifier: MIT
// Short random sessions on every display, with and without a mouse, and the
// session's checks shown to catch what they look for. The long session is
// tools/random_session.cpp.
#include "shell/random_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "field/charges.h"
#include "field/launch.h"
#include "machine/console.h"
#include "machine/heap.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"

namespace {

using random_session::Report;
using random_session::Settings;

std::string Faults(const Report& r) {
  std::string text;
  for (const std::string& f : r.faults) text += "  " + f + "\n";
  if (!r.recent.empty()) text += "  the last events before it:\n";
  for (const std::string& line : r.recent) text += "    " + line + "\n";
  return text;
}

struct Config {
  const char* display;
  bool mouse;
  std::uint64_t seed;
};

class RandomSession : public ::testing::TestWithParam<Config> {};

constexpr long kShortSessionEvents = 700;

TEST_P(RandomSession, KeepsTakingInputAndLosesNothing) {
  Settings s;
  s.display = GetParam().display;
  s.mouse = GetParam().mouse;
  s.seed = GetParam().seed;
  s.events = kShortSessionEvents;
  const Report r = random_session::Run(s);
  EXPECT_TRUE(r.faults.empty()) << "seed " << s.seed << ":\n" << Faults(r);
  EXPECT_GE(r.events, kShortSessionEvents);
  // The session went where it matters: the main screen was caught waiting
  // often, charges were placed or loaded, and drawings ran and were stopped.
  EXPECT_GE(r.main_waits, 10);
  EXPECT_GE(r.longest_list, 2u);
  EXPECT_GE(r.stop_checks, 1000);
  EXPECT_GE(r.events_while_drawing, 1);
}

INSTANTIATE_TEST_SUITE_P(, RandomSession,
                         ::testing::Values(Config{"vga", true, 101}, Config{"vga", false, 102},
                                           Config{"ega", true, 103}, Config{"ega", false, 104},
                                           Config{"cga", true, 105}, Config{"cga", false, 106},
                                           Config{"herc", true, 107}, Config{"herc", false, 108}),
                         [](const auto& test) {
                           return std::string(test.param.display) +
                                  (test.param.mouse ? "Mouse" : "Keyboard");
                         });

// A script that runs out stops the program inside whatever screen is up: short
// sessions end inside each dialog, slider, entry field and point picking, and
// what the screen held must not be lost (the session counts the saved images;
// the sanitizer build finds a lost charge or help line).
struct Ending {
  const char* name;
  const char* alt_keys;  // from the main screen
};

constexpr Ending kEndings[] = {
    {"ChargesMenu", "dc"},
    {"Examples", "de"},
    {"FixedCharge", "dcf"},
    {"FixedChargeBox", "dcfc"},
    {"FixedChargeSlider", "dcfu"},
    {"FixedChargePlacing", "dcfp"},
    {"FreeCharge", "dcl"},
    {"FreeChargeBox", "dcla"},
    {"FreeChargeSlider", "dcl1"},
    {"MassSlider", "dclu"},
    {"Deletion", "deidca"},
    {"DeletionPicking", "deidcaa"},
    {"Configuration", "oc"},
    {"ConfigurationBox", "ocp"},
    {"PrecisionSlider", "occ"},
    {"SpeedSlider", "ocu"},
    {"HelpMenu", "oa"},
    {"HelpPages", "oau"},
    {"DrawingMenu", "og"},
    {"DrawingPointPicking", "deiogdo"},
};

class EndedInside : public ::testing::TestWithParam<std::tuple<Ending, bool>> {};

constexpr long kEventsBeforeTheEnd = 150;
constexpr const char* kDisplays[] = {"vga", "ega", "cga", "herc"};

TEST_P(EndedInside, LosesNothing) {
  const auto& [ending, mouse] = GetParam();
  // Each ending on another display, after another stream of events.
  std::size_t index = 0;
  while (std::string_view(kEndings[index].name) != ending.name) ++index;
  Settings s;
  s.display = kDisplays[index % std::size(kDisplays)];
  s.mouse = mouse;
  s.seed = 200 + index;
  s.events = kEventsBeforeTheEnd;
  s.end_inside = ending.alt_keys;
  const Report r = random_session::Run(s);
  EXPECT_TRUE(r.faults.empty()) << "seed " << s.seed << ":\n" << Faults(r);
  EXPECT_EQ(r.ended_inside, 1);
}

INSTANTIATE_TEST_SUITE_P(, EndedInside,
                         ::testing::Combine(::testing::ValuesIn(kEndings), ::testing::Bool()),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) +
                                  (std::get<1>(test.param) ? "Mouse" : "Keyboard");
                         });

TEST(RandomSessionChecks, TheSameSeedGivesTheSameSession) {
  Settings s;
  s.seed = 7;
  s.events = 300;
  const Report a = random_session::Run(s);
  const Report b = random_session::Run(s);
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.settlings, b.settlings);
  EXPECT_EQ(a.stop_checks, b.stop_checks);
  EXPECT_EQ(a.program_time_us, b.program_time_us);
  s.seed = 8;
  EXPECT_NE(random_session::Run(s).program_time_us, a.program_time_us);
}

// Faults planted while the program waits must be reported.
TEST(RandomSessionChecks, ALeakedImageAndABrokenListAreFound) {
  struct Case {
    const char* name;
    std::function<bool()> plant;  // true once planted
    const char* reported;
  } cases[] = {
      {"leak", [] { return GetMem(64) != nullptr; }, "saved images alive"},
      {"order",
       [] {
         for (Charge* c = ChargeList; c != nullptr && c->Next != nullptr; c = c->Next) {
           if (std::fabs(static_cast<long double>(c->Value)) <
               std::fabs(static_cast<long double>(c->Next->Value))) {
             std::swap(c->Value, c->Next->Value);
             return true;
           }
         }
         return false;
       },
       "out of order"},
      {"cycle",
       [] {
         if (ChargeList == nullptr) return false;
         Charge* last = ChargeList;
         while (last->Next != nullptr) last = last->Next;
         last->Next = ChargeList;
         return true;
       },
       "a cycle"},
      {"setting",
       [] {
         SpeedFactor = 7.0L;
         return true;
       },
       "SpeedFactor"},
  };
  for (const auto& c : cases) {
    for (bool mouse : {true, false}) {
      Settings s;
      s.mouse = mouse;
      s.seed = 11;
      s.events = 2000;
      bool planted = false;
      s.on_settled = [&](long events) {
        if (!planted && events >= 100) planted = c.plant();
      };
      const Report r = random_session::Run(s);
      ASSERT_TRUE(planted) << c.name;
      ASSERT_FALSE(r.faults.empty()) << c.name << (mouse ? " with a mouse" : "");
      EXPECT_NE(r.faults.front().find(c.reported), std::string::npos)
          << c.name << ": " << r.faults.front();
      EXPECT_LT(r.events, 2000) << c.name << ": the session ends at the fault";
      EXPECT_FALSE(r.recent.empty());
    }
  }
}

// Stand-ins for the program: a main screen with the images it keeps, taking
// keys (and clicks) for a while, then a screen that takes nothing, a drawing
// that never stops, or a screen that takes everything and never closes.
enum class Stuck { kIgnoresInput, kDrawsOn, kNeverCloses };
constexpr int kTakenBeforeStuck = 30;
Stuck g_stuck = Stuck::kIgnoresInput;

// The display, the globals the checks look at, and the images the main screen keeps.
void StartStandIn() {
  OpenDisplay();
  SetStartingValues();
  ResetReadouts();
  InitMouse();
  FreeChargeSprite = GetMem(16);
  CrosshairBackground = MousePresent ? nullptr : GetMem(16);
}

void TakesInputThenGetsStuck() {
  StartStandIn();
  for (int keys = 0; keys < kTakenBeforeStuck || g_stuck == Stuck::kNeverCloses;) {
    PollMouse();
    if (KeyPressed()) {
      ReadKey();
      ++keys;
    }
  }
  for (;;) {
    if (g_stuck == Stuck::kDrawsOn) {
      platform::KeyPressedWhileWorking();
    } else {
      KeyPressed();
    }
  }
}

// A stand-in whose screen takes a picture of its own, as a slider does, and
// loses it when the run is stopped there.
void LosesAPictureWhenStopped() {
  StartStandIn();
  for (int keys = 0;;) {
    PollMouse();
    if (KeyPressed()) {
      ReadKey();
      if (++keys == kTakenBeforeStuck) GetMem(16);  // held by no global
    }
  }
}

// Runs a stand-in with and without a mouse: the session finds one fault, the one named.
void ExpectTheFault(platform::ProgramMain stand_in, long events, const char* reported) {
  for (bool mouse : {true, false}) {
    Settings s;
    s.mouse = mouse;
    s.events = events;
    s.program = stand_in;
    const Report r = random_session::Run(s);
    ASSERT_EQ(r.faults.size(), 1u) << Faults(r);
    EXPECT_NE(r.faults[0].find(reported), std::string::npos) << r.faults[0];
    // Not while the stand-in still took its keys (several to an event).
    EXPECT_GE(r.events, 5);
  }
}

TEST(RandomSessionChecks, APictureLostWhenTheRunIsStoppedIsFound) {
  ExpectTheFault(&LosesAPictureWhenStopped, 200, "saved images alive after the run was stopped");
}

TEST(RandomSessionChecks, AScreenThatCannotBeLeftIsFound) {
  const struct {
    Stuck stuck;
    const char* reported;
  } cases[] = {
      {Stuck::kIgnoresInput, "no input taken for 10000 ms of program time"},
      {Stuck::kDrawsOn, "no input taken for 10000 ms of program time (a drawing ran on)"},
      {Stuck::kNeverCloses, "the main screen has not been seen waiting for 3001 events"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reported);
    g_stuck = c.stuck;
    ExpectTheFault(&TakesInputThenGetsStuck, 5000, c.reported);
  }
}

}  // namespace
