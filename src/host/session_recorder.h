// SPDX-License-Identifier: MIT
// A session in the window written as a script while the teacher works, so that
// a lesson is made by doing it: each key as a key line in the script's key
// names, each click as a click line (with the move before it, where the pointer
// went elsewhere since), F12 and F2 as shot and save lines naming the files
// they wrote, and a pause longer than the pace as a wait line (rounded to
// 100 ms, at most 10 s). Each line is written and flushed as it comes, so that
// a crash keeps what was done. Played back, headless or in the window, the
// script gives the same pictures. The web page, which writes no files, takes
// the lines as they come instead.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "machine/keys.h"

namespace platform {

class SessionRecorder {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr auto kWaitStep = std::chrono::milliseconds(100);
  static constexpr auto kLongestWait = std::chrono::seconds(10);

  SessionRecorder() = default;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;
  ~SessionRecorder();

  // Starts the script in file (replaced), its time counted from now; the
  // error ("cannot write FILE: REASON") when it cannot be written.
  std::optional<std::string> Open(const std::string& file, std::chrono::milliseconds pace,
                                  Clock::time_point now);
  // Starts the script as lines handed to sink (each without its end of line),
  // the same lines the file would hold, its time counted from now.
  using LineSink = std::function<void(const std::string& line)>;
  void Open(LineSink sink, std::chrono::milliseconds pace, Clock::time_point now);
  // Ends the script: nothing more is written (the file is closed).
  void Close();
  bool IsOpen() const { return out_ != nullptr || sink_ != nullptr; }

  void Key(const KeyCode& key, Clock::time_point now);
  // A press of the left button at screen pixel (x, y).
  void Click(int x, int y, Clock::time_point now);
  // A picture or an arrangement written, the pointer at screen pixel (x, y).
  void Shot(const std::string& file, int x, int y, Clock::time_point now);
  void Save(const std::string& file, int x, int y, Clock::time_point now);
  // The arrangement in file opened: a recording begun on charges of the user's.
  void Opened(const std::string& file, Clock::time_point now);
  // The pointer at screen pixel (x, y): a move line, where it went elsewhere
  // since (a recording begun with the program under way starts with one).
  void MoveTo(int x, int y, Clock::time_point now);

 private:
  void Line(const std::string& text, Clock::time_point now);
  void Emit(const std::string& line);

  std::FILE* out_ = nullptr;
  LineSink sink_;
  Clock::duration pace_{};
  Clock::time_point last_{};
  std::optional<std::pair<int, int>> pointer_;  // where the script's pointer is
};

}  // namespace platform
