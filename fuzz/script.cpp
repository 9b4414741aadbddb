// SPDX-License-Identifier: MIT
// The headless script parser over any text. Besides not crashing: a refused
// script names a line that holds a command, and every line before that one is
// taken; an accepted one gives one command for each line that is neither blank
// nor a comment, in order, each as its line reads; every key is one the
// console can deliver, and none is a plain 0; and the commands written out
// again as a script parse to the same commands.
//
// The lines, and which of them are blank, comments or bad whatever they say,
// are found here from the format's rules rather than from the parser's code:
// a byte-order mark at the very start is no part of the first line; "\r\n",
// "\n" and a lone "\r" each end a line, and text after the last end is a line
// too; a line of nothing but white space is blank, one whose first other
// character is '#' a comment; a NUL, or bytes that are not well-formed UTF-8,
// make any line bad.
#include "host/script.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using platform::KeyCode;
using platform::Script;
using platform::ScriptLine;
using Kind = ScriptLine::Kind;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr unsigned long kLongestWait = 86'400'000;
constexpr unsigned long kLargestCoordinate = 32'767;

void Check(bool ok, const char* what, std::string_view text) {
  if (ok) return;
  std::fprintf(stderr, "script: %s; the script:\n", what);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fprintf(stderr, "\n");
  std::abort();
}

// A command as the parser gave it, kept beyond the script it came from.
struct Taken {
  ScriptLine line;  // its text cleared: that goes with the script
  std::string text;
  std::vector<KeyCode> keys;
};

// Loads text into script and takes every line it then hands out.
bool Load(Script& script, std::string_view text, std::vector<Taken>& taken, std::string& error) {
  std::istringstream in{std::string(text)};
  error.clear();
  const bool ok = script.Load(in, error);
  taken.clear();
  for (ScriptLine line; script.Next(line);) {
    Taken t{line, std::string(line.text), {}};
    line.ForEachKey([&t](const KeyCode& k) { t.keys.push_back(k); });
    t.line.text = {};
    taken.push_back(std::move(t));
  }
  ScriptLine after;
  Check(!script.Next(after), "a line after the last", text);
  return ok;
}

bool IsWhite(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The length of the well-formed UTF-8 sequence at s[at], or 0 (the table of
// well-formed byte sequences: no overlong forms, surrogates or code points
// beyond U+10FFFF).
std::size_t Utf8Length(std::string_view s, std::size_t at) {
  auto in = [&](std::size_t i, unsigned low, unsigned high) {
    if (at + i >= s.size()) return false;
    const auto b = static_cast<unsigned char>(s[at + i]);
    return b >= low && b <= high;
  };
  const auto lead = static_cast<unsigned char>(s[at]);
  if (lead <= 0x7F) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return in(1, low, high) && in(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return in(1, low, high) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// The count of characters in s, or nothing when s is not well-formed UTF-8.
std::optional<std::size_t> Utf8Characters(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < s.size(); ++n) {
    const std::size_t length = Utf8Length(s, at);
    if (length == 0) return std::nullopt;
    at += length;
  }
  return n;
}

enum class LineKind { kSkipped, kCommand, kBad };

struct TextLine {
  std::size_t start;  // where it starts in the script
  std::string_view text;
  LineKind kind;
};

LineKind KindOf(std::string_view line) {
  if (line.find('\0') != std::string_view::npos || !Utf8Characters(line)) return LineKind::kBad;
  for (char c : line) {
    if (c == '#') return LineKind::kSkipped;
    if (!IsWhite(c)) return LineKind::kCommand;
  }
  return LineKind::kSkipped;
}

std::vector<TextLine> TextLines(std::string_view text) {
  std::vector<TextLine> lines;
  std::size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  std::size_t start = at;
  auto end_line = [&](std::size_t end) {
    const std::string_view line = text.substr(start, end - start);
    lines.push_back({start, line, KindOf(line)});
  };
  while (at < text.size()) {
    if (text[at] == '\n') {
      end_line(at++);
      start = at;
    } else if (text[at] == '\r') {
      end_line(at++);
      if (at < text.size() && text[at] == '\n') ++at;
      start = at;
    } else {
      ++at;
    }
  }
  if (start < text.size()) end_line(text.size());
  return lines;
}

// The words of a line, between white space.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && IsWhite(line[at])) ++at;
    if (at == line.size()) return words;
    const std::size_t start = at;
    while (at < line.size() && !IsWhite(line[at])) ++at;
    words.push_back(line.substr(start, at - start));
  }
}

// What follows the first word of a line.
std::string_view AfterFirstWord(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && IsWhite(line[at])) ++at;
  while (at < line.size() && !IsWhite(line[at])) ++at;
  return line.substr(at);
}

std::string_view WithoutWhiteAround(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

// A whole number in decimal from 0 to largest, with its value: its digits, with
// a minus sign before them only when they make 0.
bool IsNumber(std::string_view word, unsigned long largest, unsigned long& value) {
  const bool minus = word.starts_with('-');
  if (minus) word.remove_prefix(1);
  if (word.empty()) return false;
  value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > largest) return false;
  }
  return !minus || value == 0;
}

const char* CommandName(Kind kind) {
  switch (kind) {
    case Kind::kKey:
      return "key";
    case Kind::kType:
      return "type";
    case Kind::kMove:
      return "move";
    case Kind::kClick:
      return "click";
    case Kind::kPress:
      return "press";
    case Kind::kRelease:
      return "release";
    case Kind::kWait:
      return "wait";
    case Kind::kShot:
      return "shot";
    case Kind::kOpen:
      return "open";
    case Kind::kSave:
      return "save";
    case Kind::kSay:
      return "say";
    case Kind::kPause:
      return "pause";
    case Kind::kMeasure:
      return "measure";
    case Kind::kProbe:
      return "probe";
    case Kind::kShow:
      return "show";
    case Kind::kHide:
      return "hide";
    case Kind::kView:
      return "view";
  }
  return "";
}

// That a command is what its line says.
void CheckCommand(const Taken& t, std::string_view line, std::string_view script) {
  const std::vector<std::string_view> words = Words(line);
  Check(!words.empty() && words[0] == CommandName(t.line.kind), "a command its line does not name",
        script);
  for (const KeyCode& k : t.keys) Check(k.extended || k.code != 0, "a NUL character", script);
  unsigned long x = 0, y = 0, ms = 0;
  switch (t.line.kind) {
    case Kind::kKey:
      Check(words.size() >= 2 && t.keys.size() == words.size() - 1, "not one key for each key name",
            script);
      break;
    case Kind::kType: {
      // The text is the rest of the line after one blank.
      const std::string_view rest = AfterFirstWord(line);
      Check(rest.size() >= 2 && t.text == rest.substr(1), "a text that is not the rest of its line",
            script);
      Check(t.keys.size() == Utf8Characters(t.text), "not one key for each character typed",
            script);
      break;
    }
    case Kind::kMove:
    case Kind::kClick:
    case Kind::kMeasure:
    case Kind::kProbe:
      Check(words.size() == 3 && IsNumber(words[1], kLargestCoordinate, x) &&
                IsNumber(words[2], kLargestCoordinate, y) && t.line.x == static_cast<int>(x) &&
                t.line.y == static_cast<int>(y),
            "a position that is not the line's", script);
      break;
    case Kind::kPress:
    case Kind::kRelease:
      Check(words.size() == 1, "a press or release with more on its line", script);
      break;
    case Kind::kWait:
      Check(words.size() == 2 && IsNumber(words[1], kLongestWait, ms) && t.line.milliseconds == ms,
            "a wait that is not the line's", script);
      break;
    case Kind::kShot:
    case Kind::kOpen:
    case Kind::kSave:
      Check(!t.line.file.empty() && t.line.file == WithoutWhiteAround(AfterFirstWord(line)),
            "a file name that is not the rest of its line without white space around it", script);
      break;
    case Kind::kSay:
    case Kind::kPause:
      Check(t.text == WithoutWhiteAround(AfterFirstWord(line)),
            "a caption that is not the rest of its line without white space around it", script);
      break;
    case Kind::kShow:
    case Kind::kHide:
      Check(words.size() == 2 && (t.text == "vectors" || t.text == "probes") && t.text == words[1],
            "an instrument that is not the line's", script);
      break;
    case Kind::kView:
      Check(words.size() >= 3 && IsNumber(words.back(), 7680, x) &&
                t.line.width == static_cast<int>(x) && !t.line.file.empty(),
            "a view whose width is not the line's last word", script);
      break;
  }
  Check(t.keys.empty() == (t.line.kind != Kind::kKey && t.line.kind != Kind::kType),
        "keys from a line that gives none, or none from one that gives some", script);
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
    // Every other character a type line can hold (line ends end the line).
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
      if (cp == '\n' || cp == '\r' || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
      Learn("type " + Utf8(cp));
    }
  }

  void Learn(const std::string& line) {
    Script script;
    std::vector<Taken> taken;
    std::string error;
    if (!Load(script, line, taken, error) || taken.size() != 1 || taken[0].keys.size() != 1) {
      return;
    }
    const KeyCode key = taken[0].keys[0];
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

// A command with at most one key: key and type lines give one for each key.
struct Command {
  Kind kind;
  KeyCode key;
  int x, y;
  unsigned milliseconds;
  std::string file;
  int width = 0;     // kView
  std::string text;  // kShow, kHide: the instrument

  bool operator==(const Command& o) const {
    return kind == o.kind && key.extended == o.key.extended && key.code == o.key.code && x == o.x &&
           y == o.y && milliseconds == o.milliseconds && file == o.file && width == o.width &&
           text == o.text;
  }
};

std::vector<Command> OneKeyEach(const std::vector<Taken>& taken) {
  std::vector<Command> out;
  for (const Taken& t : taken) {
    const ScriptLine& l = t.line;
    if (l.kind == Kind::kKey || l.kind == Kind::kType) {
      for (const KeyCode& k : t.keys) out.push_back({Kind::kKey, k, 0, 0, 0, {}, 0, {}});
    } else {
      // Captions are left out (say and pause are written alone); an instrument is kept.
      const bool instrument = l.kind == Kind::kShow || l.kind == Kind::kHide;
      out.push_back({l.kind,
                     {},
                     l.x,
                     l.y,
                     l.milliseconds,
                     l.file,
                     l.width,
                     instrument ? t.text : std::string()});
    }
  }
  return out;
}

// The commands written out as a script, one key to a line.
std::string Written(const std::vector<Command>& commands, std::string_view script) {
  std::string out;
  for (const Command& c : commands) {
    switch (c.kind) {
      case Kind::kKey:
        if (c.key.extended) {
          const auto it = Writing().extended.find(c.key.code);
          Check(it != Writing().extended.end(), "an extended key that no name gives", script);
          out += "key " + it->second + "\n";
        } else {
          const auto it = Writing().plain.find(c.key.code);
          Check(it != Writing().plain.end(), "a character that no line gives", script);
          out += it->second + "\n";
        }
        break;
      case Kind::kMove:
      case Kind::kClick:
      case Kind::kMeasure:
      case Kind::kProbe:
        out += std::string(CommandName(c.kind)) + " " + std::to_string(c.x) + " " +
               std::to_string(c.y) + "\n";
        break;
      case Kind::kShow:
      case Kind::kHide:
        out += std::string(CommandName(c.kind)) + " " + c.text + "\n";
        break;
      case Kind::kView:
        out += "view " + c.file + " " + std::to_string(c.width) + "\n";
        break;
      case Kind::kWait:
        out += "wait " + std::to_string(c.milliseconds) + "\n";
        break;
      case Kind::kShot:
      case Kind::kOpen:
      case Kind::kSave:
        out += std::string(CommandName(c.kind)) + " " + c.file + "\n";
        break;
      default:
        out += std::string(CommandName(c.kind)) + "\n";
        break;
    }
  }
  return out;
}

// "script:LINE: what is wrong", one line: the line's number, or 0.
int ErrorLine(const std::string& error, std::string_view script) {
  Check(error.find_first_of("\r\n") == std::string::npos, "an error of more than one line", script);
  Check(error.rfind("script:", 0) == 0, "an error without script:", script);
  std::size_t at = 7;
  int number = 0;
  while (at < error.size() && std::isdigit(static_cast<unsigned char>(error[at])) &&
         number <= 10'000'000) {
    number = number * 10 + (error[at++] - '0');
  }
  Check(at > 7 && error.compare(at, 2, ": ") == 0 && error.size() > at + 2,
        "an error without its line", script);
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Writing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<TextLine> lines = TextLines(text);
  std::vector<std::size_t> commands;  // the indexes of the lines that hold a command
  std::size_t first_bad = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != LineKind::kSkipped) commands.push_back(i);
    if (lines[i].kind == LineKind::kBad && first_bad == lines.size()) first_bad = i;
  }

  Script script;
  std::vector<Taken> taken;
  std::string error;
  if (!Load(script, text, taken, error)) {
    Check(taken.empty(), "lines from a script refused", text);
    const int number = ErrorLine(error, text);
    Check(number >= 1 && number <= static_cast<int>(lines.size()), "an error on no line", text);
    const TextLine& bad = lines[number - 1];
    Check(bad.kind != LineKind::kSkipped, "an error on a blank line or a comment", text);
    Check(number - 1 <= static_cast<int>(first_bad), "an error after a bad line", text);
    // Every line before it is taken...
    std::vector<Taken> before;
    Check(Load(script, text.substr(0, bad.start), before, error),
          "the lines before the one refused are refused too", text);
    std::size_t commands_before = 0;
    while (commands[commands_before] + 1 < static_cast<std::size_t>(number)) ++commands_before;
    Check(before.size() == commands_before, "not every line before the one refused is taken", text);
    for (std::size_t i = 0; i < before.size(); ++i) {
      Check(before[i].line.number == static_cast<int>(commands[i] + 1),
            "a command numbered as another line", text);
    }
    // ...and the line is refused on its own, whatever came before it (after a
    // byte-order mark, so that one beginning it stays a part of it).
    std::vector<Taken> alone;
    Check(!Load(script, std::string(kByteOrderMark) + std::string(bad.text), alone, error) &&
              error.rfind("script:1: ", 0) == 0,
          "a line refused that is taken on its own", text);
    return 0;
  }

  Check(error.empty(), "a message for a script taken", text);
  Check(first_bad == lines.size(), "a script taken with a NUL or bytes that are not UTF-8", text);
  Check(taken.size() == commands.size(), "not one command for each line that holds one", text);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    Check(taken[i].line.number == static_cast<int>(commands[i] + 1),
          "a command numbered as another line", text);
    CheckCommand(taken[i], lines[commands[i]].text, text);
  }

  const std::vector<Command> expected = OneKeyEach(taken);
  const std::string written = Written(expected, text);
  std::vector<Taken> again;
  Check(Load(script, written, again, error), "the commands written out do not parse", written);
  Check(OneKeyEach(again) == expected, "the commands written out parse to others", written);
  return 0;
}
