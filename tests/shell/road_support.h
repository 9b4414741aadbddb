// SPDX-License-Identifier: MIT
// Helpers for the scripted runs of the menus, dialogs and drawings: the charge
// list as it stood when the program last waited, screen comparisons, and a
// runner that checks the saved screen images each time the main screen waits.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/charges.h"
#include "machine/heap.h"
#include "screen/globals.h"
#include "support/headless_run.h"

namespace road {

using Screen = platform::Framebuffer;

struct ChargeView {
  long double value;
  int x, y;
  bool operator==(const ChargeView&) const = default;
};

inline std::vector<ChargeView> CopyOfChargeList() {
  std::vector<ChargeView> out;
  for (const Charge* c = ChargeList; c != nullptr; c = c->Next) {
    out.push_back({static_cast<long double>(c->Value), c->X, c->Y});
  }
  return out;
}

inline std::ostream& operator<<(std::ostream& os, const ChargeView& c) {
  return os << "{" << static_cast<double>(c.value) << " at " << c.x << "," << c.y << "}";
}

// How many pixels of the rectangle (corners included) differ between two screens.
inline int Differences(const Screen& a, const Screen& b, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      n += testing_support::PixelAt(a, x, y) != testing_support::PixelAt(b, x, y) ? 1 : 0;
    }
  }
  return n;
}

// Panel faces are light grey and their lower and right edges dark grey; no
// drawing uses either colour, so any of them in the drawing area is a panel left behind.
inline int PanelPixels(const Screen& s, int max_x, int max_y) {
  return testing_support::CountColour(s, 0, 0, max_x - 101, max_y, 7) +
         testing_support::CountColour(s, 0, 0, max_x - 101, max_y, 8);
}

// A square button at (x, y) on a colour display: released, its inner ring is
// light at the left; pressed, dark there and light at the right.
inline bool SquareReleased(const Screen& s, int x, int y) {
  return testing_support::PixelAt(s, x, y + 10) == 8 &&
         testing_support::PixelAt(s, x + 1, y + 10) == 15;
}
inline bool SquarePressed(const Screen& s, int x, int y) {
  return testing_support::PixelAt(s, x, y + 10) == 8 &&
         testing_support::PixelAt(s, x + 1, y + 10) == 8 &&
         testing_support::PixelAt(s, x + 19, y + 10) == 15;
}

// One script line, and whether the main screen is the one waiting once the
// program has taken it (a shot line changes nothing: it keeps the line before's).
// A line given while the program is busy for good (a drawing that runs until a
// key) runs only when the runner gives up waiting for it to settle.
struct Step {
  std::string line;
  bool main_waits = false;
  bool after_timeout = false;
};

struct StepsRun {
  testing_support::RunResult result;
  // The charge list each time the program settled, the last one at the end.
  std::vector<std::vector<ChargeView>> charges;
};

// Runs the steps. Every time the program settles with the main screen waiting,
// exactly the saved images that belong there must be alive: the free charge's
// sprite, and without a mouse also the picture under the main screen's crosshair.
inline StepsRun RunSteps(const std::vector<Step>& steps, testing_support::RunSettings settings) {
  const std::size_t blocks = settings.mouse ? 1 : 2;
  std::string script;
  // For each settling in turn: whether the main screen waits then, and the line that follows.
  std::vector<std::pair<bool, std::string>> settlings;
  bool waits = true;  // the program starts on the main screen
  for (const Step& s : steps) {
    script += s.line + "\n";
    if (!s.after_timeout) settlings.emplace_back(waits, s.line);
    if (s.line.rfind("shot ", 0) != 0) waits = s.main_waits;
  }
  settlings.emplace_back(waits, "the end");
  StepsRun run;
  std::size_t call = 0;
  settings.on_settled = [&] {
    if (call < settlings.size() && settlings[call].first) {
      EXPECT_EQ(platform::LiveBlockCount(), blocks)
          << "the main screen waits before \"" << settlings[call].second << "\" (settling " << call
          << ")";
    }
    run.charges.push_back(CopyOfChargeList());
    ++call;
  };
  run.result = testing_support::RunScript(script, settings);
  // One settling before each line and one after the last: none was missed.
  EXPECT_EQ(call, settlings.size());
  return run;
}

}  // namespace road
