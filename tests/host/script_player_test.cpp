// SPDX-License-Identifier: MIT
#include "host/script_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/instrument_link.h"
#include "machine/console.h"
#include "machine/graph.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace {

using platform::ScriptPlayer;
using Clock = ScriptPlayer::Clock;
using Look = ScriptPlayer::Look;
using std::chrono::milliseconds;

constexpr milliseconds kPace(400);
constexpr milliseconds kTick(1);  // the program looks in this often

struct Taken {
  Clock::time_point at;
  char key;
};

struct Pointer {
  Clock::time_point at;
  int x, y;
  bool left;
};

// A program on a clock of the test's own: it looks in every millisecond, takes
// each key at once and reads the buttons, as the main screen does while it
// waits; busy_until, it draws (working polls that write the screen).
class Player : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHost(nullptr);
    platform::ResetMachine(platform::VgaCard(), true);
    int driver = kDriverDetect, mode = 0;
    InitGraph(driver, mode, "");  // the pointer's range is the screen's
    platform::ResetMouseDriver();
    platform::ClearKeyboard();
  }
  void TearDown() override { platform::ClearKeyboard(); }

  std::unique_ptr<ScriptPlayer> Load(const std::string& text, ScriptPlayer::Pace pace = kPace) {
    std::istringstream in(text);
    std::string error;
    EXPECT_TRUE(script_.Load(in, error)) << error;
    ScriptPlayer::Hooks hooks;
    hooks.caption = [this](const std::string& caption) { captions.push_back(caption); };
    hooks.ended = [this](bool by_user) { ended.push_back(by_user); };
    hooks.file_line = [this](const platform::ScriptLine& line) {
      files.push_back({now, line.number});
    };
    return std::make_unique<ScriptPlayer>(script_, pace, hooks);
  }

  void Run(ScriptPlayer& player, Clock::duration span) {
    for (const auto end = now + span; now < end; now += kTick) {
      const bool busy = now < busy_until;
      auto& screen = platform::TheMachine().screen;
      if (busy || redraw != Redraw::kNone) ++screen.writes;
      if (!busy && redraw == Redraw::kChanging) ++screen.pixels[1000];
      player.Step(now, busy ? Look::kWorkingPoll : Look::kIdlePoll);
      while (!platform::KeyboardEmpty()) {
        taken.push_back({now, ReadKey()});
        if (drawing_after_key > Clock::duration::zero()) busy_until = now + drawing_after_key;
      }
      Registers r;
      r.AX = 3;
      MouseInterrupt(r);
      const Pointer p{now, r.CX, r.DX, (r.BX & 1) != 0};
      if (pointer.empty() || pointer.back().x != p.x || pointer.back().y != p.y ||
          pointer.back().left != p.left) {
        pointer.push_back(p);
      }
    }
  }

  static double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }

  Clock::time_point start = Clock::time_point{} + std::chrono::seconds(50);
  Clock::time_point now = start;
  Clock::time_point busy_until{};
  // Each key taken starts a drawing this long.
  Clock::duration drawing_after_key{};
  // While idle, the program draws at each look: the same picture again (as a
  // readout refreshed), or a changing one.
  enum class Redraw { kNone, kSame, kChanging } redraw = Redraw::kNone;
  struct FileLine {
    Clock::time_point at;
    int number;
  };
  std::vector<FileLine> files;
  std::vector<Taken> taken;
  std::vector<Pointer> pointer;
  std::vector<std::string> captions;
  std::vector<bool> ended;

 private:
  platform::Script script_;
};

// Each key comes a pace after the one before (the first a pace after the
// start), once the program has taken it; not much later either.
TEST_F(Player, KeysComeAtThePace) {
  auto player = Load("key a b\ntype cd\n");
  Run(*player, std::chrono::seconds(3));
  ASSERT_EQ(taken.size(), 4u);
  Clock::time_point before = start;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i].key, "abcd"[i]);
    const double gap = Ms(taken[i].at - before);
    EXPECT_GE(gap, Ms(kPace)) << i;
    EXPECT_LE(gap, Ms(kPace) + 40) << i;
    before = taken[i].at;
  }
  EXPECT_EQ(ended, std::vector<bool>{false});
  EXPECT_FALSE(player->Playing());
}

TEST_F(Player, APaceOfZeroGivesEachKeyOnceTheProgramIsReady) {
  auto player = Load("key a b\nkey c\n", milliseconds(0));
  Run(*player, milliseconds(200));
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_LE(Ms(taken[1].at - taken[0].at), 2);
  EXPECT_LE(Ms(taken[2].at - start), 60);  // the line after waits for the program to settle
}

// A wait takes its real time, and the input after it comes when it ends, not a
// pace later: a wait sets the moment of what follows.
TEST_F(Player, AWaitTakesItsRealTimeAndSetsTheNextInputsMoment) {
  const struct { unsigned wait_ms; } cases[] = {{0}, {100}, {1000}, {2500}};
  for (const auto& c : cases) {
    SetUp();
    taken.clear();
    auto player = Load("key a\nwait " + std::to_string(c.wait_ms) + "\nkey b\n");
    Run(*player, milliseconds(c.wait_ms + 1000));
    ASSERT_EQ(taken.size(), 2u) << c.wait_ms;
    const double gap = Ms(taken[1].at - taken[0].at);
    EXPECT_GE(gap, c.wait_ms) << c.wait_ms;
    EXPECT_LE(gap, c.wait_ms + 3) << c.wait_ms;
  }
}

// A line runs once the program has settled: never while it draws.
TEST_F(Player, ALineWaitsForTheDrawingTheKeysBeforeItStarted) {
  auto player = Load("key a\nkey b\n");
  Run(*player, kPace + milliseconds(5));
  ASSERT_EQ(taken.size(), 1u);
  busy_until = now + std::chrono::seconds(2);
  Run(*player, std::chrono::seconds(3));
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_GE(taken[1].at, busy_until + ScriptPlayer::kQuietSpanToSettle);
  EXPECT_LE(Ms(taken[1].at - busy_until), 40);
}

// The pointer glides over the pace from where it was to the click's place, in
// many steps, and the button goes down only there.
TEST_F(Player, APointerGlidesToAClickBeforeTheButtonGoesDown) {
  platform::HostMovePointer(320, 240);
  auto player = Load("click 100 40\nmove 120 40\n");
  Run(*player, std::chrono::seconds(2));
  std::vector<Pointer> glide;
  for (const Pointer& p : pointer) {
    if (p.at > start) glide.push_back(p);
  }
  ASSERT_GE(glide.size(), 10u);
  const auto down =
      std::find_if(glide.begin(), glide.end(), [](const Pointer& p) { return p.left; });
  ASSERT_NE(down, glide.end());
  EXPECT_EQ(down->x, 100);
  EXPECT_EQ(down->y, 40);
  // On the way there, the steps go straight at it, none of them down.
  for (auto p = glide.begin(); p != down; ++p) {
    EXPECT_FALSE(p->left);
    EXPECT_LE(p->x, 320);
    EXPECT_GE(p->x, 100);
    if (p != glide.begin()) {
      EXPECT_LE(p->x, (p - 1)->x);
    }
  }
  EXPECT_GE(down - glide.begin(), 10);
  EXPECT_GE(Ms(down->at - glide.front().at), Ms(kPace) * 0.8);
  // The button came up once read; the move after it glides too, a pace later.
  EXPECT_FALSE(glide.back().left);
  EXPECT_EQ(glide.back().x, 120);
  EXPECT_GE(Ms(glide.back().at - down->at), 2 * Ms(kPace) * 0.9);
}

// The instruments' lines go to their runner without pacing; a view writes a
// file, so a host that takes the file lines (the page) takes it too.
std::vector<int> instrument_lines;
TEST_F(Player, InstrumentLinesGoToTheirRunnerAndAViewWithTheFileLines) {
  instrument_lines.clear();
  platform::SetInstrumentLineRunner([](const platform::ScriptLine& line) {
    instrument_lines.push_back(line.number);
    return platform::InstrumentLineResult{};
  });
  std::istringstream in("show vectors\nmeasure 1 2\nview v.png 1280\nprobe 3 4\nkey a\n");
  platform::Script script;
  std::string error;
  ASSERT_TRUE(script.Load(in, error)) << error;
  std::vector<int> file_lines;
  ScriptPlayer::Hooks hooks;
  hooks.file_line = [&](const platform::ScriptLine& line) { file_lines.push_back(line.number); };
  ScriptPlayer player(script, kPace, hooks);
  Run(player, std::chrono::seconds(2));
  platform::SetInstrumentLineRunner(nullptr);
  EXPECT_EQ(instrument_lines, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(file_lines, std::vector<int>{3});
  ASSERT_EQ(taken.size(), 1u);
  // Without a host of its own for them, a view is the runner's as well.
  instrument_lines.clear();
  platform::SetInstrumentLineRunner([](const platform::ScriptLine& line) {
    instrument_lines.push_back(line.number);
    return platform::InstrumentLineResult{};
  });
  std::istringstream again("view v.png 1280\n");
  ASSERT_TRUE(script.Load(again, error)) << error;
  ScriptPlayer plain(script, kPace, {});
  Run(plain, std::chrono::seconds(1));
  platform::SetInstrumentLineRunner(nullptr);
  EXPECT_EQ(instrument_lines, std::vector<int>{1});
}

// Played to a class, a measure's reading shows where the captions do, until
// the next say; unpaced (headless) it is only printed, by its runner.
TEST_F(Player, APlayedMeasureShowsItsReadingAsTheCaption) {
  platform::SetInstrumentLineRunner([](const platform::ScriptLine& line) {
    return platform::InstrumentLineResult{
        .measured = "measure " + std::to_string(line.x) + " " + std::to_string(line.y),
        .failure = std::nullopt};
  });
  for (const ScriptPlayer::Pace pace : {ScriptPlayer::Pace(kPace), ScriptPlayer::Pace()}) {
    captions.clear();
    auto player = Load("say Olá\nmeasure 10 20\nkey a\nmeasure 30 40\nsay fim\n", pace);
    Run(*player, std::chrono::seconds(3));
    EXPECT_EQ(ended, std::vector<bool>{false});
    ended.clear();
    if (pace) {
      EXPECT_EQ(captions,
                (std::vector<std::string>{"Olá", "measure 10 20", "measure 30 40", "fim"}));
    } else {
      EXPECT_EQ(captions, (std::vector<std::string>{"Olá", "fim"}));
    }
  }
  platform::SetInstrumentLineRunner(nullptr);
}

// A view that could not be written ends the run as a shot does, where no host
// takes the file lines; a host that takes them decides (the window goes on).
TEST_F(Player, AViewNotWrittenEndsARunWithoutAHostForTheFileLines) {
  platform::SetInstrumentLineRunner([](const platform::ScriptLine& line) {
    platform::InstrumentLineResult result;
    if (line.kind == platform::ScriptLine::Kind::kView)
      result.failure = "cannot write " + line.file;
    return result;
  });
  std::istringstream in("view lost.png 1280\nkey a\n");
  platform::Script script;
  std::string error;
  ASSERT_TRUE(script.Load(in, error)) << error;
  ScriptPlayer plain(script, std::nullopt, {});
  int status = -1;
  try {
    Run(plain, std::chrono::seconds(1));
  } catch (const platform::ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, platform::kFileNotWritten);
  EXPECT_TRUE(taken.empty());
  platform::SetInstrumentLineRunner(nullptr);
}

TEST_F(Player, SayLinesSetTheCaptionInTurnWithoutPacing) {
  auto player = Load("say Olá, turma\nsay  \nkey a\nsay  O dipolo \nsay\n");
  Run(*player, std::chrono::seconds(2));
  EXPECT_EQ(captions, (std::vector<std::string>{"Olá, turma", "", "O dipolo", ""}));
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(ended, std::vector<bool>{false});
}

// The user's key or click stops the script at once: nothing more of it runs,
// the keys it gave and the program has not taken go, its caption goes, and
// it says where it stopped.
TEST_F(Player, TheUserStopsTheScriptAtOnceAndTheProgramIsTheirs) {
  auto player = Load("say Um\nkey a\nwait 5000\nkey b\nsay Dois\n");
  Run(*player, std::chrono::seconds(1));
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(player->LineNumber(), 3);
  platform::PushKey('z');  // given by the script, not yet taken
  testing::internal::CaptureStderr();
  player->StopByUser();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "fieldlab: script stopped by the user at line 3\n");
  EXPECT_FALSE(player->Playing());
  EXPECT_TRUE(platform::KeyboardEmpty());
  EXPECT_EQ(captions, (std::vector<std::string>{"Um", ""}));
  EXPECT_EQ(ended, std::vector<bool>{true});
  Run(*player, std::chrono::seconds(10));
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_EQ(captions.size(), 2u);
  player->StopByUser();  // once stopped, it stays quiet
  EXPECT_EQ(ended.size(), 1u);
}

// Between lines, the line it stops at is the one that would have run next; a
// button a press line holds down comes up.
TEST_F(Player, StoppedBetweenLinesItNamesTheNextAndLetsTheButtonUp) {
  auto player = Load("press\nkey a\n");
  Run(*player, kPace + milliseconds(10));
  EXPECT_TRUE(platform::TheMouse().left);
  testing::internal::CaptureStderr();
  player->StopByUser();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "fieldlab: script stopped by the user at line 2\n");
  EXPECT_FALSE(platform::TheMouse().left);
}

TEST_F(Player, AtTheEndTheProgramGoesOnWithTheLastCaption) {
  auto player = Load("say Fim\n");
  Run(*player, milliseconds(100));
  EXPECT_FALSE(player->Playing());
  EXPECT_EQ(captions, std::vector<std::string>{"Fim"});
  EXPECT_EQ(ended, std::vector<bool>{false});
}

// Headless (unpaced) and played without a pace, each kind of line waits the
// same way: after a key whose drawing runs 100 ms, it runs once the program has
// settled (a wait at once), and what it does, and the key line after it, come at
// the same moments. (A line of several keys differs by pacing only: played, each
// key waits for the one before to be taken.)
TEST_F(Player, EveryLineKindWaitsTheSameWayUnpacedAndPlayedWithoutPace) {
  const char* lines[] = {"key x",   "type x",     "move 10 20", "click 10 20", "press",   "release",
                         "wait 50", "shot a.png", "save a.txt", "open a.txt",  "say Olá", "say"};
  struct Seen {
    std::vector<std::pair<double, char>> keys;
    std::vector<std::pair<double, std::string>> pointer;
    std::vector<std::pair<double, int>> files;
    std::vector<std::string> captions;
  };
  for (const char* line : lines) {
    Seen seen[2];
    for (int played = 0; played < 2; ++played) {
      SetUp();
      now = start;
      busy_until = {};
      taken.clear();
      pointer.clear();
      files.clear();
      captions.clear();
      drawing_after_key = milliseconds(100);
      auto player =
          Load(std::string("key a\n") + line + "\nkey z\n",
               played ? ScriptPlayer::Pace(milliseconds(0)) : ScriptPlayer::Pace(std::nullopt));
      Run(*player, std::chrono::seconds(1));
      EXPECT_FALSE(player->Playing()) << line;
      Seen& s = seen[played];
      for (const Taken& t : taken) s.keys.emplace_back(Ms(t.at - start), t.key);
      for (const Pointer& p : pointer) {
        s.pointer.emplace_back(Ms(p.at - start), std::to_string(p.x) + "," + std::to_string(p.y) +
                                                     (p.left ? " down" : " up"));
      }
      for (const FileLine& f : files) s.files.emplace_back(Ms(f.at - start), f.number);
      s.captions = captions;
    }
    EXPECT_EQ(seen[0].keys, seen[1].keys) << line;
    EXPECT_EQ(seen[0].pointer, seen[1].pointer) << line;
    EXPECT_EQ(seen[0].files, seen[1].files) << line;
    EXPECT_EQ(seen[0].captions, seen[1].captions) << line;
    // A wait begins while the first key's drawing runs; any other line once it
    // has ended and the program has settled.
    ASSERT_GE(seen[0].keys.size(), 2u) << line;
    const double gap = seen[0].keys.back().first - seen[0].keys.front().first;
    const double settle = Ms(ScriptPlayer::kQuietSpanToSettle);
    if (std::string(line).starts_with("wait")) {
      EXPECT_GE(gap, 50) << line;
      EXPECT_LE(gap, 51) << line;
    } else {
      EXPECT_GE(gap, 100 + settle) << line;
    }
  }
}

// A program that draws the same picture again at each look (the potential
// readout of a picking that waits for its click) has settled; one whose picture
// changes has not.
TEST_F(Player, APictureDrawnAgainUnchangedHasSettled) {
  redraw = Redraw::kSame;
  auto player = Load("key a\nkey b\n", std::nullopt);
  Run(*player, milliseconds(60));
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_LE(Ms(taken[1].at - taken[0].at), 30);

  SetUp();
  taken.clear();
  redraw = Redraw::kChanging;
  auto changing = Load("key a\nkey b\n", std::nullopt);
  Run(*changing, std::chrono::seconds(2));
  EXPECT_EQ(taken.size(), 0u);
}

}  // namespace

namespace {

using Steering = ScriptPlayer::Steering;

// A pause line holds the lesson, its text the caption, until Space or PgDn;
// unpaced it passes at once.
TEST_F(Player, APauseLineHoldsUntilSpaceOrPgDnAndPassesUnpaced) {
  for (const Steering go : {Steering::kPauseOrGo, Steering::kNext}) {
    SetUp();
    taken.clear();
    captions.clear();
    auto player = Load("pause Prevejam\nkey a\n", milliseconds(0));
    Run(*player, std::chrono::seconds(5));
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(captions, std::vector<std::string>{"Prevejam"});
    player->Steer(go, now);
    Run(*player, milliseconds(100));
    ASSERT_EQ(taken.size(), 1u);
  }
  SetUp();
  taken.clear();
  captions.clear();
  auto headless = Load("pause\npause Prevejam\nkey a\n", std::nullopt);
  Run(*headless, milliseconds(100));
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_EQ(captions, std::vector<std::string>{"Prevejam"});
}

// Space pauses: the caption says so, a wait under way does not run out, and
// after Space again it takes what was left of it.
TEST_F(Player, SpacePausesAndResumesAndAWaitKeepsWhatWasLeft) {
  auto player = Load("say Dois\nwait 1000\nkey a\n");
  Run(*player, milliseconds(300));
  player->Steer(Steering::kPauseOrGo, now);
  EXPECT_EQ(captions.back(), "Em pausa \xE2\x80\x94 Dois");
  Run(*player, std::chrono::seconds(3));
  EXPECT_TRUE(taken.empty());
  const auto resumed = now;
  player->Steer(Steering::kPauseOrGo, now);
  EXPECT_EQ(captions.back(), "Dois");
  Run(*player, std::chrono::seconds(2));
  ASSERT_EQ(taken.size(), 1u);
  const double left = Ms(taken[0].at - resumed);
  EXPECT_GE(left, 700);
  EXPECT_LE(left, 760);
}

// PgDn: the rest of the step at once, its waits left out, up to the next say.
TEST_F(Player, PgDnRunsTheRestOfTheStepAtOnce) {
  auto player = Load("say Um\nwait 5000\nkey a\nwait 5000\nsay Dois\nwait 5000\nkey b\n");
  Run(*player, milliseconds(100));
  player->Steer(Steering::kNext, now);
  Run(*player, milliseconds(200));
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].key, 'a');
  EXPECT_EQ(captions.back(), "Dois");
  EXPECT_EQ(player->StepsRun(), 2);
  Run(*player, milliseconds(4000));
  EXPECT_EQ(taken.size(), 1u);  // the next step plays at its own pace again
}

// PgUp and Home ask for the lesson again from its start, up to the step
// before this one or from the first; a player made for a step runs the lines
// before it at once and hidden, then plays on.
TEST_F(Player, GoingBackPlaysAgainUpToTheStepHiddenThenOn) {
  std::vector<int> asked;
  auto player = Load("say Um\nwait 100\nsay Dois\nwait 100\nsay Tres\nwait 5000\n");
  Run(*player, milliseconds(500));
  ASSERT_EQ(player->StepsRun(), 3);
  ScriptPlayer::Hooks hooks;
  std::istringstream in("say Um\nkey a\nwait 3000\nsay Dois\nkey b\nwait 3000\nsay Tres\n");
  platform::Script script;
  std::string error;
  ASSERT_TRUE(script.Load(in, error));
  hooks.caption = [this](const std::string& c) { captions.push_back(c); };
  hooks.restart = [&asked](int step) { asked.push_back(step); };
  ScriptPlayer again(script, kPace, hooks, 2);
  again.Steer(Steering::kPrevious, now);  // not started: nothing
  EXPECT_TRUE(again.Hidden());
  captions.clear();
  Run(again, milliseconds(200));
  EXPECT_FALSE(again.Hidden());
  ASSERT_EQ(taken.size(), 1u);  // the first step's key, without its pace or wait
  EXPECT_EQ(captions, (std::vector<std::string>{"Um", "Dois"}));
  again.Steer(Steering::kPrevious, now);
  again.Steer(Steering::kStart, now);
  EXPECT_EQ(asked, (std::vector<int>{1, 0}));
}

}  // namespace
