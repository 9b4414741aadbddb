// SPDX-License-Identifier: MIT
#include "host/host_pacing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "machine/graph.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace {

using Clock = platform::PresentPacing::Clock;
using std::chrono::milliseconds;

// Checks when the host presents, sleeps and rests, and how it hands mouse events to the program.
// The pacing tests pass in times counted from t0, so nothing sleeps or reads a real clock. They
// change the screen or pointer through the graphics and mouse calls and then ask the pacing what
// is due. The queue tests push events and read them back through mouse function 3. Both kinds work
// on the global machine and mouse driver, which SetUp resets before each test.
class HostPacing : public ::testing::Test {
 protected:
  void SetUp() override { Start(true); }
  // Static and apart from SetUp so that a test can start the machine over without a mouse driver.
  static void Start(bool mouse_installed) {
    platform::ResetMachine(platform::VgaCard(), mouse_installed);
    int driver = kDriverDetect, mode = 0;
    InitGraph(driver, mode, "");
    platform::ResetMouseDriver();
  }
  const Clock::time_point t0 = Clock::time_point{} + std::chrono::seconds(100);
};

TEST_F(HostPacing, PresentsWhenTheScreenOrThePointerChanged) {
  platform::PresentPacing pacing;
  pacing.Start(t0);
  EXPECT_TRUE(pacing.PresentDue(t0));
  pacing.Presented(t0, t0 + milliseconds(1));
  EXPECT_FALSE(pacing.Dirty());
  PutPixel(5, 5, 14);
  EXPECT_TRUE(pacing.Dirty());
  EXPECT_FALSE(pacing.PresentDue(t0 + milliseconds(10)));  // at most 60 a second
  // The frame counts from the end of the last present, at 1 ms, so 17 ms have passed here and only
  // 9 ms at the check before.
  EXPECT_TRUE(pacing.PresentDue(t0 + milliseconds(18)));
  pacing.Presented(t0 + milliseconds(18), t0 + milliseconds(19));
  Registers show;
  // Function 1 shows the pointer. No pixel of the screen changes, yet a present is needed.
  show.AX = 1;
  MouseInterrupt(show);
  EXPECT_TRUE(pacing.Dirty());
}

TEST_F(HostPacing, ADelaySleepsToItsEndUnlessAPresentFallsDueFirst) {
  platform::PresentPacing pacing;
  pacing.Start(t0);
  pacing.Presented(t0, t0 + milliseconds(1));
  const Clock::time_point now = t0 + milliseconds(5);
  // With nothing to show, no present cuts the sleep short and the whole 200 ms remain.
  EXPECT_EQ(pacing.SleepWithin(now + milliseconds(200), now), milliseconds(200));
  PutPixel(5, 5, 14);
  // The next present is due a frame after the last one ended.
  EXPECT_EQ(pacing.SleepWithin(now + milliseconds(200), now),
            platform::PresentPacing::kFrameInterval - milliseconds(4));
  // The delay ends in 3 ms, before the present falls due, so the nearer end wins.
  EXPECT_EQ(pacing.SleepWithin(now + milliseconds(3), now), milliseconds(3));
}

TEST_F(HostPacing, RestsOnlyAfterAQuietSpellAndNotWhileADrawingIsUnderWay) {
  platform::PresentPacing pacing;
  pacing.Start(t0);
  EXPECT_FALSE(pacing.Quiet(t0 + milliseconds(10)));
  EXPECT_TRUE(pacing.Quiet(t0 + milliseconds(20)));

  // A drawing's stop check, then no poll: the drawing may be in one of its delays.
  const Clock::time_point t1 = t0 + milliseconds(100);
  // A poll carries no time. Once CountPoll returns true the caller passes the time in with
  // ClockRead, and the drawing's 300 ms count from that time.
  while (!pacing.CountPoll(true)) {
  }
  pacing.ClockRead(t1);
  EXPECT_FALSE(pacing.Quiet(t1 + milliseconds(299)));
  EXPECT_TRUE(pacing.Quiet(t1 + milliseconds(300)));

  // The program polls for input again: the drawing is done, and the rest comes
  // as soon as nothing changed for a while.
  pacing.CountPoll(false);
  // The 20 ms run from t1, the last clock reading; the 300 ms of a drawing no longer apply.
  EXPECT_FALSE(pacing.Quiet(t1 + milliseconds(19)));
  EXPECT_TRUE(pacing.Quiet(t1 + milliseconds(20)));

  // A wait for a key ends a drawing too.
  const Clock::time_point t2 = t1 + milliseconds(100);
  while (!pacing.CountPoll(true)) {
  }
  pacing.ClockRead(t2);
  // The same moment is asked about before and after the wait, so only NoteWaitForInput can make
  // the difference.
  EXPECT_TRUE(pacing.DrawingUnderWay(t2 + milliseconds(50)));
  pacing.NoteWaitForInput();
  EXPECT_FALSE(pacing.DrawingUnderWay(t2 + milliseconds(50)));
  EXPECT_TRUE(pacing.Quiet(t2 + milliseconds(20)));
}

TEST_F(HostPacing, SlowPresentsAreSpacedOutWhileADrawingIsUnderWayOnly) {
  platform::PresentPacing pacing;
  pacing.Start(t0);
  // Twenty presents of 8 ms each bring the reckoned cost close to 8 ms, whatever it started from.
  for (int i = 0; i < 20; ++i) pacing.Presented(t0, t0 + milliseconds(8));
  EXPECT_EQ(pacing.FrameInterval(t0 + milliseconds(8)), platform::PresentPacing::kFrameInterval);
  while (!pacing.CountPoll(true)) {
  }
  const Clock::time_point t1 = t0 + milliseconds(50);
  pacing.ClockRead(t1);
  const auto during = pacing.FrameInterval(t1);
  // 15 x 8 ms is 120 ms; the lower bound lets the reckoned cost fall to about 7.67 ms a present.
  EXPECT_GT(during, milliseconds(115));  // 15 presents' cost
  EXPECT_LE(during, milliseconds(120));
  EXPECT_EQ(pacing.FrameInterval(t1 + milliseconds(200)), during);  // in a delay of the drawing
  // The drawing is over once the program polls for input.
  pacing.CountPoll(false);
  EXPECT_EQ(pacing.FrameInterval(t1 + milliseconds(1)), platform::PresentPacing::kFrameInterval);
}

// What the program gets from function 3: the host's poll inside the read hands
// on what it may first, as the paced host's does.
struct Seen {
  bool left;
  int x, y;
  bool operator==(const Seen&) const = default;
};

Seen ReadButtons(platform::PointerQueue& queue) {
  queue.Apply();
  Registers r;
  r.AX = 3;
  MouseInterrupt(r);
  // Bit 0 of BX is the left button; CX and DX hold the pointer's place.
  return {(r.BX & 1) != 0, r.CX, r.DX};
}

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << (s.left ? "down" : "up") << " at (" << s.x << ", " << s.y << ")";
}

// A step of the host: an event (in host coordinates, twice the screen's), a
// read by the program, or the host's own polls in between (a delay's).
struct Step {
  enum Kind { kMove, kPress, kRelease, kRead, kPolls } kind;
  // Used by moves, presses and releases only.
  int x = 0, y = 0;
};

// In the third case the press at (20, 20) reads as (10, 10). The moves to 100 and 120 are then let
// through, but the release at 140 follows before the second read, which gives 70. The move to 160
// waits behind that release and shows in the third read as 80.
TEST_F(HostPacing, EveryChangeOfTheButtonsIsReadOnceAtThePlaceItHappened) {
  using S = Step;
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<Seen> reads;
  } kCases[] = {
      {"a click while the program pauses is read after the pause",
       {{S::kMove, 200, 120},
        {S::kPress, 200, 120},
        {S::kRelease, 200, 120},
        {S::kPolls},
        {S::kRead},
        {S::kPolls},
        {S::kRead}},
       {{true, 100, 60}, {false, 100, 60}}},
      {"two clicks in a row are two downs",
       {{S::kPress, 20, 20},
        {S::kRelease, 20, 20},
        {S::kPress, 60, 40},
        {S::kRelease, 60, 40},
        {S::kRead},
        {S::kRead},
        {S::kRead},
        {S::kRead}},
       {{true, 10, 10}, {false, 10, 10}, {true, 30, 20}, {false, 30, 20}}},
      {"moves after a press wait until it is read",
       {{S::kPress, 20, 20},
        {S::kMove, 100, 100},
        {S::kPolls},
        {S::kRead},
        {S::kMove, 120, 100},
        {S::kRelease, 140, 100},
        {S::kMove, 160, 100},
        {S::kRead},
        {S::kRead}},
       {{true, 10, 10}, {false, 70, 50}, {false, 80, 50}}},
      {"a release is read before the next press",
       {{S::kPress, 20, 20},
        {S::kRead},
        {S::kRelease, 20, 20},
        {S::kPress, 20, 20},
        {S::kPolls},
        {S::kRead},
        {S::kRead}},
       {{true, 10, 10}, {false, 10, 10}, {true, 10, 10}}},
      {"the pointer moves while the button is held",
       {{S::kPress, 20, 20}, {S::kRead}, {S::kMove, 40, 40}, {S::kRead}, {S::kRead}},
       {{true, 10, 10}, {true, 20, 20}, {true, 20, 20}}},
  };
  for (const auto& c : kCases) {
    // The driver is global, so a button or place left by one case would show in the next one's
    // reads.
    platform::ResetMouseDriver();
    platform::PointerQueue queue([](int x, int y) { return std::pair{x / 2, y / 2}; });
    std::vector<Seen> reads;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case S::kMove:
          queue.Push({false, false, false, step.x, step.y});
          break;
        case S::kPress:
        case S::kRelease:
          // The first flag marks a button event, the second tells a press from a release.
          queue.Push({true, step.kind == S::kPress, false, step.x, step.y});
          break;
        case S::kRead:
          reads.push_back(ReadButtons(queue));
          break;
        case S::kPolls:
          // However many polls pass without a read, they must not push a waiting button change
          // through.
          for (int poll = 0; poll < 1000; ++poll) queue.Apply();
          break;
      }
    }
    EXPECT_EQ(reads, c.reads) << c.name;
    // Wrong reads are not the only failure: an event still held back after the last read counts
    // too.
    EXPECT_TRUE(queue.Empty()) << c.name;
  }
}

TEST_F(HostPacing, WithoutADriverNoClickWaitsForARead) {
  Start(false);
  platform::PointerQueue queue([](int x, int y) { return std::pair{x, y}; });
  queue.Push({true, true, false, 10, 10});
  queue.Push({true, false, false, 30, 30});
  // Push alone has handed both events on, with no Apply. No function 3 read will come to release
  // the second one.
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(platform::TheMouse().left);
  EXPECT_EQ(platform::TheMouse().x, 30);
}

TEST_F(HostPacing, AMoveByTheProgramDropsQueuedMovesButNotButtons) {
  platform::PointerQueue queue([](int x, int y) { return std::pair{x, y}; });
  queue.Push({true, true, false, 10, 10});
  queue.Push({false, false, false, 20, 20});
  queue.Push({true, false, false, 30, 30});
  queue.Push({false, false, false, 40, 40});
  // The moves to 20 and 40 go; the press at 10 and the release at 30 stay in their order.
  queue.DropMoves();
  EXPECT_EQ(ReadButtons(queue), (Seen{true, 10, 10}));
  // The read above has seen the press, so this poll may hand on the release.
  queue.Apply();
  EXPECT_FALSE(platform::TheMouse().left);
  EXPECT_EQ(platform::TheMouse().x, 30);
  EXPECT_TRUE(queue.Empty());
  // LastX still gives the place of the last event pushed, though that move was dropped.
  EXPECT_EQ(queue.LastX(), 40);
}

}  // namespace
