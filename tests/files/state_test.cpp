// SPDX-License-Identifier: MIT
#include "files/state.h"

#include <gtest/gtest.h>

namespace {

platform::Arrangement OneCharge() {
  platform::Arrangement a;
  a.lines_reference = 3;
  return a;
}

// A request no run took and the last program's reader go with a new state.
TEST(FilesState, ANewStateHoldsNoRequestAndNoReader) {
  platform::RequestArrangement(OneCharge());
  platform::SetArrangementReader(&OneCharge);
  ASSERT_TRUE(platform::ArrangementRequested());
  ASSERT_TRUE(platform::ArrangementOnScreen().has_value());

  platform::TheFilesState() = platform::FilesState{};

  EXPECT_FALSE(platform::ArrangementRequested());
  EXPECT_FALSE(platform::TakeArrangementRequest().has_value());
  EXPECT_FALSE(platform::ArrangementOnScreen().has_value());
}

}  // namespace
