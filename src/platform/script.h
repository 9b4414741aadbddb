// The headless script: one command a line, parsed before anything runs.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace platform {

struct ScriptLine {
  enum class Kind { kKey, kMove, kClick, kPress, kRelease, kWait, kShot };
  Kind kind = Kind::kKey;
  int number = 0;             // line number in the script, from 1
  std::vector<KeyCode> keys;  // kKey (also for type)
  int x = 0, y = 0;           // kMove, kClick
  unsigned milliseconds = 0;  // kWait
  std::string file;           // kShot
};

// Parses the whole script; on the first bad line returns false with
// "script:LINE: what is wrong" in error.
bool ParseScript(std::istream& in, std::vector<ScriptLine>& lines, std::string& error);
bool ParseKeyName(const std::string& name, KeyCode& key);

}  // namespace platform
