// A script played in real time, in the window or the page, for a class to
// follow: its lines run as they do headless (each once the program has taken
// the earlier input and settled), but each key, click, move and press comes at
// least the pace after the one before, the pointer glides to a click's place
// before the button goes down, and a wait takes its real time. The host looks
// in at each poll, wait for input and delay (Step), and the user's own key or
// click stops the script at once (StopByUser), handing the program over.
//
// The lines that act on files (shot, save, open) run as headless, unless the
// host takes them itself; so do the helpers below for the headless host.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/script.h"
#include "machine/keys.h"

namespace platform {

// The exit statuses a file line ends a run with.
inline constexpr int kFileNotWritten = 4;
inline constexpr int kBadArrangementFile = 2;

// A shot or save line: the screen as a PNG, or the arrangement on it, written
// to the line's file; one that cannot be written says why and ends the run.
void RunShotLine(const ScriptLine& line);
void RunSaveLine(const ScriptLine& line);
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

  struct Hooks {
    // A say line: the caption to show, empty for none; also cleared when the
    // user stops the script.
    std::function<void(const std::string& text)> caption;
    // A shot, save, open or view line; unset: run as headless.
    std::function<void(const ScriptLine& line)> file_line;
    // The script has ended (by_user: the user stopped it): the program is the user's.
    std::function<void(bool by_user)> ended;
  };

  // The script must outlive the player.
  ScriptPlayer(Script& script, std::chrono::milliseconds pace, Hooks hooks);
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

 private:
  enum class State { kStarting, kBetweenLines, kKeys, kGlide, kWaiting, kDone };

  void NoteLook(Clock::time_point now, Look look);
  bool Settled(Clock::time_point now) const;
  bool LineIsDue(Clock::time_point now);
  bool RunLine(Clock::time_point now);
  bool GiveKey(Clock::time_point now);
  bool Glide(Clock::time_point now);
  void TakeNext();
  void End(bool by_user);

  Script& script_;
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
  std::uint64_t last_writes_ = 0;
  int quiet_looks_ = 0;
  Clock::time_point quiet_since_{};
};

}  // namespace platform
