// SPDX-License-Identifier: MIT
#include "host/session_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "host/script.h"

namespace platform {

namespace {
// Turns timed input events into lines of a script, sent either to a file or to a callback. Both
// ways of opening first close what was open, so at most one destination is set. The event methods
// build their text and pass it to Line, which drops it while nothing is open and puts a wait
// before it where the user paused; Emit then writes it out.
constexpr const char* kHeading =
    "# FieldLab: a session recorded with --record; add say and pause lines by hand.";
}  // namespace

SessionRecorder::~SessionRecorder() {
  Close();
}

std::optional<std::string> SessionRecorder::Open(const std::string& file,
                                                 std::chrono::milliseconds pace,
                                                 Clock::time_point now) {
  Close();
  out_ = std::fopen(file.c_str(), "w");
  // A failed open leaves no destination, so later events are dropped; the earlier recording has
  // already ended.
  if (out_ == nullptr) return "cannot write " + file + ": " + std::strerror(errno);
  pace_ = pace;
  last_ = now;
  // Forgotten so that the first MoveTo always writes its line.
  pointer_.reset();
  Emit(kHeading);
  return std::nullopt;
}

void SessionRecorder::Open(LineSink sink, std::chrono::milliseconds pace, Clock::time_point now) {
  Close();
  sink_ = std::move(sink);
  pace_ = pace;
  last_ = now;
  pointer_.reset();
  Emit(kHeading);
}

void SessionRecorder::Close() {
  if (out_ != nullptr) std::fclose(out_);
  out_ = nullptr;
  sink_ = nullptr;
}

void SessionRecorder::Key(const KeyCode& key, Clock::time_point now) {
  if (const auto name = KeyNameOf(key)) {
    Line("key " + *name, now);
  } else {
    // A character outside ASCII has no key name: the line says what was left out.
    Line("# a key without a name (" + std::to_string(key.code) + ") left out", now);
  }
}

void SessionRecorder::Click(int x, int y, Clock::time_point now) {
  Line("click " + std::to_string(x) + " " + std::to_string(y), now);
  // A click line also places the pointer, so a shot at the same pixel needs no move line.
  pointer_ = {x, y};
}

void SessionRecorder::MoveTo(int x, int y, Clock::time_point now) {
  if (pointer_ && pointer_->first == x && pointer_->second == y) return;
  // The readouts follow the pointer: a picture shows where it was.
  Line("move " + std::to_string(x) + " " + std::to_string(y), now);
  pointer_ = {x, y};
}

void SessionRecorder::Shot(const std::string& file, int x, int y, Clock::time_point now) {
  // Goes first with the same time: any wait lands before the move, and none comes between the two
  // lines.
  MoveTo(x, y, now);
  Line("shot " + file, now);
}

void SessionRecorder::Save(const std::string& file, int x, int y, Clock::time_point now) {
  MoveTo(x, y, now);
  Line("save " + file, now);
}

void SessionRecorder::Opened(const std::string& file, Clock::time_point now) {
  Line("open " + file, now);
}

void SessionRecorder::Line(const std::string& text, Clock::time_point now) {
  if (!IsOpen()) return;
  const auto pause = now - last_;
  // Advanced even when no wait is written, so short pauses don't add up.
  last_ = now;
  if (pause > pace_) {
    // Rounds to the nearest step: 1260 ms gives 13 steps, 1300 ms; 40 ms gives none, hence the
    // check for zero below.
    const auto steps = (pause + kWaitStep / 2) / kWaitStep;
    const auto wait = std::min<Clock::duration>(steps * kWaitStep, kLongestWait);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    if (ms > 0) Emit("wait " + std::to_string(ms));
  }
  Emit(text);
}

// Needs an open destination, which Open and Line make sure of.
void SessionRecorder::Emit(const std::string& line) {
  if (sink_ != nullptr) {
    sink_(line);
    return;
  }
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace platform
