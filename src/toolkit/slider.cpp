// SPDX-License-Identifier: MIT
#include "toolkit/slider.h"

#include <cmath>

#include "machine/keys.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

constexpr int kThumbOffset = 8;   // the thumb's left edge at position 0, from the slider's x
constexpr int kThumbWidth = 4;    // columns right of its left edge
constexpr int kTravelSlack = 19;  // width minus the thumb's travel
constexpr int kTextRight = 70;    // the value's right end, from x
constexpr int kTextAbove = 25;    // the value's top, above y
constexpr int kArrowStep = 2;     // pixels per arrow key

void WriteValue(std::int16_t x, std::int16_t y, const std::string& text) {
  SetColor(kWhite);
  SetTextJustify(kRightText, kTopText);
  OutTextXY(x + kTextRight, y - kTextAbove, text);
  SetTextJustify(kLeftText, kTopText);
}

void FillBlack(int x1, int y1, int x2, int y2) {
  SetFillStyle(kSolidFill, kBlack);
  Bar(x1, y1, x2, y2);
}

// The picture under the thumb, released however the slider ends: the program
// can be stopped while the thumb moves.
struct ThumbImage {
  std::size_t size;
  ImageBlock block = GetMem(size);
  ~ThumbImage() { FreeMem(block, size); }
};

}  // namespace

long double SliderValue(std::int16_t width, std::int16_t position, Real48 minimum, Real48 maximum) {
  return minimum +
         (static_cast<long double>(maximum) - minimum) * position / (width - kTravelSlack);
}

std::string SliderDrawnText(long double value) {
  const long double magnitude = RoundHalfAway(std::fabs(value));
  const std::string text =
      std::string(value < 0 ? "-" : "").append(std::to_string(static_cast<long long>(magnitude)));
  return text.size() < 2 ? " " + text : text;
}

std::string SliderMovingText(long double value) {
  return std::to_string(static_cast<long long>(std::trunc(value)));
}

void DrawSlider(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t position,
                Real48 minimum, Real48 maximum) {
  const Real48 value = SliderValue(width, position, minimum, maximum);
  WriteValue(x, y, SliderDrawnText(value));

  const int w = width;
  FillBlack(x + 2, y + 2, x + w - 2, y + 18);
  const int shadow = ColourFor(kDarkGray, kBlack), light = ColourFor(kWhite, kBlack);
  SetFillStyle(kSolidFill, shadow);
  Bar(x, y, x + 1, y + 19);
  Bar(x + 2, y, x + w - 1, y + 1);
  SetFillStyle(kSolidFill, light);
  Bar(x + w - 1, y + 1, x + w, y + 20);
  Bar(x + 1, y + 19, x + w - 2, y + 20);

  const int thumb = x + kThumbOffset + position;
  DrawPanel(static_cast<std::int16_t>(thumb), static_cast<std::int16_t>(y + 2),
            static_cast<std::int16_t>(thumb + kThumbWidth), static_cast<std::int16_t>(y + 18),
            false);
}

void RunSlider(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t& position,
               Real48 minimum, Real48 maximum, Real48& value) {
  WaitButtonRelease();
  int thumb = x + kThumbOffset + position;
  const ThumbImage saved{ImageSize(thumb, y + 2, thumb + kThumbWidth, y + 18)};
  const ImageBlock image = saved.block;
  GetImage(thumb, y + 2, thumb + kThumbWidth, y + 18, image);
  SetFillStyle(kSolidFill, kBlack);

  SetPointerShape(kHandPointer);
  SetPointerPos(static_cast<std::int16_t>(thumb - 4), static_cast<std::int16_t>(y + 20));
  ShowPointer();

  const int left_end = x + kThumbOffset, right_end = x + width - 11;
  platform::KeyCode last_key;
  // Putting the thumb back where it already stands changes no pixel, so it is
  // put back only after it was blackened; a waiting slider then draws nothing.
  bool thumb_erased = true;
  do {
    if (thumb_erased) PutImage(thumb, y + 2, image, kCopyPut);
    thumb_erased = false;
    bool changed = false;
    if (MousePresent) {
      PollMouse();
      if (left_end <= PointerX && PointerX <= right_end && PointerX != thumb) {
        HidePointer();
        changed = true;
        Bar(thumb, y + 2, thumb + kThumbWidth, y + 18);
        thumb_erased = true;
        thumb = PointerX;
        ShowPointer();
      }
    }
    if (!MousePresent && KeyPressed()) {
      last_key = ReadKeyCode();
      if (last_key.extended) {
        changed = true;
        const std::uint8_t code = last_key.code;
        if (code == platform::kScanRight && thumb < x + width - 12) {
          Bar(thumb, y + 2, thumb + kThumbWidth, y + 18);
          thumb_erased = true;
          thumb += kArrowStep;
        } else if (code == platform::kScanLeft && thumb > x + 9) {
          Bar(thumb, y + 2, thumb + kThumbWidth, y + 18);
          thumb_erased = true;
          thumb -= kArrowStep;
        }
      }
    }
    if (changed) {
      value =
          SliderValue(width, static_cast<std::int16_t>(thumb - x - kThumbOffset), minimum, maximum);
      Bar(x + 5, y - 28, x + 73, y - 12);
      WriteValue(x, y, SliderMovingText(value));
    }
    // An extended key's second code ends the slider as a plain Enter or Esc would.
  } while (!LeftButton && last_key.code != platform::kEnter && last_key.code != platform::kEsc);

  WaitButtonRelease();
  ResetMouse();
  PutImage(thumb, y + 2, image, kCopyPut);
  position = static_cast<std::int16_t>(thumb - x - kThumbOffset);
}
