// SPDX-License-Identifier: MIT
#include "toolkit/value_control.h"

#include "machine/keys.h"
#include "toolkit/display.h"
#include "toolkit/entry.h"
#include "toolkit/mouse.h"
#include "toolkit/slider.h"
#include "toolkit/widgets.h"

namespace {

// Places a dialog's value controls and buttons, finds which one a click or key chose, and passes
// the work on to the entry field or the slider. X, BoxY and SliderY give a control's place to
// drawing, hit testing and editing alike, so the three agree. The index in a DialogHit picks the
// control for EditControlBox or RunControlSlider.
constexpr int kSliderBelowBox = 30;
constexpr std::int16_t kBoxWidth = 75;

std::int16_t X(const ValueControl& c) {
  return static_cast<std::int16_t>(AreaCentreX + c.dx);
}
std::int16_t BoxY(const ValueControl& c) {
  return static_cast<std::int16_t>(AreaCentreY + c.dy);
}
std::int16_t SliderY(const ValueControl& c) {
  return static_cast<std::int16_t>(BoxY(c) + kSliderBelowBox);
}

bool OnButton(const DialogButton& b) {
  // For these buttons dy is a row in pointer coordinates, not an offset from the centre, and dx is
  // not used.
  if (b.on_side_panel) return PointerOnSideButton(static_cast<std::int16_t>(b.dy));
  return PointerInRect(At(AreaCentreX + b.dx), At(AreaCentreY + b.dy), kTextButtonWidth,
                       kButtonHeight);
}

}  // namespace

void DrawDialogButton(const DialogButton& b, std::uint8_t state, std::string_view text) {
  DrawTextButton(state, text, At(AreaCentreX + b.dx), At(AreaCentreY + b.dy));
}

DialogHit ReadDialogHit(std::span<const ValueControl> controls,
                        std::span<const DialogButton> buttons) {
  using Kind = DialogHit::Kind;
  const UserInput input = WaitDialogInput();
  // Plain keys stop here because the tests below compare the code alone: a character with the same
  // number as a scan code would otherwise choose a control.
  if (!input.click && !input.key.extended) {
    return {input.IsKey(platform::kEsc) ? Kind::kEsc : Kind::kNone, 0};
  }
  for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
    const ValueControl& c = controls[i];
    if (input.click ? PointerInRect(X(c), BoxY(c), c.box_click_width, kButtonHeight)
                    : input.key.code == c.box_scan) {
      return {Kind::kBox, i};
    }
    if (input.click ? PointerInRect(X(c), SliderY(c), c.slider_click_width, kButtonHeight)
                    : input.key.code == c.slider_scan) {
      return {Kind::kSlider, i};
    }
  }
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    if (input.click ? OnButton(buttons[i]) : input.key.code == buttons[i].scan) {
      return {Kind::kButton, i};
    }
  }
  return {};
}

long double ThumbPlace(const ValueControl& c, long double value) {
  // The inverse of SliderValue, with the same travel of width - 19. For width 119 and a range of 0
  // to 50, the value 25 gives 25 * 100 / 50 = 50. The range must not be empty, and a value outside
  // it gives a place outside the travel.
  return (value - c.minimum) * (c.slider_width - 19) / (c.maximum - c.minimum);
}

void DrawControlBox(const ValueControl& c) {
  DrawValueBox(X(c), BoxY(c), kBoxWidth, "");
}

void DrawControlSlider(const ValueControl& c, std::int16_t position) {
  DrawSlider(X(c), SliderY(c), c.slider_width, position, c.minimum, c.maximum);
}

void EditControlBox(const ValueControl& c, std::int16_t start, Real48& value) {
  // The whole part lands in the local start and goes no further; the caller gets only value, held
  // to the range below.
  EditNumber(X(c), BoxY(c), start, value);
  if (value > c.maximum) value = c.maximum;
  if (value < c.minimum) value = c.minimum;
}

void RunControlSlider(const ValueControl& c, std::int16_t& position, Real48& value) {
  RunSlider(X(c), SliderY(c), c.slider_width, position, c.minimum, c.maximum, value);
}
