/*
 * Turns script text into ScriptLine records. ParseScript takes one line at a time, skips blanks
 * and remarks, and picks the record's fields by the first word; key names go through ParseKeyName
 * and numbers through ParseNumber. Both key and type become kKey records, so whoever runs the
 * script sees just a list of key codes. Records are appended to the caller's list, and those
 * before a bad line stay in it.
 */
#include "platform/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <sstream>

#include "platform/cp437.h"

namespace platform {
namespace {

std::string Lower(std::string s) {
  // tolower is undefined for a negative char, so each byte goes through unsigned char.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The whole text must be the number: "12x", "+5" and an empty word all fail. A number outside low
// to high also returns false but has already been stored in out, so out counts only after true.
bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && out >= low && out <= high;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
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
  // A single character stands for itself with its case kept, so "A" and "a" differ, while the
  // longer names below match in either case. A blank can only be given as "space", since words are
  // split at blanks.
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
    if (ParseNumber(lower.substr(1), 1, 10, n)) {
      // "f1" gives kScanF1 itself and "f10" gives kScanF1 + 9.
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

bool ParseScript(std::istream& in, std::vector<ScriptLine>& lines, std::string& error) {
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    // getline removes only the line feed, so a file with CR LF line ends still has the carriage
    // return here, and type would take it as text.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    auto fail = [&](const std::string& what) {
      error = "script:" + std::to_string(number) + ": " + what;
      return false;
    };
    const auto first = raw.find_first_not_of(" \t");
    // Skipped lines have already been counted, so the numbers in messages match the file.
    if (first == std::string::npos || raw[first] == '#') continue;
    const std::string line = raw.substr(first);
    const std::vector<std::string> words = Words(line);
    const std::string command = words[0];
    ScriptLine out;
    out.number = number;
    auto expect_args = [&](std::size_t n) { return words.size() == n + 1; };
    if (command == "key") {
      out.kind = ScriptLine::Kind::kKey;
      if (words.size() < 2) return fail("key needs at least one key name");
      for (std::size_t i = 1; i < words.size(); ++i) {
        KeyCode k;
        if (!ParseKeyName(words[i], k)) return fail("unknown key name '" + words[i] + "'");
        out.keys.push_back(k);
      }
    } else if (command == "type") {
      out.kind = ScriptLine::Kind::kKey;
      // The text is the rest of the line after one blank.
      if (line.size() < 6 || (line[4] != ' ' && line[4] != '\t')) return fail("type needs a text");
      // Cut from the line, not from the words, so that blanks inside and at the end are typed too:
      // "type  hi" with two blanks gives a blank, h and i.
      const auto text = Cp437Exact(line.substr(5));
      if (!text) return fail("type: a character that the keyboard cannot give");
      for (char c : *text) out.keys.push_back({false, static_cast<std::uint8_t>(c)});
    } else if (command == "move" || command == "click") {
      out.kind = command == "move" ? ScriptLine::Kind::kMove : ScriptLine::Kind::kClick;
      long long x = 0, y = 0;
      if (!expect_args(2) || !ParseNumber(words[1], 0, 32767, x) ||
          !ParseNumber(words[2], 0, 32767, y))
        return fail(command + " needs two whole numbers X Y");
      out.x = static_cast<int>(x);
      out.y = static_cast<int>(y);
    } else if (command == "press" || command == "release") {
      out.kind = command == "press" ? ScriptLine::Kind::kPress : ScriptLine::Kind::kRelease;
      if (!expect_args(0)) return fail(command + " takes nothing after it");
    } else if (command == "wait") {
      out.kind = ScriptLine::Kind::kWait;
      long long ms = 0;
      // The upper bound is one day, 24 * 60 * 60 * 1000 milliseconds, which fits the unsigned
      // field.
      if (!expect_args(1) || !ParseNumber(words[1], 0, 86'400'000, ms))
        return fail("wait needs a whole number of milliseconds");
      out.milliseconds = static_cast<unsigned>(ms);
    } else if (command == "shot") {
      out.kind = ScriptLine::Kind::kShot;
      if (line.size() < 6) return fail("shot needs a file name");
      // The name may hold blanks: "shot my file.png" gives "my file.png". Blanks at the end are
      // trimmed, and a name of nothing else is refused.
      out.file = line.substr(5);
      while (!out.file.empty() && std::isspace(static_cast<unsigned char>(out.file.back())))
        out.file.pop_back();
      if (out.file.empty()) return fail("shot needs a file name");
    } else {
      return fail("unknown command '" + command + "'");
    }
    lines.push_back(std::move(out));
  }
  return true;
}

}  // namespace platform
