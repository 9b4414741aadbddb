// SPDX-License-Identifier: MIT
#include "toolkit/display.h"

#include <cstdio>

#include "machine/host.h"
#include "machine/machine.h"
#include "toolkit/services.h"
#include "toolkit/state.h"

// Opens the graphics display and works out the screen geometry that the rest of the program lays
// itself out from. These names are references into TheToolkit, filled in by OpenDisplay; the
// column and row functions compute from MaxX and MaxY at each call, so they are meaningful only
// after it has run.
std::int16_t& GraphDriver = TheToolkit.GraphDriver;
std::int16_t& GraphMode = TheToolkit.GraphMode;
bool& ColourDisplay = TheToolkit.ColourDisplay;
std::int16_t& MaxX = TheToolkit.MaxX;
std::int16_t& MaxY = TheToolkit.MaxY;
std::int16_t& AreaCentreX = TheToolkit.AreaCentreX;
std::int16_t& AreaCentreY = TheToolkit.AreaCentreY;

namespace {
constexpr std::uint8_t kHerculesGraphicsMode = 6;
constexpr int kSidePanelWidth = 100;
constexpr int kSidePanelInset = 15;  // from the panel's left edge to its buttons
constexpr int kPlaceSlack = 5;       // columns left of the panel that take no charge
constexpr int kExitButtonAbove = 30;
}  // namespace

std::int16_t DrawingAreaRight() {
  return static_cast<std::int16_t>(SidePanelLeft() - 1);
}
// With MaxX = 639 the panel starts at column 539, so the drawing area ends at 538, the buttons
// start at 554 and the last place for a charge is 534.
std::int16_t SidePanelLeft() {
  return static_cast<std::int16_t>(MaxX - kSidePanelWidth);
}
std::int16_t SidePanelColumn() {
  return static_cast<std::int16_t>(SidePanelLeft() + kSidePanelInset);
}
std::int16_t LastPlaceColumn() {
  return static_cast<std::int16_t>(SidePanelLeft() - kPlaceSlack);
}
std::int16_t ExitButtonY() {
  return static_cast<std::int16_t>(MaxY - kExitButtonAbove);
}

void FatalGraphicsError(std::string_view name) {
  const std::string message = GraphErrorMsg(GraphResult());
  std::printf("%.*s: %s\n", static_cast<int>(name.size()), name.data(), message.c_str());
  // The message is flushed before the halt so that it is not left in the output buffer.
  std::fflush(stdout);
  platform::Halt(1);
}

void OpenDisplay() {
  // Drivers and font are registered before InitGraph, which needs the detected driver; the first
  // failure ends the program.
  if (RegisterDriver(kDriverCodeCga) < 0) FatalGraphicsError("CGA");
  if (RegisterDriver(kDriverCodeEgaVga) < 0) FatalGraphicsError("EGA/VGA");
  if (RegisterDriver(kDriverCodeHerc) < 0) FatalGraphicsError("Herc");
  if (RegisterFont(kSmallFont) < 0) FatalGraphicsError("Small");
  int driver = kDriverDetect, mode = 0;
  DetectGraph(driver, mode);
  // The Hercules driver finds the card's graphics page only when the BIOS says so.
  if (driver == kDriverHercMono) platform::TheMachine().bios_video_mode = kHerculesGraphicsMode;
  InitGraph(driver, mode, "");
  GraphDriver = static_cast<std::int16_t>(driver);
  GraphMode = static_cast<std::int16_t>(mode);
  ColourDisplay = driver != kDriverHercMono && driver != kDriverCga;
  MaxX = static_cast<std::int16_t>(GetMaxX());
  MaxY = static_cast<std::int16_t>(GetMaxY());
  // The centre leaves out the side panel: for a 640 by 480 screen, (639 - 100) / 2 = 269.5 and 479
  // / 2 = 239.5, which round to 270 and 240.
  const Real48 cx = (MaxX - kSidePanelWidth) / 2.0L;
  const Real48 cy = MaxY / 2.0L;
  AreaCentreX = static_cast<std::int16_t>(RoundHalfAway(cx));
  AreaCentreY = static_cast<std::int16_t>(RoundHalfAway(cy));
}

int ColourFor(int colour, int mono_colour) {
  return ColourDisplay ? colour : mono_colour;
}
