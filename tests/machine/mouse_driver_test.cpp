// SPDX-License-Identifier: MIT
#include "machine/mouse_driver.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "machine/graph.h"
#include "machine/host.h"
#include "machine/machine.h"

namespace {

// Drives the mouse driver as a program would, through registers handed to MouseInterrupt, while
// the Host calls play the user's hand. The machine and driver state is global, so each test starts
// from a fresh machine with a 640 x 480 screen and a reset driver.
class MouseDriver : public ::testing::Test {
 protected:
  void SetUp() override { Start(true); }
  void Start(bool installed) {
    platform::ResetMachine(platform::VgaCard(), installed);
    int driver = kDriverDetect, mode = 0;
    InitGraph(driver, mode, "");
    platform::ResetMouseDriver();
  }
  // Starts from fresh registers each time, so only the driver's own state carries over between
  // calls; results come back in the returned copy.
  Registers Call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                 std::uint16_t dx = 0) {
    Registers r;
    r.AX = ax;
    r.BX = bx;
    r.CX = cx;
    r.DX = dx;
    MouseInterrupt(r);
    return r;
  }
};

TEST_F(MouseDriver, ResetReportsTwoButtonsHidesAndCentres) {
  // Shown and moved off centre first, so that the hidden, centred pointer below can only come from
  // the reset.
  Call(1);
  platform::HostMovePointer(10, 10);
  const Registers r = Call(0);
  EXPECT_EQ(r.AX, 0xFFFF);
  EXPECT_EQ(r.BX, 2);
  EXPECT_FALSE(platform::PointerVisible());
  const Registers pos = Call(3);
  EXPECT_EQ(pos.CX, 320);
  EXPECT_EQ(pos.DX, 240);
}

TEST_F(MouseDriver, VisibilityCounterNeverRisesAboveZero) {
  Call(0);
  EXPECT_FALSE(platform::PointerVisible());
  Call(1);
  EXPECT_TRUE(platform::PointerVisible());
  Call(1);  // a second show does not store up
  // The counter goes from 0 to -1 here, then to -2; one show brings it to -1, still hidden, and
  // the next to 0.
  Call(2);
  EXPECT_FALSE(platform::PointerVisible());
  Call(2);
  Call(1);  // two hides need two shows
  EXPECT_FALSE(platform::PointerVisible());
  Call(1);
  EXPECT_TRUE(platform::PointerVisible());
}

TEST_F(MouseDriver, ReadsPositionAndButtonsAndMovesThePointer) {
  platform::HostMovePointer(100, 50);
  platform::HostSetButtons(true, true);
  Registers r = Call(3);
  EXPECT_EQ(r.CX, 100);
  EXPECT_EQ(r.DX, 50);
  EXPECT_EQ(r.BX, 3);
  Call(4, 0, 700, 600);  // clamped to the screen
  r = Call(3);
  EXPECT_EQ(r.CX, 639);
  EXPECT_EQ(r.DX, 479);
}

// The host hears of every move the program makes, a reset's to the centre too.
class MovesHeard final : public platform::Host {
 public:
  std::vector<std::pair<int, int>> moves;
  void Poll(bool) override {}
  void WaitForInput() override {}
  void Delay(unsigned) override {}
  void Sound(unsigned) override {}
  void NoSound() override {}
  void PointerMovedByProgram(int x, int y) override { moves.emplace_back(x, y); }
  void ScreenChanged() override {}
};

TEST_F(MouseDriver, TheHostHearsOfTheProgramsMovesAndResets) {
  MovesHeard host;
  platform::SetHost(&host);
  Call(4, 0, 100, 50);
  Call(0);
  // The host is a local, so it is detached before it goes out of scope.
  platform::SetHost(nullptr);
  EXPECT_EQ(host.moves, (std::vector<std::pair<int, int>>{{100, 50}, {320, 240}}));
}

TEST_F(MouseDriver, AClickComesUpOnceTheProgramHasReadItDown) {
  platform::HostClick();
  EXPECT_EQ(Call(3).BX & 1, 1);
  EXPECT_EQ(Call(3).BX & 1, 0);
}

TEST_F(MouseDriver, PointerIsCombinedOverTheScreenWithoutTouchingIt) {
  // Row 0: screen mask keeps the left half, cursor mask flips columns 0 and 15.
  std::uint16_t masks[32] = {};
  // Words 0 to 15 are the screen mask and 16 to 31 the cursor mask, one per row, with bit 15 as
  // the leftmost column.
  masks[0] = 0xFF00;
  for (int i = 1; i < 16; ++i) masks[i] = 0xFFFF;
  masks[16] = 0x8001;
  Registers r;
  r.AX = 9;
  r.BX = 0;
  r.CX = 0;
  r.Masks = masks;
  MouseInterrupt(r);
  Call(1);
  Call(4, 0, 10, 20);
  SetFillStyle(kSolidFill, 6);
  Bar(0, 0, 639, 479);
  const auto before = platform::TheMachine().screen.pixels;
  auto shown = before;
  platform::ComposePointer(shown.data(), 640, 480, true);
  EXPECT_EQ(platform::TheMachine().screen.pixels, before);
  // The row starts at x = 10, so 17, 18 and 25 are columns 7, 8 and 15.
  EXPECT_EQ(shown[20 * 640 + 10], 6 ^ 15);  // kept, then flipped
  EXPECT_EQ(shown[20 * 640 + 17], 6);       // kept
  EXPECT_EQ(shown[20 * 640 + 18], 0);       // cleared by the screen mask
  EXPECT_EQ(shown[20 * 640 + 25], 15);      // cleared, then flipped
  EXPECT_EQ(shown[21 * 640 + 10], 6);       // rows below untouched by these masks
}

TEST_F(MouseDriver, HotSpotShiftsThePointer) {
  std::uint16_t masks[32] = {};
  for (int i = 0; i < 16; ++i) masks[i] = 0xFFFF;
  // Bit 8 is column 15 - 8 = 7. With the hot spot at (7, 7) too, the pixel lands exactly on the
  // pointer's position, not at (107, 107).
  masks[16 + 7] = 0x0100;  // a single pixel at row 7, column 7
  Registers r;
  r.AX = 9;
  r.BX = 7;
  r.CX = 7;
  r.Masks = masks;
  MouseInterrupt(r);
  Call(1);
  Call(4, 0, 100, 100);
  std::vector<std::uint8_t> shown(640 * 480, 0);
  platform::ComposePointer(shown.data(), 640, 480, true);
  EXPECT_EQ(shown[100 * 640 + 100], 15);
  int lit = 0;
  for (auto p : shown) lit += p != 0;
  EXPECT_EQ(lit, 1);
}

TEST_F(MouseDriver, WithoutADriverACallHasNoEffect) {
  Start(false);
  // AX stays 0 where an installed driver answers 0xFFFF.
  const Registers r = Call(0, 0, 0, 0);
  EXPECT_EQ(r.AX, 0);
  EXPECT_EQ(r.BX, 0);
  Call(1);
  EXPECT_FALSE(platform::PointerVisible());
}

}  // namespace
