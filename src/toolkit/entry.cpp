// SPDX-License-Identifier: MIT
#include "toolkit/entry.h"

#include <charconv>
#include <cmath>
#include <string>

#include "machine/from_chars.h"
#include "machine/keys.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

constexpr std::size_t kInsertLimit = 6;  // insert mode takes no key beyond 6 characters
constexpr std::size_t kMaxLength = 255;  // the longest text a string holds
constexpr int kTextRight = 70, kTextDown = 5;
// The inside of the value box, within its two-pixel frame.
constexpr int kInsideLeft = 2, kInsideTop = 2, kInsideRight = 73, kInsideBottom = 18;
constexpr int kTextSize = 4;
constexpr long double kWholeLimit = 32767;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsNumberKey(char c) {
  return IsDigit(c) || c == '-' || c == '.' || c == 'E' || c == 'e';
}

// Whether text (after leading blanks) is a decimal number in full.
bool IsDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits_from = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == digits_from) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_from = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponent_from) return false;
  }
  return i == text.size();
}

// The field's editing state: the text, the 1-based character the cursor stands
// on (length + 1: after the last one) and the mode.
struct Field {
  std::int16_t x, y;
  std::string text;
  std::size_t cursor = 2;
  bool overwrite = false;

  std::int16_t PlacesFromRight() const {
    return static_cast<std::int16_t>(text.size() + 1 - cursor);
  }
  // The text and the caret are drawn and erased clipped to the inside of the
  // box. Overwrite mode sets no length limit, and a long text would otherwise
  // run left over the dialog's frame and the drawing, and erasing it in black
  // would take away what lay there. draw gets the box's corner as the viewport
  // sees it; the dialogs draw on the whole screen, unclipped, so that is put back.
  template <typename Draw>
  void InsideBox(Draw draw) const {
    SetViewPort(x + kInsideLeft, y + kInsideTop, x + kInsideRight, y + kInsideBottom, true);
    draw(static_cast<std::int16_t>(-kInsideLeft), static_cast<std::int16_t>(-kInsideTop));
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  }
  void Caret(bool visible) const {
    InsideBox([&](std::int16_t bx, std::int16_t by) {
      DrawEntryCaret(bx, by, PlacesFromRight(), visible, overwrite);
    });
  }
  void Write(const std::string& s, int colour) const {
    InsideBox([&](std::int16_t bx, std::int16_t by) {
      SetColor(colour);
      OutTextXY(bx + kTextRight, by + kTextDown, s);
    });
  }

  void TypeKey(char key) {
    if (overwrite) {
      if (cursor <= text.size()) text.erase(cursor - 1, 1);
      text.insert(cursor - 1, 1, key);
    } else if (text.size() < kInsertLimit) {
      text.insert(cursor - 1, 1, key);
    }
    if (text.size() > kMaxLength) text.resize(kMaxLength);
    if (cursor <= text.size()) ++cursor;
  }

  void ExtendedKey(std::uint8_t code) {
    switch (code) {
      case platform::kScanLeft:
        if (cursor > 1) --cursor;
        break;
      case platform::kScanRight:
        if (cursor <= text.size()) ++cursor;
        break;
      case platform::kScanIns:
        overwrite = !overwrite;
        break;
      case platform::kScanDel:
        if (cursor <= text.size()) text.erase(cursor - 1, 1);
        if (cursor > 1) --cursor;
        break;
      default:
        break;
    }
  }
};

}  // namespace

long double EntryTextValue(std::string_view text) {
  if (!IsDecimalNumber(text)) return 0;
  while (text.front() == ' ') text.remove_prefix(1);
  if (text.front() == '+') text.remove_prefix(1);
  // from_chars reads the same way whatever the locale.
  long double v = 0;
  const auto [end, error] = platform::FromChars(text.data(), text.data() + text.size(), v);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
      std::fabs(v) > Real48::Max()) {
    return 0;
  }
  return v;
}

std::int16_t EntryWholePart(long double value) {
  if (std::fabs(value) < kWholeLimit) return static_cast<std::int16_t>(std::trunc(value));
  return static_cast<std::int16_t>(value < 0 ? -kWholeLimit : kWholeLimit);
}

void EditNumber(std::int16_t x, std::int16_t y, std::int16_t& number, Real48& real_number) {
  Field field{x, y, std::to_string(number)};
  SetTextStyle(kSmallFont, 0, kTextSize);
  SetTextJustify(kRightText, kTopText);
  // The text is not drawn now: the box already shows the value.
  field.Caret(true);
  platform::KeyCode key;
  do {
    const std::string old = field.text;
    key = ReadKeyCode();
    field.Caret(false);
    if (key.extended) {
      field.ExtendedKey(key.code);
    } else if (IsNumberKey(static_cast<char>(key.code))) {
      field.TypeKey(static_cast<char>(key.code));
    }
    if (field.text != old) field.Write(old, 0);
    field.Write(field.text, 15);
    field.Caret(true);
    // An extended key's code never ends the field.
  } while (key.extended || key.code != platform::kEnter);

  if (!field.text.empty()) {
    real_number = EntryTextValue(field.text);
    number = EntryWholePart(real_number);
  }
  field.Caret(false);
  field.Write(field.text, 0);
}
