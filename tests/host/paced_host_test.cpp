// SPDX-License-Identifier: MIT
#include "host/paced_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "host/script.h"
#include "host/script_player.h"
#include "machine/console.h"
#include "machine/graph.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace {

using platform::MouseButton;
using platform::PacedHost;
using Clock = PacedHost::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// The web page's timings: the only ones that yield while the program works and
// rest longer after a quiet spell.
constexpr platform::PacedTimings kTimings{
    .pump_interval = milliseconds(1),
    .yield_interval = milliseconds(16),
    .rest = milliseconds(20),
    .long_rest = milliseconds(100),
    .rests_before_long = 50,
    .input_wait = milliseconds(100),
};
constexpr auto kFrame = platform::PresentPacing::kFrameInterval;
constexpr auto kPollStep = microseconds(100);  // the time a poll of a test's loop stands for

class RecordingSpeaker final : public platform::SpeakerSweeps {
 public:
  std::vector<std::pair<unsigned, unsigned>> sweeps;
  std::vector<unsigned> steady;

 protected:
  void PlaySweep(unsigned from, unsigned to) override { sweeps.emplace_back(from, to); }
  void PlaySteady(unsigned hertz) override { steady.push_back(hertz); }
};

// The primitives over a clock of the fake's own: time passes in sleeps, yields,
// presents (present_cost) and Advance, and input comes at the times a test
// names, waking a sleep as it would on a real platform.
class FakeHost final : public PacedHost {
 public:
  struct Sleep {
    Clock::time_point from, until;
    milliseconds asked;
  };
  struct Shown {
    Clock::time_point start, end;
    int w, h, laid_out_h;
  };

  FakeHost(const platform::Options& options, RecordingSpeaker& speaker)
      : PacedHost(options, speaker, kTimings) {
    UpdateLayout();
  }

  using PacedHost::CurrentLayout;
  using PacedHost::PointerButton;
  using PacedHost::PointerMotion;
  using PacedHost::Present;
  using PacedHost::Start;
  using PacedHost::UserKeyPushed;

  Clock::time_point Time() const { return now_; }
  void Advance(Clock::duration d) {
    now_ += d;
    Deliver();
  }
  void KeyAt(Clock::time_point at, char key) {
    Schedule(at, [key] { platform::PushKey(static_cast<std::uint8_t>(key)); });
  }
  void MotionAt(Clock::time_point at, int x, int y) {
    Schedule(at, [this, x, y] { PointerMotion(x, y); });
  }
  void LeftButtonAt(Clock::time_point at, bool down, int x, int y) {
    Schedule(at, [this, down, x, y] { PointerButton(MouseButton::kLeft, down, x, y); });
  }

  std::vector<Sleep> sleeps;
  std::vector<Clock::time_point> yields;
  std::vector<Shown> shown;
  std::vector<std::uint8_t> last_picture;
  int layouts = 0;
  int laid_out_h = 0;  // the screen's height at the last layout
  bool follows_pointer = true;
  Clock::duration present_cost{};

 protected:
  void PumpEvents(Clock::time_point) override { Deliver(); }

  void SleepUntilWoken(milliseconds duration) override {
    const Clock::time_point from = now_;
    Clock::time_point until = from + duration;
    if (!pending_.empty() && pending_.front().first < until) {
      until = std::max(from, pending_.front().first);
    }
    now_ = until;
    sleeps.push_back({from, until, duration});
    Deliver();
  }

  // Even the shortest turn takes a little time.
  void Yield(Clock::duration at_most) override {
    now_ += std::max<Clock::duration>(at_most, microseconds(10));
    yields.push_back(now_);
    Deliver();
  }

  void ShowPicture(const std::uint8_t* indices, int w, int h, bool) override {
    const Clock::time_point start = now_;
    now_ += present_cost;
    shown.push_back({start, now_, w, h, laid_out_h});
    if (indices != nullptr) last_picture.assign(indices, indices + static_cast<std::size_t>(w) * h);
  }

  void UpdateLayout() override {
    ++layouts;
    int w = 0, h = 0;
    ScreenSize(w, h);
    // An output that the screen at scale 1 fills.
    SetLayout(platform::ChooseLayout(w, w * 3 / 4, w, h, 1), 1, 1);
    laid_out_h = h;
  }

  bool FollowProgramPointer(int, int) override { return follows_pointer; }
  Clock::time_point Now() const override { return now_; }

 private:
  void Schedule(Clock::time_point at, std::function<void()> input) {
    const auto later = [&](const auto& p) { return p.first > at; };
    pending_.insert(std::find_if(pending_.begin(), pending_.end(), later), {at, std::move(input)});
  }

  void Deliver() {
    while (!pending_.empty() && pending_.front().first <= now_) {
      const auto input = std::move(pending_.front().second);
      pending_.pop_front();
      input();
      NoteInput();
    }
  }

  Clock::time_point now_ = Clock::time_point{} + std::chrono::seconds(100);
  std::deque<std::pair<Clock::time_point, std::function<void()>>> pending_;
};

struct Read {
  bool left;
  int x, y;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Read& r) {
  return out << (r.left ? "down" : "up") << " at (" << r.x << ", " << r.y << ")";
}

class PacedHostFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine(platform::VgaCard(), true);
    int driver = kDriverDetect, mode = 0;
    InitGraph(driver, mode, "");
    platform::ResetMouseDriver();
    platform::ClearKeyboard();
  }
  void TearDown() override {
    platform::SetHost(nullptr);
    platform::ClearKeyboard();
  }

  static void ShowPointer() {
    Registers show;
    show.AX = 1;
    MouseInterrupt(show);
  }

  // Function 3, as the program reads the buttons (the current host polls first).
  static Read ReadMouse() {
    Registers r;
    r.AX = 3;
    MouseInterrupt(r);
    return {(r.BX & 1) != 0, r.CX, r.DX};
  }

  // Polls as a loop of the program does, kPollStep apart, until done() or a bound.
  static void PollUntil(FakeHost& host, bool working, const std::function<bool()>& done) {
    for (int i = 0; i < 1'000'000 && !done(); ++i) {
      host.Poll(working);
      host.Advance(kPollStep);
    }
  }

  platform::Options options_;
  RecordingSpeaker speaker_;
};

TEST_F(PacedHostFlow, ADelaySleepsNoLongerThanAsked) {
  FakeHost host(options_, speaker_);
  host.present_cost = microseconds(400);  // leaves a fraction of a millisecond to sleep
  host.Start();
  const Clock::time_point deadline = host.Time() + milliseconds(200);
  host.Delay(200);
  ASSERT_FALSE(host.sleeps.empty());
  for (const auto& sleep : host.sleeps) {
    EXPECT_LE(sleep.until, deadline) << "asked " << sleep.asked.count() << " ms";
  }
  EXPECT_GE(host.Time(), deadline);
  EXPECT_LT(host.Time(), deadline + microseconds(50));
}

TEST_F(PacedHostFlow, ADelayShowsWhatChangesDuringItOneFrameAfterTheLastPresent) {
  ShowPointer();
  FakeHost host(options_, speaker_);
  host.present_cost = microseconds(300);
  host.Start();
  const Clock::time_point t0 = host.Time();
  host.MotionAt(t0 + milliseconds(50), 100, 100);
  host.MotionAt(t0 + milliseconds(55), 120, 100);
  host.Delay(200);
  // At the start, at once for the first move, a frame later for the second.
  ASSERT_EQ(host.shown.size(), 3U);
  EXPECT_EQ(host.shown[1].start, t0 + milliseconds(50));
  const Clock::time_point due = host.shown[1].end + kFrame;
  EXPECT_GE(host.shown[2].start, due);
  EXPECT_LT(host.shown[2].start, due + microseconds(50));
  EXPECT_EQ(platform::TheMouse().x, 120);
  EXPECT_GE(host.Time(), t0 + milliseconds(200));
}

TEST_F(PacedHostFlow, AWaitForInputShowsTheScreenSleepsAndReturnsWhenAKeyWakesIt) {
  FakeHost host(options_, speaker_);
  host.Start();
  const Clock::time_point t0 = host.Time();
  PutPixel(5, 5, 14);
  host.KeyAt(t0 + milliseconds(30), 'a');
  host.WaitForInput();
  ASSERT_EQ(host.shown.size(), 1U);
  EXPECT_EQ(host.shown[0].start, t0);
  ASSERT_EQ(host.sleeps.size(), 1U);
  EXPECT_EQ(host.sleeps[0].asked, kTimings.input_wait);
  EXPECT_EQ(host.Time(), t0 + milliseconds(30));
  EXPECT_FALSE(platform::KeyboardEmpty());

  // A key already waiting: nothing to sleep for.
  host.WaitForInput();
  EXPECT_EQ(host.sleeps.size(), 1U);
}

// A click held back for the program's read of the buttons: a wait for a key, or
// a loop that polls only the keyboard, cannot hand it on, and sleeps.
TEST_F(PacedHostFlow, AClickWaitingForTheProgramsReadLetsAWaitForAKeySleep) {
  FakeHost host(options_, speaker_);
  platform::SetHost(&host);
  host.Start();
  host.PointerButton(MouseButton::kLeft, true, 10, 10);
  host.PointerButton(MouseButton::kLeft, false, 10, 10);
  host.WaitForInput();
  EXPECT_EQ(host.sleeps.size(), 1U);
  PollUntil(host, false, [&] { return host.sleeps.size() > 1; });
  EXPECT_GT(host.sleeps.size(), 1U);
  EXPECT_TRUE(ReadMouse().left);
  EXPECT_FALSE(ReadMouse().left);
}

// A picking that reads the buttons and then pauses 200 ms, over and over: each
// click, however short, is read down once at the place of its press.
TEST_F(PacedHostFlow, APickingThatPausesBetweenReadsSeesEveryClickWhereItWasPressed) {
  struct Click {
    int press_ms, release_ms, x, y;
  };
  const struct {
    const char* name;
    std::vector<Click> clicks;
    std::vector<Read> reads;  // at 0, 200, 400 ... ms
  } kCases[] = {
      {"a click of 20 ms",
       {{50, 70, 100, 100}},
       {{false, 320, 240}, {true, 100, 100}, {false, 300, 200}, {false, 300, 200}}},
      {"two clicks within one pause",
       {{50, 70, 100, 100}, {90, 110, 200, 100}},
       {{false, 320, 240},
        {true, 100, 100},
        {false, 300, 200},
        {true, 200, 100},
        {false, 300, 200}}},
      {"a press held across a read",
       {{50, 350, 100, 100}},
       {{false, 320, 240}, {true, 100, 100}, {false, 300, 200}, {false, 300, 200}}},
  };
  for (const auto& c : kCases) {
    platform::ResetMouseDriver();
    FakeHost host(options_, speaker_);
    platform::SetHost(&host);
    host.Start();
    const Clock::time_point t0 = host.Time();
    for (const Click& click : c.clicks) {
      host.LeftButtonAt(t0 + milliseconds(click.press_ms), true, click.x, click.y);
      // The mouse goes on moving before the button comes up.
      host.MotionAt(t0 + milliseconds(click.press_ms + 5), 300, 200);
      host.LeftButtonAt(t0 + milliseconds(click.release_ms), false, 300, 200);
    }
    std::vector<Read> reads;
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      reads.push_back(ReadMouse());
      host.Delay(200);
    }
    EXPECT_EQ(reads, c.reads) << c.name;
    platform::SetHost(nullptr);
  }
}

TEST_F(PacedHostFlow, ADrawingNeverSleepsPresentsAtMostOnceAFrameAndYieldsEveryInterval) {
  FakeHost host(options_, speaker_);
  host.Start();
  const Clock::time_point t0 = host.Time();
  int step = 0;
  PollUntil(host, true, [&] {
    PutPixel(step % 640, 0, step % 16);
    ++step;
    return host.Time() >= t0 + std::chrono::seconds(1);
  });
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_GE(host.shown.size(), 55U);
  EXPECT_LE(host.shown.size(), 61U);
  for (std::size_t i = 1; i < host.shown.size(); ++i) {
    EXPECT_GE(host.shown[i].start - host.shown[i - 1].end, kFrame) << "present " << i;
  }
  ASSERT_GE(host.yields.size(), 60U);
  Clock::time_point last = t0;
  for (const Clock::time_point yield : host.yields) {
    EXPECT_LE(yield - last, kTimings.yield_interval + 2 * kPollStep);
    last = yield;
  }
}

TEST_F(PacedHostFlow, AQuietProgramRestsLongerAfterAQuietSpellUntilInputComes) {
  FakeHost host(options_, speaker_);
  host.Start();
  const std::size_t short_rests = kTimings.rests_before_long;
  PollUntil(host, false, [&] { return host.sleeps.size() > short_rests; });
  ASSERT_EQ(host.sleeps.size(), short_rests + 1);
  for (std::size_t i = 0; i < short_rests; ++i) EXPECT_EQ(host.sleeps[i].asked, kTimings.rest);
  EXPECT_EQ(host.sleeps.back().asked, kTimings.long_rest);

  // A move of the mouse wakes the rest; the program is busy again for a while,
  // and then rests the short rest.
  const Clock::time_point moved = host.Time() + milliseconds(5);
  host.MotionAt(moved, 30, 30);
  PollUntil(host, false, [&] { return host.sleeps.size() > short_rests + 2; });
  ASSERT_EQ(host.sleeps.size(), short_rests + 3);
  EXPECT_EQ(host.sleeps[short_rests + 1].until, moved);
  EXPECT_GE(host.sleeps[short_rests + 2].from, moved + platform::PresentPacing::kQuietBeforeRest);
  EXPECT_EQ(host.sleeps[short_rests + 2].asked, kTimings.rest);
}

TEST_F(PacedHostFlow, AfterADrawingTheProgramPollingForInputRestsOnceNothingChanged) {
  FakeHost host(options_, speaker_);
  host.Start();
  const Clock::time_point t0 = host.Time();
  int step = 0;
  PollUntil(host, true, [&] {
    PutPixel(step % 640, 0, step % 16);
    ++step;
    return host.Time() >= t0 + milliseconds(200);
  });
  const Clock::time_point drawn = host.Time();
  const std::size_t presents = host.shown.size();
  PollUntil(host, false, [&] { return !host.sleeps.empty(); });
  ASSERT_EQ(host.sleeps.size(), 1U);
  EXPECT_GE(host.sleeps[0].from, drawn + platform::PresentPacing::kQuietBeforeRest -
                                     platform::PresentPacing::kFrameInterval);
  EXPECT_LT(host.sleeps[0].from,
            drawn + platform::PresentPacing::kQuietBeforeRest + milliseconds(1));
  // What the drawing left is shown before the rest.
  EXPECT_GT(host.shown.size(), presents);
  EXPECT_LE(host.shown.back().end, host.sleeps[0].from);
}

TEST_F(PacedHostFlow, APresentDrawsThePointerIntoACopyOfTheScreen) {
  ShowPointer();
  FakeHost host(options_, speaker_);
  host.Start();
  const std::vector<std::uint8_t> screen = platform::TheMachine().screen.pixels;
  host.Present();
  EXPECT_EQ(platform::TheMachine().screen.pixels, screen);
  EXPECT_NE(host.last_picture, screen);

  Registers hide;
  hide.AX = 2;
  MouseInterrupt(hide);
  host.Present();
  EXPECT_EQ(host.last_picture, screen);
}

TEST_F(PacedHostFlow, AScreenOfAnotherSizeIsLaidOutBeforeItIsShown) {
  FakeHost host(options_, speaker_);
  host.Start();
  host.Present();
  const int layouts = host.layouts;
  // The display opened again on another card, with no host told of it.
  platform::ResetMachine(*platform::CardNamed("ega"), true);
  int driver = kDriverDetect, mode = 0;
  InitGraph(driver, mode, "");
  host.Present();
  EXPECT_EQ(host.layouts, layouts + 1);
  const auto& shown = host.shown.back();
  EXPECT_EQ(shown.h, 350);
  EXPECT_EQ(shown.laid_out_h, 350);
}

TEST_F(PacedHostFlow, AForcedScaleThatDoesNotFitIsSaidOnce) {
  // The fake's output takes the screen at scale 1 only.
  for (const int scale : {1, 3}) {
    options_.scale = scale;
    testing::internal::CaptureStderr();
    FakeHost host(options_, speaker_);
    host.ScreenChanged();
    host.ScreenChanged();
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        scale == 1 ? "" : "fieldlab: --scale 3 does not fit; the picture is 640 x 480 (scale 1)\n");
  }
}

TEST_F(PacedHostFlow, AMoveByTheProgramDropsTheQueuedMovesWhereThePointerFollowsIt) {
  for (const bool follows : {true, false}) {
    platform::ResetMouseDriver();
    FakeHost host(options_, speaker_);
    host.follows_pointer = follows;
    platform::SetHost(&host);
    host.Start();
    host.PointerButton(MouseButton::kLeft, true, 10, 10);
    host.PointerButton(MouseButton::kLeft, false, 10, 10);  // waits for the press to be seen
    host.PointerMotion(50, 50);                             // and this behind it
    Registers move;
    move.AX = 4;
    move.CX = 200;
    move.DX = 100;
    MouseInterrupt(move);
    EXPECT_TRUE(ReadMouse().left) << follows;
    // The release still puts the pointer where the button came up.
    const Read up = ReadMouse();
    EXPECT_FALSE(up.left) << follows;
    EXPECT_EQ(up.x, 10) << follows;
    host.Poll(false);
    EXPECT_EQ(platform::TheMouse().x, follows ? 10 : 50) << follows;
    platform::SetHost(nullptr);
  }
}

TEST_F(PacedHostFlow, TonesWithinPollsPlayAsOneSweepAndATonePlaysSteadilyOverADelay) {
  FakeHost host(options_, speaker_);
  host.Start();
  host.Sound(1500);
  host.Poll(false);
  host.Sound(2000);
  host.NoSound();
  host.Sound(440);
  host.Delay(5);
  host.NoSound();
  using Sweep = std::pair<unsigned, unsigned>;
  EXPECT_EQ(speaker_.sweeps, std::vector<Sweep>{Sweep(1500, 2000)});
  EXPECT_EQ(speaker_.steady, (std::vector<unsigned>{440, 0}));
}

// While a script plays, the pointer is the script's: the user's moves do not
// reach the program. The user's own press, or key, stops the script at once
// and is not the program's; the user's moves count again from then on.
TEST_F(PacedHostFlow, WhileAScriptPlaysTheUsersMovesWaitAndTheirPressOrKeyStopsIt) {
  for (const bool by_key : {false, true}) {
    SetUp();
    FakeHost host(options_, speaker_);
    platform::SetHost(&host);
    host.Start();
    ShowPointer();
    std::istringstream in("key a\nwait 10000\nkey b\n");
    platform::Script script;
    std::string error;
    ASSERT_TRUE(script.Load(in, error)) << error;
    platform::ScriptPlayer player(script, milliseconds(100), {});
    host.Play(&player);
    const Clock::time_point start = host.Time();
    host.MotionAt(start + milliseconds(300), 10, 10);
    if (!by_key) host.LeftButtonAt(start + milliseconds(600), true, 20, 20);
    std::string keys;
    testing::internal::CaptureStderr();
    PollUntil(host, false, [&] {
      if (by_key && host.Time() >= start + milliseconds(600) && player.Playing()) {
        platform::PushKey('q');
        host.UserKeyPushed();
      }
      while (!platform::KeyboardEmpty()) keys += ReadKey();
      return host.Time() >= start + std::chrono::seconds(1);
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(keys, "a") << by_key;
    EXPECT_FALSE(player.Playing()) << by_key;
    EXPECT_EQ(said, "fieldlab: script stopped by the user at line 2\n") << by_key;
    const Read after = ReadMouse();
    EXPECT_EQ(after, (Read{false, 320, 240})) << by_key;
    host.MotionAt(host.Time() + milliseconds(10), 30, 40);
    PollUntil(host, false, [&] { return platform::TheMouse().x == 30; });
    EXPECT_EQ(ReadMouse(), (Read{false, 30, 40})) << by_key;
    platform::SetHost(nullptr);
  }
}

}  // namespace
