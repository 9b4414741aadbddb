// SPDX-License-Identifier: MIT
#include "machine/graph.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "machine/heap.h"
#include "machine/machine.h"

namespace {

// Draws through the graphics calls and reads the result back from the machine's pixel buffer. The
// machine is global state shared by the tests, so SetUp resets it and opens a VGA screen before
// each one; a test that needs another card resets it again. Shape tests count lit pixels in a
// region, while the image tests fill the screen with noise and compare whole buffers before and
// after. The last test hooks in a watcher and compares the calls it is told of instead of pixels.
class Graph : public ::testing::Test {
 protected:
  // The reset comes first because it selects the card that detection then finds. The name must be
  // one CardNamed knows, since its result is dereferenced at once.
  void Open(const char* card) {
    platform::ResetMachine(*platform::CardNamed(card), true);
    RegisterDriver(kDriverCodeEgaVga);
    RegisterFont(kSmallFont);
    int driver = kDriverDetect, mode = 0;
    InitGraph(driver, mode, "");
  }
  void SetUp() override { Open("vga"); }
  // Takes screen coordinates, whatever the viewport, and does no bounds check, so the point must
  // be on the screen. Rows are stored one after another: on a 640-wide screen (3, 2) is index 2 *
  // 640 + 3 = 1283.
  int At(int x, int y) {
    const auto& s = platform::TheMachine().screen;
    return s.pixels[static_cast<std::size_t>(y) * s.width + x];
  }
  // Both corners are included, and must be given in ascending order or the count is 0.
  int Lit(int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += At(x, y) != 0;
    return n;
  }
};

TEST_F(Graph, DetectionOpensTheChosenCard) {
  struct Case {
    const char* card;
    int driver, mode, max_x, max_y, max_colour;
  } cases[] = {{"vga", 9, 2, 639, 479, 15},
               {"ega", 3, 1, 639, 349, 15},
               {"cga", 1, 4, 639, 199, 1},
               {"herc", 7, 0, 719, 347, 1}};
  for (const auto& c : cases) {
    platform::ResetMachine(*platform::CardNamed(c.card), true);
    int driver = 0, mode = 0;
    // Detection and opening are separate steps here, so InitGraph gets an explicit driver and
    // mode; Open covers the kDriverDetect route.
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, c.driver) << c.card;
    EXPECT_EQ(mode, c.mode) << c.card;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), kGrOk);
    EXPECT_EQ(GetMaxX(), c.max_x) << c.card;
    EXPECT_EQ(GetMaxY(), c.max_y) << c.card;
    EXPECT_EQ(GetMaxColor(), c.max_colour) << c.card;
  }
}

TEST_F(Graph, LinesIncludeBothEndPoints) {
  SetColor(14);
  Line(10, 10, 13, 10);
  EXPECT_EQ(Lit(0, 0, 30, 30), 4);
  EXPECT_EQ(At(10, 10), 14);
  EXPECT_EQ(At(13, 10), 14);
  Line(20, 20, 20, 20);  // a single point
  EXPECT_EQ(At(20, 20), 14);
  SetColor(2);
  Line(100, 50, 90, 45);  // right to left, shallow
  EXPECT_EQ(At(100, 50), 2);
  EXPECT_EQ(At(90, 45), 2);
  // A shallow line lights one pixel per column: columns 90 to 100 make 11.
  EXPECT_EQ(Lit(90, 45, 100, 50), 11);
}

TEST_F(Graph, MoveToLineToAndRectangle) {
  SetColor(15);
  MoveTo(5, 5);
  LineTo(9, 5);
  EXPECT_EQ(GetX(), 9);
  LineTo(9, 9);
  // Two runs of 5 pixels share the corner (9, 5), hence 9 and not 10.
  EXPECT_EQ(Lit(0, 0, 20, 20), 9);
  ClearDevice();
  Rectangle(30, 30, 34, 33);
  EXPECT_EQ(Lit(25, 25, 40, 40), 14);  // the outline of a 5 x 4 rectangle
  EXPECT_EQ(At(32, 31), 0);
}

TEST_F(Graph, BarsFillBothCornersInEitherOrder) {
  SetFillStyle(kSolidFill, 4);
  Bar(10, 10, 14, 12);
  const auto first = platform::TheMachine().screen.pixels;
  EXPECT_EQ(Lit(0, 0, 30, 30), 15);
  ClearDevice();
  Bar(14, 12, 10, 10);
  EXPECT_EQ(platform::TheMachine().screen.pixels, first);
  ClearDevice();
  Bar(14, 10, 10, 12);
  EXPECT_EQ(platform::TheMachine().screen.pixels, first);
  // The last solid bar is still on the screen, so a count of 0 shows that the empty style
  // overwrites pixels instead of skipping them.
  SetFillStyle(kEmptyFill, 4);  // the empty style fills with the background
  Bar(10, 10, 14, 12);
  EXPECT_EQ(Lit(0, 0, 30, 30), 0);
}

TEST_F(Graph, ViewportsOffsetAndClip) {
  SetViewPort(100, 100, 120, 110, true);
  SetColor(15);
  // In screen terms this runs from column 50 to 150; clipping keeps 100 to 120, which is 21
  // pixels. Without clipping, further down, all 101 remain.
  Line(-50, 5, 50, 5);
  EXPECT_EQ(Lit(0, 105, 639, 105), 21);  // columns 100 to 120 only
  EXPECT_EQ(At(100, 105), 15);
  EXPECT_EQ(At(121, 105), 0);
  PutPixel(0, 0, 3);
  EXPECT_EQ(At(100, 100), 3);
  ClearViewPort();
  EXPECT_EQ(Lit(0, 0, 639, 479), 0);

  SetViewPort(100, 100, 120, 110, false);  // offset without clipping
  Line(-50, 5, 50, 5);
  EXPECT_EQ(Lit(0, 105, 639, 105), 101);
  SetViewPort(0, 0, 639, 479, false);
  Line(-1000, 300, 2000, 300);  // far off the screen is clipped, never written
  EXPECT_EQ(Lit(0, 300, 639, 300), 640);
  SetFillStyle(kSolidFill, 2);
  Bar(-10, -10, 5000, 3);
  EXPECT_EQ(Lit(0, 0, 639, 3), 640 * 4);
}

TEST_F(Graph, TwoColourCardsLightEveryNonZeroColour) {
  Open("cga");
  SetColor(14);
  PutPixel(3, 3, 14);
  // 14 and 8 both have a clear lowest bit, so merely masking the colour to one bit would store 0
  // here.
  PutPixel(4, 3, 8);
  PutPixel(5, 3, 0);
  EXPECT_EQ(At(3, 3), 1);
  EXPECT_EQ(At(4, 3), 1);
  EXPECT_EQ(At(5, 3), 0);
  EXPECT_EQ(platform::PaletteRgb(1, false), 0xFFFFFFu);
  EXPECT_EQ(platform::PaletteRgb(7, true), 0xAAAAAAu);
}

TEST_F(Graph, FilledDiscOfRadiusThreeFitsSevenBySeven) {
  SetColor(14);
  SetFillStyle(kSolidFill, 14);
  FillEllipse(16, 16, 3, 3);
  // Equal counts mean that nothing is lit outside the box 16 - 3 to 16 + 3.
  EXPECT_EQ(Lit(0, 0, 40, 40), Lit(13, 13, 19, 19));
  EXPECT_EQ(At(13, 16), 14);
  EXPECT_EQ(At(19, 16), 14);
  EXPECT_EQ(At(16, 13), 14);
  EXPECT_EQ(At(13, 13), 0);  // round, not square
  EXPECT_EQ(At(16, 16), 14);
}

class GraphImages : public Graph {
 protected:
  // The fixed seed gives the same noise on each run, and noise makes a block put back one pixel
  // off show up.
  void Scribble() {
    std::mt19937 rng(7);
    for (auto& p : platform::TheMachine().screen.pixels) p = static_cast<std::uint8_t>(rng() % 16);
  }
};

TEST_F(GraphImages, CopyRoundTripGivesBackThePixels) {
  Scribble();
  const auto before = platform::TheMachine().screen.pixels;
  const std::size_t size = ImageSize(50, 60, 150, 120);
  ImageBlock block = GetMem(size);
  GetImage(50, 60, 150, 120, block);
  SetFillStyle(kSolidFill, 7);
  Bar(50, 60, 150, 120);
  PutImage(50, 60, block, kCopyPut);
  FreeMem(block, size);
  EXPECT_EQ(platform::TheMachine().screen.pixels, before);
}

TEST_F(GraphImages, XorTwiceLeavesNoTrace) {
  Scribble();
  const auto before = platform::TheMachine().screen.pixels;
  const std::size_t size = ImageSize(0, 0, 6, 6);
  ImageBlock block = GetMem(size);
  GetImage(0, 0, 6, 6, block);
  PutImage(300, 200, block, kXorPut);
  // Without this check a PutImage that did nothing would pass the test.
  EXPECT_NE(platform::TheMachine().screen.pixels, before);
  PutImage(300, 200, block, kXorPut);
  FreeMem(block, size);
  EXPECT_EQ(platform::TheMachine().screen.pixels, before);
}

TEST_F(GraphImages, RectanglesPartlyOffTheScreenAreClipped) {
  Scribble();
  const auto before = platform::TheMachine().screen.pixels;
  // Two blocks straddle opposite corners, one hangs off the left edge and the bottom, and the one
  // at x = 700 lies wholly outside the 640 columns.
  for (auto [x, y] : {std::pair{-8, -8}, {635, 475}, {-20, 470}, {700, 10}}) {
    const std::size_t size = ImageSize(x, y, x + 16, y + 16);
    ImageBlock block = GetMem(size);
    GetImage(x, y, x + 16, y + 16, block);
    SetFillStyle(kSolidFill, 15);
    Bar(x, y, x + 16, y + 16);
    PutImage(x, y, block, kCopyPut);
    FreeMem(block, size);
    EXPECT_EQ(platform::TheMachine().screen.pixels, before) << x << "," << y;
  }
  // Putting a block far away writes nothing at all.
  const std::size_t size = ImageSize(0, 0, 9, 9);
  ImageBlock block = GetMem(size);
  GetImage(0, 0, 9, 9, block);
  PutImage(5000, -5000, block, kCopyPut);
  PutImage(-5, -5, block, kCopyPut);
  FreeMem(block, size);
  // The block's top-left corner went to (-5, -5), so its pixel (5, 5) lands on (0, 0).
  EXPECT_EQ(At(0, 0), before[5 * 640 + 5]);
}

TEST_F(GraphImages, BlocksAreCounted) {
  const auto live = platform::LiveBlockCount();
  ImageBlock a = GetMem(ImageSize(0, 0, 3, 3));
  EXPECT_EQ(platform::LiveBlockCount(), live + 1);
  FreeMem(a, ImageSize(0, 0, 3, 3));
  // FreeMem also sets the caller's pointer to null.
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(platform::LiveBlockCount(), live);
}

TEST_F(Graph, RegistrationRefusesTheDriverOfACardThatCannotBeShown) {
  platform::ResetMachine(platform::VgaCard(), true);
  platform::TheMachine().display_failure = "no display";
  EXPECT_GE(RegisterDriver(kDriverCodeCga), 0);
  EXPECT_LT(RegisterDriver(kDriverCodeEgaVga), 0);
  // The message must be fetched with the first GraphResult call, as that call clears the error.
  EXPECT_EQ(GraphErrorMsg(GraphResult()), "no display");
  EXPECT_EQ(GraphResult(), kGrOk);  // reading the result resets it
  EXPECT_LT(RegisterFont(1), 0);
}

// What the call watcher is told, call by call.
struct Seen {
  platform::GraphCall::Kind kind;
  int x1, y1, x2, y2, colour;
  std::string text;
  int size;
  // Comparing the vectors relies on this; a field added to the struct joins the comparison by
  // itself.
  bool operator==(const Seen&) const = default;
};

struct Recorder : platform::CallWatcher {
  std::vector<Seen> seen;
  void Called(const platform::GraphCall& c) override {
    // The values follow the field order of Seen. The text is copied into a string of its own, so
    // the record does not depend on the call's data afterwards.
    seen.push_back({c.kind, c.x1, c.y1, c.x2, c.y2, c.colour, std::string(c.text), c.size});
  }
};

using Kind = platform::GraphCall::Kind;

TEST_F(Graph, WatcherSeesEachCallInScreenCoordinates) {
  Recorder recorder;
  platform::WatchCalls(&recorder);
  SetViewPort(100, 50, 400, 300, true);
  SetColor(4);
  Line(1, 2, 3, 4);
  Rectangle(0, 0, 5, 6);
  PutPixel(-200, 7, 9);  // outside the viewport: clipped, still seen
  SetFillStyle(kSolidFill, 2);
  Bar(30, 40, 10, 20);  // corners given in either order come in order
  FillEllipse(50, 50, 3, 2);
  SetTextStyle(kSmallFont, 0, 4);
  SetTextJustify(kRightText, kTopText);
  OutTextXY(200, 10, "Dados");
  SetTextJustify(kLeftText, kTopText);
  MoveTo(5, 6);
  OutText("ok");
  const std::size_t size = ImageSize(0, 0, 9, 4);
  ImageBlock block = GetMem(size);
  GetImage(0, 0, 9, 4, block);
  PutImage(20, 30, block, kCopyPut);
  PutImage(20, 30, block, kXorPut);  // a sprite's move, not a cover
  FreeMem(block, size);
  ClearViewPort();
  // The recorder is a local, so it is unhooked before it goes out of scope. The line drawn next
  // must not appear in the list.
  platform::WatchCalls(nullptr);
  Line(0, 0, 9, 9);

  // Measured while the small font at size 4 is still set, so it matches the width used for the
  // right-justified text.
  const int dados = TextWidth("Dados");
  // Coordinates are shifted by the viewport's corner (100, 50): the disc at (50, 50) with radii 3
  // and 2 spans 147 to 153 and 98 to 102. A rectangle arrives as four lines. For text the second
  // point is the anchor, 200 + 100 = 300, and the first is where the text starts.
  const std::vector<Seen> expected = {
      {Kind::kLine, 101, 52, 103, 54, 4, "", 0},
      {Kind::kLine, 100, 50, 105, 50, 4, "", 0},
      {Kind::kLine, 105, 50, 105, 56, 4, "", 0},
      {Kind::kLine, 105, 56, 100, 56, 4, "", 0},
      {Kind::kLine, 100, 56, 100, 50, 4, "", 0},
      {Kind::kPixel, -100, 57, -100, 57, 9, "", 0},
      {Kind::kBar, 110, 70, 130, 90, 2, "", 0},
      {Kind::kDisc, 147, 98, 153, 102, 2, "", 0},
      {Kind::kText, 300 - dados, 60, 300, 60, 4, "Dados", 4},
      {Kind::kText, 105, 56, 105, 56, 4, "ok", 4},
      {Kind::kCover, 120, 80, 129, 84, 0, "", 0},
      {Kind::kCover, 100, 50, 400, 300, 0, "", 0},
  };
  EXPECT_EQ(recorder.seen, expected);
}

}  // namespace
