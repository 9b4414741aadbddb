// SPDX-License-Identifier: MIT
#include "host/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/printable.h"
#include "machine/cp437.h"

namespace platform {
namespace {

// Blanks separate words, and a line of nothing else is blank (a carriage
// return ends a line).
constexpr std::string_view kBlanks = " \t\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // as some editors begin UTF-8
constexpr long long kLongestWaitMs = 86'400'000;             // a day
constexpr std::size_t kReadChunk = 1 << 16;
// A caption fits a window's title and a line under the page's picture.
constexpr std::size_t kLongestCaption = 500;
// A view's width: from a quarter of the screen to an 8K display's.
constexpr std::pair<long long, long long> kViewWidths = {160, 7680};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool ParseNumber(std::string_view text, long long low, long long high, long long& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && out >= low && out <= high;
}

// Takes the next word off the front of rest; false when only blanks are left.
bool NextWord(std::string_view& rest, std::string_view& word) {
  const auto first = rest.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    rest = {};
    return false;
  }
  const auto end = std::min(rest.find_first_of(kBlanks, first), rest.size());
  word = rest.substr(first, end - first);
  rest.remove_prefix(end);
  return true;
}

std::size_t CountWords(std::string_view rest) {
  std::size_t n = 0;
  for (std::string_view word; NextWord(rest, word);) ++n;
  return n;
}

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The line that starts at text[at], without its end (\n, \r\n or a lone \r),
// moving at past the end; false when no text is left.
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  const auto end = std::min(text.find_first_of("\r\n", at), text.size());
  line = text.substr(at, end - at);
  at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  return true;
}

bool IsAscii(char c) {
  return (static_cast<unsigned char>(c) & 0x80) == 0;
}

// The code page byte of the character at text[at] (UTF-8, already checked),
// moving at past it. Most typed text is ASCII, which needs no decoding.
std::optional<char> NextTypedByte(std::string_view text, std::size_t& at) {
  if (IsAscii(text[at])) return text[at++];
  const auto c = DecodeUtf8(text, at);
  return c ? Cp437Byte(*c) : std::nullopt;
}

// The characters of well-formed UTF-8 text: the bytes that begin one.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

enum class LineSort { kSkipped, kCommand, kBad };

bool UsesTheMouse(ScriptLine::Kind kind) {
  return kind == ScriptLine::Kind::kMove || kind == ScriptLine::Kind::kClick ||
         kind == ScriptLine::Kind::kPress || kind == ScriptLine::Kind::kRelease;
}

const char* CommandName(ScriptLine::Kind kind) {
  switch (kind) {
    case ScriptLine::Kind::kMove:
      return "move";
    case ScriptLine::Kind::kClick:
      return "click";
    case ScriptLine::Kind::kPress:
      return "press";
    case ScriptLine::Kind::kRelease:
      return "release";
    default:
      return "this line";
  }
}

// The command's arguments into out (its kind and values); what is wrong with
// them, if anything.
std::optional<std::string> ParseCommand(std::string_view command, std::string_view line,
                                        std::string_view args, ScriptLine& out) {
  const auto bad = [](const std::string& what) { return std::optional<std::string>(what); };
  auto expect_args = [&](std::size_t n) { return CountWords(args) == n; };
  if (command == "key") {
    out.kind = ScriptLine::Kind::kKey;
    out.text = args;
    if (expect_args(0)) return bad("key needs at least one key name");
    for (std::string_view name; NextWord(args, name);) {
      KeyCode k;
      if (!ParseKeyName(std::string(name), k)) {
        return bad("unknown key name " + QuotedExcerpt(name));
      }
    }
  } else if (command == "type") {
    out.kind = ScriptLine::Kind::kType;
    // The text is the rest of the line after one blank.
    if (line.size() < 6) return bad("type needs a text");
    out.text = line.substr(5);
    for (std::size_t i = 0; i < out.text.size();) {
      if (!NextTypedByte(out.text, i)) {
        return bad("type: a character that the keyboard cannot give");
      }
    }
  } else if (command == "move" || command == "click" || command == "measure" ||
             command == "probe") {
    out.kind = command == "move"      ? ScriptLine::Kind::kMove
               : command == "click"   ? ScriptLine::Kind::kClick
               : command == "measure" ? ScriptLine::Kind::kMeasure
                                      : ScriptLine::Kind::kProbe;
    std::string_view x_word, y_word;
    long long x = 0, y = 0;
    if (!expect_args(2) || !NextWord(args, x_word) || !NextWord(args, y_word) ||
        !ParseNumber(x_word, 0, 32767, x) || !ParseNumber(y_word, 0, 32767, y)) {
      return bad(std::string(command) + " needs two whole numbers X Y");
    }
    out.x = static_cast<int>(x);
    out.y = static_cast<int>(y);
  } else if (command == "press" || command == "release") {
    out.kind = command == "press" ? ScriptLine::Kind::kPress : ScriptLine::Kind::kRelease;
    if (!expect_args(0)) return bad(std::string(command) + " takes nothing after it");
  } else if (command == "wait") {
    out.kind = ScriptLine::Kind::kWait;
    std::string_view word;
    long long ms = 0;
    if (!expect_args(1) || !NextWord(args, word) || !ParseNumber(word, 0, kLongestWaitMs, ms)) {
      return bad("wait needs a whole number of milliseconds from 0 to " +
                 std::to_string(kLongestWaitMs));
    }
    out.milliseconds = static_cast<unsigned>(ms);
  } else if (command == "shot" || command == "open" || command == "save") {
    out.kind = command == "shot"   ? ScriptLine::Kind::kShot
               : command == "open" ? ScriptLine::Kind::kOpen
                                   : ScriptLine::Kind::kSave;
    out.file = Trimmed(args);
    if (out.file.empty()) return bad(std::string(command) + " needs a file name");
  } else if (command == "show" || command == "hide") {
    out.kind = command == "show" ? ScriptLine::Kind::kShow : ScriptLine::Kind::kHide;
    out.text = Trimmed(args);
    if (out.text != "vectors" && out.text != "probes") {
      return bad(std::string(command) + " needs vectors or probes");
    }
  } else if (command == "view") {
    // The width is the last word, the file all before it.
    out.kind = ScriptLine::Kind::kView;
    const std::string_view rest = Trimmed(args);
    const auto blank = rest.find_last_of(kBlanks);
    long long width = 0;
    if (blank == std::string_view::npos ||
        !ParseNumber(rest.substr(blank + 1), kViewWidths.first, kViewWidths.second, width)) {
      return bad("view needs a file name and a width from " + std::to_string(kViewWidths.first) +
                 " to " + std::to_string(kViewWidths.second));
    }
    out.file = Trimmed(rest.substr(0, blank));
    out.width = static_cast<int>(width);
  } else if (command == "say" || command == "pause") {
    out.kind = command == "say" ? ScriptLine::Kind::kSay : ScriptLine::Kind::kPause;
    out.text = Trimmed(args);
    if (CharacterCount(out.text) > kLongestCaption) {
      return bad("say: a caption of more than " + std::to_string(kLongestCaption) + " characters");
    }
  } else {
    return bad("unknown command " + QuotedExcerpt(command));
  }
  return std::nullopt;
}

// Parses one line of the script (without its line end) into out; a bad line
// gives "script:NUMBER: what is wrong" in error.
LineSort ParseLine(std::string_view raw, int number, ScriptLine& out, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = "script:" + std::to_string(number) + ": " + what;
    return LineSort::kBad;
  };
  // A NUL would reach the console as a 0 key, which starts an extended key,
  // and would cut a file name short.
  if (raw.find('\0') != std::string_view::npos) return fail("a NUL byte");
  for (std::size_t i = 0; i < raw.size();) {
    if (IsAscii(raw[i])) {
      ++i;
    } else if (!DecodeUtf8(raw, i)) {
      return fail("bytes that are not UTF-8");
    }
  }
  const auto first = raw.find_first_not_of(kBlanks);
  if (first == std::string_view::npos || raw[first] == '#') return LineSort::kSkipped;
  const std::string_view line = raw.substr(first);
  std::string_view args = line, command;
  NextWord(args, command);
  out = ScriptLine{};
  out.number = number;
  if (const auto wrong = ParseCommand(command, line, args, out)) return fail(*wrong);
  return LineSort::kCommand;
}

// Parses the lines from text[at] on up to the next command line or bad line;
// kSkipped when all that is left is skipped.
LineSort TakeLine(std::string_view text, std::size_t& at, int& number, ScriptLine& line,
                  std::string& error) {
  for (std::string_view raw; NextLine(text, at, raw);) {
    const LineSort sort = ParseLine(raw, ++number, line, error);
    if (sort != LineSort::kSkipped) return sort;
  }
  return LineSort::kSkipped;
}

}  // namespace

bool ParseKeyName(const std::string& name, KeyCode& key) {
  static const std::map<std::string, KeyCode> kNamed = {
      {"space", {false, ' '}},     {"enter", {false, 13}},      {"esc", {false, 27}},
      {"backspace", {false, 8}},   {"tab", {false, 9}},         {"up", {true, kScanUp}},
      {"down", {true, kScanDown}}, {"left", {true, kScanLeft}}, {"right", {true, kScanRight}},
      {"home", {true, kScanHome}}, {"end", {true, kScanEnd}},   {"pgup", {true, kScanPgUp}},
      {"pgdn", {true, kScanPgDn}}, {"ins", {true, kScanIns}},   {"del", {true, kScanDel}},
  };
  if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0])) && name[0] != ' ') {
    key = {false, static_cast<std::uint8_t>(name[0])};
    return true;
  }
  const std::string lower = Lower(name);
  if (auto it = kNamed.find(lower); it != kNamed.end()) {
    key = it->second;
    return true;
  }
  if (lower.size() >= 2 && lower[0] == 'f') {
    long long n = 0;
    if (ParseNumber(std::string_view(lower).substr(1), 1, 10, n)) {
      key = {true, static_cast<std::uint8_t>(kScanF1 + n - 1)};
      return true;
    }
  }
  if (lower.size() == 5 && lower.compare(0, 4, "alt+") == 0) {
    if (auto scan = AltScanCode(lower[4])) {
      key = {true, *scan};
      return true;
    }
  }
  return false;
}

std::optional<std::string> KeyNameOf(const KeyCode& key) {
  if (!key.extended && key.code > ' ' && key.code < 127) return std::string(1, char(key.code));
  // Every other name, found by reading it: the two stay one table.
  std::vector<std::string> names = {"space", "enter", "esc",  "backspace", "tab",
                                    "up",    "down",  "left", "right",     "home",
                                    "end",   "pgup",  "pgdn", "ins",       "del"};
  // Appended, not "f" + ...: GCC 12's Release build takes that insertion at
  // the front for an overlapping copy (-Wrestrict).
  for (int f = 1; f <= 10; ++f) names.push_back(std::string("f").append(std::to_string(f)));
  for (char c = 'a'; c <= 'z'; ++c) names.push_back(std::string("alt+") + c);
  for (char c = '0'; c <= '9'; ++c) names.push_back(std::string("alt+") + c);
  for (const std::string& name : names) {
    KeyCode named;
    if (ParseKeyName(name, named) && named.extended == key.extended && named.code == key.code) {
      return name;
    }
  }
  return std::nullopt;
}

void ScriptLine::ForEachKey(const std::function<void(const KeyCode&)>& give) const {
  if (kind == Kind::kKey) {
    std::string_view rest = text;
    for (std::string_view name; NextWord(rest, name);) {
      KeyCode k;
      ParseKeyName(std::string(name), k);  // checked when the script was loaded
      give(k);
    }
  } else if (kind == Kind::kType) {
    for (std::size_t i = 0; i < text.size();) {
      give({false, static_cast<std::uint8_t>(*NextTypedByte(text, i))});  // checked on loading
    }
  }
}

void Script::Free::operator()(char* p) const {
  std::free(p);
}

bool Script::Load(std::istream& in, std::string& error, bool mouse) {
  text_.reset();
  size_ = 0;
  too_large_ = false;
  // Grown with realloc, which moves a large block by remapping its pages
  // rather than copying them: the text is never held twice, and the stream
  // reads straight into it.
  auto resize = [this](std::size_t capacity) {
    char* moved = static_cast<char*>(std::realloc(text_.get(), capacity));
    if (moved == nullptr) throw std::bad_alloc();
    static_cast<void>(text_.release());  // realloc has freed the old block, or kept it
    text_.reset(moved);
  };
  std::size_t capacity = 0;
  // One byte beyond the bound tells a text that is too long.
  while (in && size_ <= kMaxBytes) {
    if (size_ == capacity) {
      capacity = std::min(std::max(kReadChunk, capacity * 2), kMaxBytes + 1);
      resize(capacity);
    }
    in.read(text_.get() + size_, static_cast<std::streamsize>(capacity - size_));
    size_ += static_cast<std::size_t>(in.gcount());
  }
  if (size_ > 0) resize(size_);
  return CheckLines(error, mouse);
}

bool Script::Load(std::string_view text, std::string& error, bool mouse) {
  text_.reset();
  size_ = std::min(text.size(), kMaxBytes + 1);
  too_large_ = false;
  if (size_ > 0) {
    text_.reset(static_cast<char*>(std::malloc(size_)));
    if (!text_) throw std::bad_alloc();
    std::memcpy(text_.get(), text.data(), size_);
  }
  return CheckLines(error, mouse);
}

bool Script::CheckLines(std::string& error, bool mouse) {
  if (size_ > kMaxBytes) {
    too_large_ = true;
    error = "larger than " + std::to_string(kMaxBytes) + " bytes";
    text_.reset();
    size_ = next_ = start_ = 0;
    return false;
  }
  const std::string_view text(text_.get(), size_);
  const std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  start_ = start;
  next_ = start;
  number_ = 0;
  ScriptLine line;
  for (LineSort sort; (sort = TakeLine(text, next_, number_, line, error)) != LineSort::kSkipped;) {
    if (sort == LineSort::kCommand && !mouse && UsesTheMouse(line.kind)) {
      error = "script:" + std::to_string(line.number) + ": " + CommandName(line.kind) +
              " needs a mouse, and FieldLab runs without one";
      sort = LineSort::kBad;
    }
    if (sort == LineSort::kBad) {
      text_.reset();
      size_ = next_ = start_ = 0;
      return false;
    }
  }
  next_ = start;
  number_ = 0;
  return true;
}

void Script::Rewind() {
  next_ = start_;
  number_ = 0;
}

bool Script::Next(ScriptLine& line) {
  std::string error;
  return TakeLine({text_.get(), size_}, next_, number_, line, error) == LineSort::kCommand;
}

}  // namespace platform
