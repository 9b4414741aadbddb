// SPDX-License-Identifier: MIT
// The headless script: one command a line. The whole text is checked before
// anything runs and kept as it came; each line is parsed again when its turn
// comes, so that a script costs little more than its own size.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "machine/keys.h"

namespace platform {

struct ScriptLine {
  enum class Kind {
    kKey,
    kType,
    kMove,
    kClick,
    kPress,
    kRelease,
    kWait,
    kShot,
    kOpen,
    kSave,
    kSay,
    kPause,
    // The instruments over the picture (instrument_link.h).
    kMeasure,
    kProbe,
    kShow,
    kHide,
    kView
  };
  Kind kind = Kind::kKey;
  int number = 0;  // line number in the script, from 1
  // kKey: the key names; kType: the text to type; kSay: the caption, empty to
  // clear it; kPause: the caption while it waits, empty for none (UTF-8);
  // kShow, kHide: "vectors" or "probes". A view into the script's text, valid
  // while the Script it came from lives.
  std::string_view text;
  int x = 0, y = 0;           // kMove, kClick, kMeasure, kProbe
  unsigned milliseconds = 0;  // kWait
  std::string file;           // kShot, kOpen, kSave, kView
  int width = 0;              // kView: the picture's width in pixels

  // Gives each key of a key or type line, in order; the keys of a long line
  // are never all held at once.
  void ForEachKey(const std::function<void(const KeyCode&)>& give) const;
};

class Script {
 public:
  // Far more than any lesson holds, and a bound on what a script can cost.
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

  // Takes the script's whole text and checks every line: false, with
  // "script:LINE: what is wrong" in error, at the first bad one, and then the
  // script has no lines. A text longer than kMaxBytes is refused unread beyond
  // that, with "larger than N bytes" in error and TooLarge() true. Without a
  // mouse, a line that works the mouse is bad: nothing would take it, and the
  // lesson would stall on what it was to pick.
  bool Load(std::istream& in, std::string& error, bool mouse = true);
  bool Load(std::string_view text, std::string& error, bool mouse = true);
  bool TooLarge() const { return too_large_; }
  // The next command line, in order; false after the last.
  bool Next(ScriptLine& line);
  // Back to the first line.
  void Rewind();

 private:
  struct Free {
    void operator()(char* p) const;
  };
  bool CheckLines(std::string& error, bool mouse);

  std::unique_ptr<char, Free> text_;
  std::size_t size_ = 0;
  std::size_t start_ = 0;  // where the first line starts, past a byte-order mark
  std::size_t next_ = 0;   // where the next line starts in the text
  int number_ = 0;         // the number of the line before it
  bool too_large_ = false;
};

bool ParseKeyName(const std::string& name, KeyCode& key);
// The name a key line gives the key by, if it has one.
std::optional<std::string> KeyNameOf(const KeyCode& key);

}  // namespace platform
