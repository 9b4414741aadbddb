// SPDX-License-Identifier: MIT
// What the tests of the drawings share: charge lists they own, a plotter that
// records what is drawn, the program's four examples, a host that presses a key in the
// middle of a drawing, and a VGA screen opened without the whole program.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "editing/examples.h"
#include "field/charges.h"
#include "field/plotter.h"
#include "machine/console.h"
#include "machine/graph.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "toolkit/display.h"

namespace field_test {

// A charge list that the test owns and frees; it never touches ChargeList.
class ChargeSet {
 public:
  ChargeSet() = default;
  ChargeSet(const ChargeSet&) = delete;
  ChargeSet& operator=(const ChargeSet&) = delete;
  ~ChargeSet() { ClearChargeList(head_); }
  // Appends a charge built as every creator builds one.
  Charge& Add(long double value, int x, int y) {
    Charge* c = NewCharge(value, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    AppendCharge(head_, c);
    return *c;
  }
  Charge* Head() const { return head_; }
  Charge*& List() { return head_; }
  Charge& operator[](int k) const {
    Charge* c = head_;
    while (k-- > 0) c = c->Next;
    return *c;
  }
  int Size() const {
    int n = 0;
    for (Charge* c = head_; c != nullptr; c = c->Next) ++n;
    return n;
  }

 private:
  Charge* head_ = nullptr;
};

// The four examples on the VGA screen, whose drawing area is centred on (270, 240).
constexpr int kAcx = 270, kAcy = 240;

inline void BuildExample(Example e, ChargeSet& set) {
  ::BuildExample(e, kAcx, kAcy, set.List());
}
constexpr Example kExamples[] = {Example::kDipole, Example::kHydrogenChloride,
                                 Example::kFourCharges, Example::kCapacitor};
inline const char* ExampleName(Example e) {
  switch (e) {
    case Example::kDipole:
      return "dipole";
    case Example::kHydrogenChloride:
      return "hcl";
    case Example::kFourCharges:
      return "quadrupole";
    case Example::kCapacitor:
      return "capacitor";
  }
  return "";
}
constexpr long double kExampleReference = 15;  // MaxChargeMagnitude after any example
// The drawing settings as the program starts: lines and equipotentials step one pixel.
constexpr long double kStartingSpeed = 1;        // SpeedFactor
constexpr long double kStartingPrecision = 100;  // PrecisionPercent

struct Segment {
  int x1, y1, x2, y2, colour;
};
struct Point {
  int x, y;
};
struct Image {
  int x, y, mode;
};

// Records everything drawn. Without a screen behind it, the key is "pressed"
// from a given stop check on (and, so that a fault cannot hang a test, after a
// great many checks); with one, drawing and stop checks go to it as well.
class RecordingPlotter final : public Plotter {
 public:
  static constexpr long kSafetyChecks = 3'000'000;

  explicit RecordingPlotter(Plotter* screen = nullptr, int max_x = 639, int max_y = 479,
                            bool colour_display = true)
      : screen_(screen), max_x_(max_x), max_y_(max_y), colour_(colour_display) {}

  int MaxX() const override { return screen_ != nullptr ? screen_->MaxX() : max_x_; }
  int MaxY() const override { return screen_ != nullptr ? screen_->MaxY() : max_y_; }
  bool ColourDisplay() const override {
    return screen_ != nullptr ? screen_->ColourDisplay() : colour_;
  }
  void SetColor(int c) override {
    colour = c;
    if (screen_ != nullptr) screen_->SetColor(c);
  }
  void MoveTo(int x, int y) override {
    pen = {x, y};
    moves.push_back(pen);
    if (screen_ != nullptr) screen_->MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    lines.push_back({pen.x, pen.y, x, y, colour});
    line_tos.push_back({x, y});
    pen = {x, y};
    if (screen_ != nullptr) screen_->LineTo(x, y);
  }
  void Line(int x1, int y1, int x2, int y2) override {
    lines.push_back({x1, y1, x2, y2, colour});
    if (screen_ != nullptr) screen_->Line(x1, y1, x2, y2);
  }
  void PutPixel(int x, int y, int c) override {
    pixels.push_back({x, y});
    if (screen_ != nullptr) screen_->PutPixel(x, y, c);
  }
  void PutImage(int x, int y, ImageBlock image, int mode) override {
    images.push_back({x, y, mode});
    if (screen_ != nullptr) screen_->PutImage(x, y, image, mode);
  }
  void Delay(unsigned ms) override {
    delays.push_back(ms);
    if (screen_ != nullptr) screen_->Delay(ms);
  }
  bool KeyWaiting() override {
    ++checks;
    drawn_at_check.push_back(lines.size());
    if (screen_ != nullptr) return screen_->KeyWaiting();
    if (checks >= kSafetyChecks) safety_key_used = true;
    return (key_from_check > 0 && checks >= key_from_check) || safety_key_used;
  }

  long key_from_check = 0;  // 0: no key
  long checks = 0;
  bool safety_key_used = false;
  int colour = -1;
  Point pen{0, 0};
  std::vector<Segment> lines;  // LineTo and Line, in order
  std::vector<Point> line_tos;
  std::vector<Point> moves;
  std::vector<Point> pixels;
  std::vector<Image> images;
  std::vector<unsigned> delays;
  std::vector<std::size_t> drawn_at_check;  // how many lines were drawn at each stop check

 private:
  Plotter* screen_;
  int max_x_, max_y_;
  bool colour_;
};

// A host that presses a key at a chosen stop check of work under way, and
// counts the plain key tests, which a drawing must never make.
class KeyAtCheckHost final : public platform::Host {
 public:
  explicit KeyAtCheckHost(long press_at_check, std::uint8_t key = 'k')
      : press_at_(press_at_check), key_(key) {}
  void Poll(bool working) override {
    if (!working) {
      ++plain_polls;
      return;
    }
    if (++working_polls == press_at_) platform::PushKey(key_);
  }
  void WaitForInput() override { ++waits_for_input; }
  void Delay(unsigned) override {}
  void Sound(unsigned) override {}
  void NoSound() override {}
  void PointerMovedByProgram(int, int) override {}
  void ScreenChanged() override {}

  long working_polls = 0;
  long plain_polls = 0;
  long waits_for_input = 0;

 private:
  long press_at_;
  std::uint8_t key_;
};

// A VGA screen opened without the whole program, the drawing area as the
// clipping viewport; the keyboard and host are put back afterwards.
class VgaScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine(platform::VgaCard(), true);
    platform::ClearKeyboard();
    OpenDisplay();
    SetViewPort(0, 0, MaxX - 101, MaxY, true);
  }
  void TearDown() override {
    platform::SetHost(nullptr);
    platform::ClearKeyboard();
    SetViewPort(0, 0, MaxX, MaxY, false);
  }
  static int At(int x, int y) {
    const auto& s = platform::TheMachine().screen;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return -1;
    return s.pixels[static_cast<std::size_t>(y) * s.width + x];
  }
  static int Count(int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
    }
    return n;
  }
};

// How many separate runs of the colour a circle around (cx, cy) crosses:
// the number of lines that pass through it.
inline int CrossingsOnCircle(int cx, int cy, double r, int colour) {
  const auto& s = platform::TheMachine().screen;
  constexpr int kSamples = 7200;
  std::vector<bool> lit(kSamples);
  for (int k = 0; k < kSamples; ++k) {
    const double a = 2 * M_PI * k / kSamples;
    const int x = static_cast<int>(std::lround(cx + r * std::cos(a)));
    const int y = static_cast<int>(std::lround(cy - r * std::sin(a)));
    lit[k] = x >= 0 && y >= 0 && x < s.width && y < s.height &&
             s.pixels[static_cast<std::size_t>(y) * s.width + x] == colour;
  }
  int runs = 0;
  for (int k = 0; k < kSamples; ++k) runs += lit[k] && !lit[(k + kSamples - 1) % kSamples];
  if (runs == 0 && lit[0]) runs = 1;
  return runs;
}

}  // namespace field_test
