// SPDX-License-Identifier: MIT
// The one scheduler of a script's lines, for every host: the headless host on
// its program time, the window and the page in real time for a class to follow.
// A line runs once the program has taken every earlier key and click and has
// settled: it has looked for input, again and again over at least 20 ms, with
// the screen unchanged and no stop check of a drawing in between. A wait line
// needs only the earlier keys and clicks taken, so that a wait can begin while a
// drawing runs; the line after it runs once the wait's time has passed, whatever
// the program is doing. The host looks in at each poll, wait for input and
// delay (Step), giving only its clock.
//
// Played (a pace given), each key, click, move and press comes at least the
// pace after the one before and once the program has taken the one before, the
// pointer glides to a click's place before the button goes down, and the user's
// own key or click stops the script at once (StopByUser), handing the program
// over. A played script is steered too (Steer): paused and resumed, on to the
// next step or back to an earlier one, a step running from a say or pause line
// up to the next; a pause line holds it until it is resumed. Unpaced (headless), a line's keys all
// go into the keyboard at once, a click's pointer jumps, and the script ends (ended) only once the
// line after the last one would be due, so that the program has taken the last input.
//
// The lines that act on files (shot, save, open) run as headless, unless the
// host takes them itself; so do the helpers below for the headless host.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/instrument_link.h"
#include "host/script.h"
#include "machine/keys.h"

namespace platform {

// The exit statuses a file line ends a run with.
inline constexpr int kFileNotWritten = 4;
inline constexpr int kBadArrangementFile = 2;

// A shot or save line: the screen as a PNG, or the arrangement on it, written
// to the line's file; one that cannot be written says why and ends the run.
// WriteFileLine only writes, and says what went wrong ("cannot write FILE:
// REASON"), for a host that goes on.
std::optional<std::string> WriteFileLine(const ScriptLine& line);
void RunWriteLine(const ScriptLine& line);
// An instrument line (instrument_link.h), a view that cannot be written
// ending the run as a shot does.
InstrumentLineResult RunInstrumentLineOrEnd(const ScriptLine& line);
// An open line: the arrangement in the file is asked of the program, or the
// run ends, having said why the file is no good.
void RunOpenLine(const ScriptLine& line);
// The program settled with an open line's request not taken: it waits in a
// menu or dialog, for a key the script does not give.
[[noreturn]] void OpenInAMenu(int line_number);

class ScriptPlayer {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr auto kDefaultPace = std::chrono::milliseconds(400);
  // The program has settled after this many quiet looks over this long.
  static constexpr int kQuietLooksToSettle = 5;
  static constexpr auto kQuietSpanToSettle = std::chrono::milliseconds(20);
  static constexpr auto kSettleTimeout = std::chrono::seconds(60);
  // While a script plays, the host sleeps no longer than this between looks.
  static constexpr auto kLookInterval = std::chrono::milliseconds(10);

  // No pace: the headless way.
  using Pace = std::optional<std::chrono::milliseconds>;

  struct Hooks {
    // A say line: the caption to show, empty for none; also cleared when the
    // user stops the script.
    std::function<void(const std::string& text)> caption;
    // A shot, save, open or view line; unset: run as headless.
    std::function<void(const ScriptLine& line)> file_line;
    // The script has ended (by_user: the user stopped it): the program is the user's.
    std::function<void(bool by_user)> ended;
    // The program has settled, before the line that was waiting for it runs.
    std::function<void()> settled;
    // Back to an earlier step: the host starts the program again, and plays the
    // script from its start with a new player that skips to the step. Unset:
    // the script cannot go back.
    std::function<void(int step)> restart;
  };

  // The script must outlive the player. With a step, the lines before that
  // step (the step-th say or pause line) run at once and Hidden, and the
  // script plays on from it.
  ScriptPlayer(Script& script, Pace pace, Hooks hooks, int step = 0);
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  enum class Look {
    kIdlePoll,     // a poll of a program waiting for input, or a wait for a key
    kWorkingPoll,  // a drawing's stop check
    kDelay,        // a delay: not a poll, the program neither waits nor works
  };
  // The host looks in at the time now: runs what has fallen due. True when it
  // gave the program input (a key, a move of the pointer, the buttons).
  bool Step(Clock::time_point now, Look look);

  bool Playing() const { return state_ != State::kDone; }
  // The user's own key or click: the script stops at once, saying at which line.
  void StopByUser();
  // The line under way, or the next one to run.
  int LineNumber() const;

  enum class Steering {
    kPauseOrGo,  // Space: pause, or go on (from a pause too)
    kNext,       // PgDn: on to the next step; at a pause line, go on
    kPrevious,   // PgUp: back to the step before this one
    kStart,      // Home: from the start
  };
  void Steer(Steering steering, Clock::time_point now);
  // Skipping to the step the player was made for: the host shows nothing yet.
  bool Hidden() const { return hidden_; }
  // The steps begun: the say and pause lines run.
  int StepsRun() const { return steps_run_; }

  // What the caption's place says while the script is paused.
  static constexpr const char* kPausedMark = "Em pausa";

 private:
  enum class State { kStarting, kBetweenLines, kKeys, kGlide, kWaiting, kHeld, kDone };

  void NoteLook(Clock::time_point now, Look look);
  bool Settled(Clock::time_point now) const;
  bool LineIsDue(Clock::time_point now);
  bool RunLine(Clock::time_point now);
  bool RunOutputLine(const ScriptLine& line);
  bool StepLines(Clock::time_point now);
  bool GiveKey(Clock::time_point now);
  bool Glide(Clock::time_point now);
  void TakeNext();
  void End(bool by_user);
  void ShowCaption();
  bool Fast() const { return !paced_ || skip_to_ > 0; }

  Script& script_;
  const bool paced_;
  const Clock::duration pace_;
  const Hooks hooks_;

  State state_ = State::kStarting;
  ScriptLine next_;  // the line to run next, if has_next_
  bool has_next_ = false;
  int current_line_ = 0;  // the line last run
  int open_line_ = 0;     // the open line whose request is not taken yet

  std::vector<KeyCode> keys_;  // a key or type line's keys, from key_ on
  std::size_t key_ = 0;
  int from_x_ = 0, from_y_ = 0, to_x_ = 0, to_y_ = 0;
  bool click_ = false;       // the glide ends with a click
  bool pressed_ = false;     // a press line left the button down
  bool after_wait_ = false;  // the line after a wait runs when the wait ends, unpaced

  Clock::time_point last_input_{}, last_line_{}, glide_start_{}, wait_until_{};
  bool in_step_ = false;  // a line's hook must not run lines of its own
  std::string caption_;   // the last say line's, or the pause line's while it holds
  int steps_run_ = 0;
  int skip_to_ = 0;  // while not 0: the lines run unpaced, without waits, up to this step
  bool hidden_ = false;
  bool paused_ = false;
  Clock::time_point paused_since_{};
  std::uint64_t last_writes_ = 0;
  // The screen at the last look, while it is known to be: a look that finds it
  // drawn over with the same picture (a readout refreshed) is still quiet.
  std::vector<std::uint8_t> seen_pixels_;
  bool seen_valid_ = false;
  int quiet_looks_ = 0;
  Clock::time_point quiet_since_{};
};

}  // namespace platform
