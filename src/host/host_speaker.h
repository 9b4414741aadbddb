// SPDX-License-Identifier: MIT
// The speaker as the hosts play it. The program's chirps are runs of Sound calls
// made within microseconds and ended by NoSound: such a run plays as a short
// sweep from its first to its last frequency, since a sound device cannot follow
// a frequency that changes every microsecond. A tone left on while time passes
// (a Delay, a wait for input, or a few milliseconds) plays steadily.
//
// The host's sound output implements the two ways of playing: a square wave at
// kSpeakerLevel of full scale, faded in and out over kSpeakerRampSeconds against
// clicks.
#pragma once

#include <chrono>

namespace platform {

constexpr double kSweepSeconds = 0.020;                      // one chirp as played
constexpr double kSpeakerLevel = 0.12;                       // of full scale: quiet
constexpr double kSpeakerRampSeconds = 0.001;                // fade in and out
constexpr auto kSteadyAfter = std::chrono::milliseconds(3);  // a tone held this long is steady

class SpeakerSweeps {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~SpeakerSweeps() = default;

  void Sound(unsigned hertz, Clock::time_point now);
  void NoSound();
  // Time passes (time_passes: the program waits or delays): a run still on becomes a steady tone.
  void Tick(Clock::time_point now, bool time_passes);

 protected:
  // Plays a sweep of kSweepSeconds after those already queued.
  virtual void PlaySweep(unsigned from_hz, unsigned to_hz) = 0;
  // A steady tone from now on; 0 ends it.
  virtual void PlaySteady(unsigned hertz) = 0;

 private:
  enum class State { kSilent, kRun, kSteady };
  State state_ = State::kSilent;
  unsigned first_ = 0, last_ = 0;
  Clock::time_point last_call_{};
};

}  // namespace platform
