// SPDX-License-Identifier: MIT
#include "toolkit/mouse.h"

#include "toolkit/toolkit_fixture.h"

namespace {

using MouseLayer = OpenedDisplay;

// The rectangle is given as a corner, a width and a height: 10 + 70 = 80 and 35 + 20 = 55 are the
// last column and row still inside. The pointer globals are set directly, so no mouse event is
// involved.
TEST_F(MouseLayer, PointerInRectIncludesAllFourEdges) {
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{10, 40, true}, {80, 40, true},  {9, 40, false},  {81, 40, false}, {40, 35, true},
               {40, 55, true}, {40, 34, false}, {40, 56, false}, {80, 55, true},  {81, 56, false}};
  for (const auto& c : cases) {
    PointerX = static_cast<std::int16_t>(c.x);
    PointerY = static_cast<std::int16_t>(c.y);
    EXPECT_EQ(PointerInRect(10, 35, 70, 20), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(MouseLayer, DetectionNeedsTwoButtons) {
  EXPECT_TRUE(DetectMouse());
  Open("vga", false);
  EXPECT_FALSE(DetectMouse());
}

TEST_F(MouseLayer, WithoutAMouseThePointerCallsLeaveEverythingAlone) {
  Open("vga", false);
  InitMouse();
  EXPECT_FALSE(MousePresent);
  // Recognisable values, so that a poll that wrote any position would show.
  PointerX = 123;
  PointerY = 45;
  LeftButton = false;
  // The host clicks although the program has no mouse: LeftButton must stay false, and
  // WaitButtonRelease must return instead of waiting for a release.
  platform::HostClick();
  PollMouse();
  WaitButtonRelease();
  EXPECT_EQ(PointerX, 123);
  EXPECT_EQ(PointerY, 45);
  EXPECT_FALSE(LeftButton);
}

TEST_F(MouseLayer, InitShowsTheCrosshairShapeAndDefaultShapeHidesIt) {
  InitMouse();
  ASSERT_TRUE(MousePresent);
  EXPECT_TRUE(platform::PointerVisible());
  EXPECT_EQ(platform::TheMouse().hot_x, 7);
  EXPECT_EQ(platform::TheMouse().masks[16 + 7], 0xFC7E);
  platform::HostMovePointer(200, 100);
  // The expected hot spot is 0, 0, so starting from -1 proves that SetPointerShape writes both.
  std::int16_t hx = -1, hy = -1;
  SetPointerShape(kDefaultPointer, hx, hy);
  EXPECT_EQ(hx, 0);
  EXPECT_EQ(hy, 0);
  EXPECT_FALSE(platform::PointerVisible());
  EXPECT_EQ(platform::TheMouse().x, 200);  // put back where it was, not centred
  // Choosing the default shape left the pointer hidden, so it takes a ShowPointer call to bring it
  // back.
  ShowPointer();
  EXPECT_TRUE(platform::PointerVisible());
  SetPointerShape(kHandPointer, hx, hy);
  EXPECT_EQ(hx, 4);
  EXPECT_EQ(hy, 1);
}

}  // namespace
