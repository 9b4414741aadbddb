// The headless script: one command a line. The whole text is checked before
// anything runs and kept as it came; each line is parsed again when its turn
// comes, so that a script costs little more than its own size.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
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
  // clear it (UTF-8); kShow, kHide: "vectors" or "probes". A view into the
  // script's text, valid while the Script it came from lives.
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
  // Takes the script's whole text and checks every line: false, with
  // "script:LINE: what is wrong" in error, at the first bad one, and then the
  // script has no lines.
  bool Load(std::istream& in, std::string& error);
  // The next command line, in order; false after the last.
  bool Next(ScriptLine& line);

 private:
  struct Free {
    void operator()(char* p) const;
  };
  std::unique_ptr<char, Free> text_;
  std::size_t size_ = 0;
  std::size_t next_ = 0;  // where the next line starts in the text
  int number_ = 0;        // the number of the line before it
};

bool ParseKeyName(const std::string& name, KeyCode& key);

}  // namespace platform
