// The headless script parser over any text. Besides not crashing: a refused
// script names a line that holds a command, an accepted one gives one command
// for each line that is neither blank nor a comment, every key is one the
// console can deliver, and the commands written out again as a script parse to
// the same commands.
#include "platform/script.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::KeyCode;
using platform::ScriptLine;

// The parser's whole entry point: text in, commands or the error out.
bool Parse(const std::string& text, std::vector<ScriptLine>& lines, std::string& error) {
  std::istringstream in(text);
  return platform::ParseScript(in, lines, error);
}

void Check(bool ok, const char* what, const std::string& text) {
  if (ok) return;
  std::fprintf(stderr, "script: %s; the script:\n", what);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fprintf(stderr, "\n");
  std::abort();
}

// The script's lines as the parser counts them, without the end of line.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

enum class LineKind { kSkipped, kSpaces, kCommand };

// Blank lines and comments are skipped. A line of other white space (form
// feeds, carriage returns) may be taken as blank or refused.
LineKind KindOf(const std::string& line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return LineKind::kSkipped;
  for (char c : line) {
    if (!std::isspace(static_cast<unsigned char>(c))) return LineKind::kCommand;
  }
  return LineKind::kSpaces;
}

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// How each key the parser can give is written in a script, found through the
// parser itself: the key names, and for each other character a text for type.
struct KeyWriting {
  std::map<std::uint8_t, std::string> extended;  // scan code -> key name
  std::map<std::uint8_t, std::string> plain;     // character -> "key NAME" or "type TEXT"

  KeyWriting() {
    std::vector<std::string> names = {"space", "enter", "esc",  "backspace", "tab",
                                      "up",    "down",  "left", "right",     "home",
                                      "end",   "pgup",  "pgdn", "ins",       "del"};
    for (int n = 1; n <= 10; ++n) names.push_back("f" + std::to_string(n));
    for (char c = 'a'; c <= 'z'; ++c) names.push_back(std::string("alt+") + c);
    for (char c = '0'; c <= '9'; ++c) names.push_back(std::string("alt+") + c);
    for (const auto& name : names) Learn("key " + name);
    for (char c = '!'; c <= '~'; ++c) Learn(std::string("key ") + c);
    // Every other character a type line can hold (a line feed ends the line).
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
      if (cp == '\n' || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
      Learn("type " + Utf8(cp));
    }
  }

  void Learn(const std::string& line) {
    std::vector<ScriptLine> lines;
    std::string error;
    if (!Parse(line, lines, error) || lines.size() != 1 || lines[0].keys.size() != 1) return;
    const KeyCode key = lines[0].keys[0];
    if (key.extended) {
      extended.emplace(key.code, line.substr(4));
    } else {
      plain.emplace(key.code, line);
    }
  }
};

const KeyWriting& Writing() {
  static const KeyWriting writing;
  return writing;
}

// The commands written out as a script, one key to a line.
std::string Written(const std::vector<ScriptLine>& lines, const std::string& text) {
  std::string out;
  for (const ScriptLine& l : lines) {
    switch (l.kind) {
      case ScriptLine::Kind::kKey:
        for (const KeyCode& k : l.keys) {
          if (k.extended) {
            const auto it = Writing().extended.find(k.code);
            Check(it != Writing().extended.end(), "an extended key that no name gives", text);
            out += "key " + it->second + "\n";
          } else {
            const auto it = Writing().plain.find(k.code);
            Check(it != Writing().plain.end(), "a character that no line gives", text);
            out += it->second + "\n";
          }
        }
        break;
      case ScriptLine::Kind::kMove:
        out += "move " + std::to_string(l.x) + " " + std::to_string(l.y) + "\n";
        break;
      case ScriptLine::Kind::kClick:
        out += "click " + std::to_string(l.x) + " " + std::to_string(l.y) + "\n";
        break;
      case ScriptLine::Kind::kPress:
        out += "press\n";
        break;
      case ScriptLine::Kind::kRelease:
        out += "release\n";
        break;
      case ScriptLine::Kind::kWait:
        out += "wait " + std::to_string(l.milliseconds) + "\n";
        break;
      case ScriptLine::Kind::kShot:
        out += "shot " + l.file + "\n";
        break;
    }
  }
  return out;
}

// The commands with their keys one to a command, as Written gives them, and
// without their line numbers.
std::vector<ScriptLine> OneKeyEach(const std::vector<ScriptLine>& lines) {
  std::vector<ScriptLine> out;
  for (const ScriptLine& l : lines) {
    if (l.kind != ScriptLine::Kind::kKey) {
      out.push_back(l);
      out.back().number = 0;
      continue;
    }
    for (const KeyCode& k : l.keys) {
      ScriptLine one;
      one.keys = {k};
      out.push_back(one);
    }
  }
  return out;
}

bool Same(const ScriptLine& a, const ScriptLine& b) {
  if (a.kind != b.kind || a.keys.size() != b.keys.size() || a.x != b.x || a.y != b.y ||
      a.milliseconds != b.milliseconds || a.file != b.file) {
    return false;
  }
  for (std::size_t i = 0; i < a.keys.size(); ++i) {
    if (a.keys[i].extended != b.keys[i].extended || a.keys[i].code != b.keys[i].code) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Writing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> text_lines = TextLines(text);
  std::vector<ScriptLine> lines;
  std::string error;
  const bool parsed = Parse(text, lines, error);

  // The commands come from distinct lines holding commands, in order.
  int previous = 0;
  for (const ScriptLine& l : lines) {
    Check(l.number > previous && l.number <= static_cast<int>(text_lines.size()),
          "a line number out of order", text);
    Check(KindOf(text_lines[l.number - 1]) == LineKind::kCommand, "a command from no command",
          text);
    previous = l.number;
  }

  if (!parsed) {
    // "script:LINE: what is wrong", one line, naming a line after every command
    // taken so far that holds more than blanks.
    Check(error.find('\n') == std::string::npos, "an error of more than one line", text);
    Check(error.rfind("script:", 0) == 0, "an error without script:", text);
    std::size_t at = 7;
    int number = 0;
    while (at < error.size() && std::isdigit(static_cast<unsigned char>(error[at])) &&
           number <= 1'000'000) {
      number = number * 10 + (error[at++] - '0');
    }
    Check(error.compare(at, 2, ": ") == 0 && error.size() > at + 2, "an error without its line",
          text);
    Check(number > previous && number <= static_cast<int>(text_lines.size()),
          "an error on a line out of order", text);
    Check(KindOf(text_lines[number - 1]) != LineKind::kSkipped, "an error on a skipped line", text);
    return 0;
  }

  Check(error.empty(), "a message for a script taken", text);
  std::size_t commands = 0;
  for (const std::string& line : text_lines) {
    if (KindOf(line) == LineKind::kCommand) ++commands;
  }
  Check(lines.size() == commands, "not one command for each line that holds one", text);

  for (const ScriptLine& l : lines) {
    switch (l.kind) {
      case ScriptLine::Kind::kKey:
        Check(!l.keys.empty(), "a key line without keys", text);
        // The console reads a 0 as the start of an extended key.
        for (const KeyCode& k : l.keys) Check(k.extended || k.code != 0, "a NUL character", text);
        break;
      case ScriptLine::Kind::kMove:
      case ScriptLine::Kind::kClick:
        Check(l.x >= 0 && l.y >= 0, "a negative position", text);
        break;
      case ScriptLine::Kind::kShot:
        Check(!l.file.empty() && !std::isspace(static_cast<unsigned char>(l.file.back())),
              "a file name that is empty or ends in a blank", text);
        break;
      default:
        break;
    }
  }

  const std::string written = Written(lines, text);
  std::vector<ScriptLine> again;
  Check(Parse(written, again, error), "the commands written out do not parse", written);
  const std::vector<ScriptLine> expected = OneKeyEach(lines);
  Check(again.size() == expected.size(), "the commands written out parse to others", written);
  for (std::size_t i = 0; i < again.size(); ++i) {
    Check(Same(again[i], expected[i]), "the commands written out parse to others", written);
  }
  return 0;
}
