/*
 * Checks when the host shows the screen, how long it may sleep, and how pointer events are handed
 * to the program. PresentPacing is given every time point by the test, so the timing steps are
 * exact and nothing waits. It learns of a drawing through CountPoll and ClockRead, and that state
 * changes both the frame interval and the quiet spell. PointerQueue holds back events by counting
 * polls, not time, and writes its results to the shared mouse state.
 */
#include "platform/host_pacing.h"

#include <gtest/gtest.h>

#include "platform/graph.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

using Clock = platform::PresentPacing::Clock;
using std::chrono::milliseconds;

class HostPacing : public ::testing::Test {
 protected:
  // The pacing looks at the emulated screen and pointer, so each test starts from a fresh VGA
  // machine in graphics mode with the mouse driver reset.
  void SetUp() override {
    platform::ResetMachine(platform::VgaCard(), true);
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
  // The two times are the start and end of the present. The next interval runs from the end, so at
  // 10 ms only 9 have passed, and at 18 ms 17 have, just over a sixtieth of a second.
  pacing.Presented(t0, t0 + milliseconds(1));
  EXPECT_FALSE(pacing.Dirty());
  PutPixel(5, 5, 14);
  EXPECT_TRUE(pacing.Dirty());
  EXPECT_FALSE(pacing.PresentDue(t0 + milliseconds(10)));  // at most 60 a second
  EXPECT_TRUE(pacing.PresentDue(t0 + milliseconds(18)));
  pacing.Presented(t0 + milliseconds(18), t0 + milliseconds(19));
  Registers show;
  // Mouse function 1 shows the pointer. That alone makes the picture dirty, without a PutPixel.
  show.AX = 1;
  MouseInterrupt(show);
  EXPECT_TRUE(pacing.Dirty());
}

TEST_F(HostPacing, ADelaySleepsToItsEndUnlessAPresentFallsDueFirst) {
  platform::PresentPacing pacing;
  pacing.Start(t0);
  pacing.Presented(t0, t0 + milliseconds(1));
  const Clock::time_point now = t0 + milliseconds(5);
  // Nothing is dirty, so no present can cut the sleep short.
  EXPECT_EQ(pacing.SleepWithin(now + milliseconds(200), now), milliseconds(200));
  PutPixel(5, 5, 14);
  // The next present is due a frame after the last one ended.
  EXPECT_EQ(pacing.SleepWithin(now + milliseconds(200), now),
            platform::PresentPacing::kFrameInterval - milliseconds(4));
  // The delay ends before the next present is due, so the shorter of the two times wins.
  EXPECT_EQ(pacing.SleepWithin(now + milliseconds(3), now), milliseconds(3));
}

TEST_F(HostPacing, RestsOnlyAfterAQuietSpellAndNotWhileADrawingIsUnderWay) {
  platform::PresentPacing pacing;
  pacing.Start(t0);
  EXPECT_FALSE(pacing.Quiet(t0 + milliseconds(10), false));
  EXPECT_TRUE(pacing.Quiet(t0 + milliseconds(20), false));
  EXPECT_FALSE(pacing.Quiet(t0 + milliseconds(20), true));  // input still to hand on

  // A drawing's stop check, then no poll: the drawing may be in one of its delays.
  const Clock::time_point t1 = t0 + milliseconds(100);
  // CountPoll returns true only when it wants the clock read, so the loop polls until then and
  // ClockRead supplies the time.
  while (!pacing.CountPoll(true)) {
  }
  pacing.ClockRead(t1);
  // While a drawing is under way the quiet spell is 300 ms instead of 20, since a drawing in a
  // delay makes no polls.
  EXPECT_FALSE(pacing.Quiet(t1 + milliseconds(299), false));
  EXPECT_TRUE(pacing.Quiet(t1 + milliseconds(300), false));

  // The program polls for input again: the drawing is done, and the rest comes
  // as soon as nothing changed for a while.
  pacing.CountPoll(false);
  // The spell is still counted from the clock read at t1; only its length has dropped back to 20
  // ms.
  EXPECT_FALSE(pacing.Quiet(t1 + milliseconds(19), false));
  EXPECT_TRUE(pacing.Quiet(t1 + milliseconds(20), false));

  // A wait for a key ends a drawing too.
  const Clock::time_point t2 = t1 + milliseconds(100);
  while (!pacing.CountPoll(true)) {
  }
  pacing.ClockRead(t2);
  EXPECT_TRUE(pacing.DrawingUnderWay(t2 + milliseconds(50)));
  pacing.NoteWaitForInput();
  EXPECT_FALSE(pacing.DrawingUnderWay(t2 + milliseconds(50)));
  EXPECT_TRUE(pacing.Quiet(t2 + milliseconds(20), false));
}

TEST_F(HostPacing, SlowPresentsAreSpacedOutWhileADrawingIsUnderWayOnly) {
  platform::PresentPacing pacing;
  pacing.Start(t0);
  // Repeated presents of 8 ms let the measured cost settle near that value. Fifteen times 8 is 120
  // ms, and the bounds below leave room for an estimate slightly under 8.
  for (int i = 0; i < 20; ++i) pacing.Presented(t0, t0 + milliseconds(8));
  EXPECT_EQ(pacing.FrameInterval(t0 + milliseconds(8)), platform::PresentPacing::kFrameInterval);
  while (!pacing.CountPoll(true)) {
  }
  const Clock::time_point t1 = t0 + milliseconds(50);
  pacing.ClockRead(t1);
  const auto during = pacing.FrameInterval(t1);
  EXPECT_GT(during, milliseconds(115));  // 15 presents' cost
  EXPECT_LE(during, milliseconds(120));
  EXPECT_EQ(pacing.FrameInterval(t1 + milliseconds(200)), during);  // in a delay of the drawing
  // The drawing is over once the program polls for input.
  pacing.CountPoll(false);
  EXPECT_EQ(pacing.FrameInterval(t1 + milliseconds(1)), platform::PresentPacing::kFrameInterval);
}

TEST_F(HostPacing, AClickInOneBatchOfEventsReachesTheProgramAsPressThenRelease) {
  platform::PointerQueue queue([](int x, int y) { return std::pair{x / 2, y / 2}; });
  queue.Push({false, false, false, 100, 60});
  // The first flag marks a button change and the second is the left button's state. The press
  // takes effect at once, but the release must wait, or a program that polls between batches would
  // miss the click.
  queue.Push({true, true, false, 100, 60});
  queue.Push({true, false, false, 100, 60});
  queue.Push({false, false, false, 140, 60});
  EXPECT_EQ(platform::TheMouse().x, 50);
  EXPECT_EQ(platform::TheMouse().y, 30);
  EXPECT_TRUE(platform::TheMouse().left);
  // Starting at 1 makes one poll fewer than the release needs; the poll after the loop completes
  // the count, and the move queued behind the release follows in the same Apply.
  for (int poll = 1; poll < platform::PointerQueue::kPollsPerButtonChange; ++poll) {
    queue.CountPoll();
    queue.Apply();
    EXPECT_TRUE(platform::TheMouse().left) << "poll " << poll;
  }
  queue.CountPoll();
  queue.Apply();
  EXPECT_FALSE(platform::TheMouse().left);
  EXPECT_EQ(platform::TheMouse().x, 70);
  EXPECT_TRUE(queue.Empty());
}

TEST_F(HostPacing, AMoveByTheProgramDropsQueuedMovesButNotButtons) {
  platform::PointerQueue queue([](int x, int y) { return std::pair{x, y}; });
  queue.Push({true, true, false, 10, 10});
  queue.Push({false, false, false, 20, 20});
  queue.Push({true, false, false, 30, 30});
  queue.Push({false, false, false, 40, 40});
  queue.DropMoves();
  for (int poll = 0; poll < platform::PointerQueue::kPollsPerButtonChange; ++poll) {
    queue.CountPoll();
  }
  queue.Apply();
  EXPECT_FALSE(platform::TheMouse().left);
  // The release keeps its own position, 30, while the move to 40 was dropped. LastX still reports
  // that last pushed position.
  EXPECT_EQ(platform::TheMouse().x, 30);
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.LastX(), 40);
}

}  // namespace
