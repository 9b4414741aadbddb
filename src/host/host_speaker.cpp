// SPDX-License-Identifier: MIT
#include "host/host_speaker.h"

namespace platform {

// Tells chirps from held tones by putting off the sound: the first call of a run only notes its
// frequency and later ones replace the last. NoSound then plays the run as a sweep, unless Tick
// has already made it a steady tone, which later calls retune at once.
void SpeakerSweeps::Sound(unsigned hertz, Clock::time_point now) {
  last_call_ = now;
  last_ = hertz;
  if (state_ == State::kSteady) {
    PlaySteady(hertz);
  } else if (state_ == State::kSilent) {
    first_ = hertz;
    state_ = State::kRun;
  }
}

void SpeakerSweeps::NoSound() {
  if (state_ == State::kRun) {
    PlaySweep(first_, last_);
  } else if (state_ == State::kSteady) {
    PlaySteady(0);
  }
  state_ = State::kSilent;
}

void SpeakerSweeps::Tick(Clock::time_point now, bool time_passes) {
  if (state_ != State::kRun) return;
  // The wait counts from the latest Sound call, not from the start of the run, so a long run of
  // quick calls stays a sweep.
  if (time_passes || now - last_call_ >= kSteadyAfter) {
    state_ = State::kSteady;
    PlaySteady(last_);
  }
}

}  // namespace platform
