// SPDX-License-Identifier: MIT
#include "host/state.h"

#include <gtest/gtest.h>

#include "host/instrument_link.h"
#include "host/run.h"
#include "support/headless_run.h"
#include "support/new_process.h"

namespace {

using platform::Instruments;

bool Off(const platform::InstrumentSettings& s) {
  return !s.vectors && !s.probes && !s.probe[0] && !s.probe[1] && s.next_probe == 0;
}

// A run's script turns the instruments on and places a probe; a new process
// starts with them off, as a lesson played again from its start does.
TEST(HostState, ANewProcessAndALessonPlayedAgainStartWithTheInstrumentsOff) {
  platform::SetInstrumentLineRunner(&platform::RunInstrumentScriptLine);
  for (const bool played_again : {false, true}) {
    testing_support::ResetToNewProcess();
    ASSERT_TRUE(Off(Instruments()));
    const auto result = testing_support::RunScript(
        "key alt+d alt+e alt+i\nshow vectors\nshow probes\nprobe 200 200\nkey alt+s alt+c\n");
    EXPECT_EQ(result.status, 0);
    ASSERT_FALSE(Off(Instruments())) << "the run did not reach the instruments";
    if (played_again) {
      platform::ResetProgram();
    } else {
      testing_support::ResetToNewProcess();
    }
    EXPECT_TRUE(Off(Instruments())) << (played_again ? "played again" : "a new process");
  }
  platform::SetInstrumentLineRunner(nullptr);
  testing_support::ResetToNewProcess();
}

}  // namespace
