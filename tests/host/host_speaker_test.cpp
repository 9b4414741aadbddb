// SPDX-License-Identifier: MIT
#include "host/host_speaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = platform::SpeakerSweeps::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Records as text what the sweep logic decides to play, so the tests can compare whole sequences
// without a sound device. Tones come in through Sound with made-up times, Tick lets time pass, and
// NoSound ends the tone.
class RecordingSpeaker final : public platform::SpeakerSweeps {
 public:
  std::vector<std::string> played;

 protected:
  void PlaySweep(unsigned from, unsigned to) override {
    played.push_back("sweep " + std::to_string(from) + "-" + std::to_string(to));
  }
  void PlaySteady(unsigned hertz) override { played.push_back("steady " + std::to_string(hertz)); }
};

const Clock::time_point t0 = Clock::time_point{} + std::chrono::seconds(10);

TEST(HostSpeaker, AChirpPlaysAsOneSweepFromItsFirstToItsLastFrequency) {
  RecordingSpeaker s;
  for (unsigned f = 1500; f <= 2000; ++f) s.Sound(f, t0 + microseconds(f - 1500));
  // The last tone began at 500 microseconds and has lasted only 100, too short to turn steady.
  s.Tick(t0 + microseconds(600), false);
  s.NoSound();
  EXPECT_EQ(s.played, (std::vector<std::string>{"sweep 1500-2000"}));
}

TEST(HostSpeaker, AToneHeldForAFewMillisecondsPlaysSteadilyUntilNoSound) {
  RecordingSpeaker s;
  s.Sound(440, t0);
  s.Tick(t0 + milliseconds(2), false);
  EXPECT_TRUE(s.played.empty());
  s.Tick(t0 + milliseconds(3), false);
  // A steady tone is already playing, so the change gives a new steady tone, not a sweep from 440.
  s.Sound(880, t0 + milliseconds(4));
  s.NoSound();
  EXPECT_EQ(s.played, (std::vector<std::string>{"steady 440", "steady 880", "steady 0"}));
}

TEST(HostSpeaker, ToneLeftOnWhileTheProgramWaitsIsSteadyAtOnce) {
  RecordingSpeaker s;
  s.NoSound();  // silent already: nothing to end
  s.Sound(1000, t0);
  // True means the program waits; no 3 ms of holding are needed.
  s.Tick(t0, true);
  EXPECT_EQ(s.played, (std::vector<std::string>{"steady 1000"}));
}

}  // namespace
