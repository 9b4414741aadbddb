// SPDX-License-Identifier: MIT
#include "toolkit/display.h"

#include "machine/host.h"
#include "toolkit/toolkit_fixture.h"

namespace {

using DisplayStart = OpenedDisplay;

// Opens each card in turn and reads the globals that opening sets. The vertical centre is half of
// MaxY rounded up, as 479 / 2 = 239.5 gives 240. Hercules is 80 columns wider than the others,
// which moves its horizontal centre by 40, from 270 to 310.
TEST_F(DisplayStart, GeometryOfTheFourDisplays) {
  struct Case {
    const char* card;
    int driver, max_x, max_y, centre_x, centre_y;
    bool colour;
  } cases[] = {{"vga", 9, 639, 479, 270, 240, true},
               {"ega", 3, 639, 349, 270, 175, true},  // 174.5: the half goes away from zero
               {"cga", 1, 639, 199, 270, 100, false},
               {"herc", 7, 719, 347, 310, 174, false}};
  for (const auto& c : cases) {
    Open(c.card);
    EXPECT_EQ(GraphDriver, c.driver) << c.card;
    EXPECT_EQ(MaxX, c.max_x) << c.card;
    EXPECT_EQ(MaxY, c.max_y) << c.card;
    EXPECT_EQ(AreaCentreX, c.centre_x) << c.card;
    EXPECT_EQ(AreaCentreY, c.centre_y) << c.card;
    EXPECT_EQ(ColourDisplay, c.colour) << c.card;
    // A colour display takes the first argument, a monochrome one the second.
    EXPECT_EQ(ColourFor(7, 1), c.colour ? 7 : 1) << c.card;
  }
}

TEST_F(DisplayStart, HerculesGetsItsBiosModeByteBeforeOpening) {
  Open("vga");
  EXPECT_EQ(platform::TheMachine().bios_video_mode, 3);
  Open("herc");
  EXPECT_EQ(platform::TheMachine().bios_video_mode, 6);
}

TEST_F(DisplayStart, RefusedDriverEndsWithItsNameAndTheReason) {
  platform::ResetMachine(platform::VgaCard(), true);
  platform::TheMachine().display_failure = "cannot open a window";
  testing::internal::CaptureStdout();
  // Starts at -1 so that an OpenDisplay that returns without throwing fails the status check
  // below.
  int status = -1;
  try {
    OpenDisplay();
  } catch (const platform::ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EGA/VGA: cannot open a window\n");
  EXPECT_EQ(status, 1);

  // A second card shows that the name in front of the reason follows the driver. The output needs
  // a new capture, as reading the first one ended it.
  platform::ResetMachine(*platform::CardNamed("herc"), true);
  platform::TheMachine().display_failure = "no screen";
  testing::internal::CaptureStdout();
  EXPECT_THROW(OpenDisplay(), platform::ProgramExit);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Herc: no screen\n");
}

}  // namespace
