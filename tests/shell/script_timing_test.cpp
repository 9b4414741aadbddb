// SPDX-License-Identifier: MIT
// When script lines run against a program that draws, pauses and waits.
#include <gtest/gtest.h>

#include "support/headless_run.h"

namespace {

using testing_support::CountColour;
using testing_support::RunScript;

// Ends in a newline so that each test can append its own script lines directly; the second line
// sets the drawing going.
constexpr const char* kDipoleLines = "key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+o\n";

// Colour 1 outside these corners is not counted, so only growth within them shows as progress.
int BluePixels(const platform::Framebuffer& s) {
  return CountColour(s, 0, 0, 538, 479, 1);
}

// The floor of 3000 keeps two equally empty shots from passing as a finished drawing.
TEST(ScriptTiming, ALineAfterAKeyWaitsForTheDrawingToFinish) {
  const auto full = RunScript(std::string(kDipoleLines) + "shot full\nkey esc\nshot after\n");
  const int drawn = BluePixels(full.shots.at("full"));
  EXPECT_GT(drawn, 3000);
  // The Esc came after the drawing, so it took nothing away.
  EXPECT_EQ(BluePixels(full.shots.at("after")), drawn);
}

// Each stop needs its own run, since Esc ends the drawing. With 4000 pixels in the full run, the
// immediate stop must leave under 1000, and the later one more than that but under 4000.
TEST(ScriptTiming, AWaitBeginsWhileTheDrawingRunsAndTheNextKeyStopsIt) {
  const auto full = RunScript(std::string(kDipoleLines) + "shot full\n");
  const int drawn = BluePixels(full.shots.at("full"));
  const auto stopped = RunScript(std::string(kDipoleLines) + "wait 0\nkey esc\nshot stopped\n");
  const auto later = RunScript(std::string(kDipoleLines) + "wait 200\nkey esc\nshot later\n");
  const int at_once = BluePixels(stopped.shots.at("stopped"));
  const int after_200 = BluePixels(later.shots.at("later"));
  EXPECT_LT(at_once, drawn / 4);
  EXPECT_GT(after_200, at_once);
  EXPECT_LT(after_200, drawn);
}

// If a shot after a wait held on until the drawing was done, both would show the same picture and
// b could not exceed a.
TEST(ScriptTiming, ShotsRightAfterAWaitSeeTheDrawingUnderWay) {
  const auto run = RunScript(std::string(kDipoleLines) + "wait 100\nshot a\nwait 100\nshot b\n");
  const int a = BluePixels(run.shots.at("a")), b = BluePixels(run.shots.at("b"));
  EXPECT_GT(a, 0);
  EXPECT_GT(b, a);
}

}  // namespace
