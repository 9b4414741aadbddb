#include <gtest/gtest.h>

#include "support/headless_run.h"

namespace {

using testing_support::PixelAt;
using testing_support::RunScript;

TEST(MainScreen, AltSThenAltCEndsWithStatusZero) {
  EXPECT_EQ(RunScript("key alt+s alt+c\n").status, 0);
}

TEST(MainScreen, AltSThenEscKeepsRunningUntilTheScriptEnds) {
  EXPECT_EQ(RunScript("key alt+s esc\n").status, 3);
}

TEST(MainScreen, SidePanelIsGreyOnVga) {
  const auto run = RunScript("shot main\n");
  ASSERT_EQ(run.shots.count("main"), 1u);
  EXPECT_EQ(PixelAt(run.shots.at("main"), 600, 120), 7);
}

}  // namespace
