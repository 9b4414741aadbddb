// SPDX-License-Identifier: MIT
#include "files/arrangement.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>

#include "files/printable.h"
#include "files/whole_file.h"
#include "machine/cp437.h"
#include "machine/from_chars.h"

namespace platform {
namespace {

// Turns arrangement text or an address query into an Arrangement, and an Arrangement back into
// either form. ParseArrangement and ParseArrangementAddress cut their input into items and pass
// them to one ItemReader: Take checks an item against the dialogs' ranges and the display's
// limits, and Finish, called after the last item, settles the lines' reference. The result is
// moved to the caller's out after Finish succeeds, so a failure fills error and leaves out as it
// was. RealText tries its output through ParseReal, which the readers use too, so writing and
// reading agree on a number's form.
constexpr std::string_view kBlanks = " \t\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// DOS editors end a text with it.
constexpr char kDosEndOfFile = '\x1A';
constexpr std::string_view kVersionItem = "fieldlab-arrangement";
// The columns right of the last one that the fixed-charge dialog keeps clear.
constexpr int kPlacementMargin = 105;
// No number the dialogs give needs more characters than this.
constexpr std::size_t kLongestNumber = 40;
// Bounds a charge's magnitude and the lines' reference. The messages in ItemReader::Take spell out
// 15 themselves, so they must change with it.
constexpr int kMaxChargeValue = 15;

// What a new run starts with (the free charge as its dialog shows it).
constexpr long double kStartPrecision = 100, kStartSpeed = 1;
constexpr long double kStartFreeCharge = 15, kStartFreeMass = 1;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A word in quotes, its control characters written \xHH, so that a message
// stays one line whatever an address held, and a short one whatever a file held.
std::string Quoted(std::string_view word) {
  return QuotedExcerpt(word);
}

// Text saved as UTF-16, as Windows editors save "Unicode": a byte-order mark,
// or an ASCII letter and a NUL as the first two bytes.
bool IsUtf16(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return true;
  return text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0');
}

// A comma between two digits, as a decimal comma is written ("55,5").
bool HasDecimalComma(std::string_view word) {
  // Starting at 1 and stopping before the last character keeps both neighbours inside the word,
  // also for an empty one.
  for (std::size_t i = 1; i + 1 < word.size(); ++i) {
    if (word[i] == ',' && IsDigit(word[i - 1]) && IsDigit(word[i + 1])) return true;
  }
  return false;
}

// A whole number: an optional sign and digits.
bool ParseWhole(std::string_view word, int& out) {
  std::size_t at = word.starts_with('+') || word.starts_with('-') ? 1 : 0;
  // Seven characters, sign included, keep n at 9999999 or less, so the sum below cannot overflow
  // an int. Leading zeros count too: "00000015" is refused.
  if (word.size() == at || word.size() > 7) return false;
  int n = 0;
  for (; at < word.size(); ++at) {
    if (!IsDigit(word[at])) return false;
    n = n * 10 + (word[at] - '0');
  }
  out = word.starts_with('-') ? -n : n;
  return true;
}

// A real as the dialogs' numeric field reads one, rounded as it is stored: an
// optional sign, digits, an optional fraction and an optional exponent.
bool ParseReal(std::string_view word, Real48& out) {
  // This bound also steers RealText: a plain decimal that grows longer fails to read back, and the
  // exponent form is tried instead.
  if (word.size() > kLongestNumber) return false;
  std::size_t at = word.starts_with('+') || word.starts_with('-') ? 1 : 0;
  const std::size_t digits = at;
  while (at < word.size() && IsDigit(word[at])) ++at;
  // A digit must stand before the point, and the check below wants one after it: "0.5" passes,
  // ".5" and "5." do not.
  if (at == digits) return false;
  if (at < word.size() && word[at] == '.') {
    const std::size_t fraction = ++at;
    while (at < word.size() && IsDigit(word[at])) ++at;
    if (at == fraction) return false;
  }
  if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
    if (++at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
    const std::size_t exponent = at;
    while (at < word.size() && IsDigit(word[at])) ++at;
    if (at == exponent) return false;
  }
  // Whatever follows the number refuses the word, so "inf", "nan" and "0x10" never reach
  // FromChars.
  if (at != word.size()) return false;
  // FromChars takes no '+'.
  const std::string_view number = word.starts_with('+') ? word.substr(1) : word;
  long double v = 0;
  const auto [end, ec] = FromChars(number.data(), number.data() + number.size(), v);
  if (ec != std::errc{} || end != number.data() + number.size()) return false;
  // A magnitude beyond the six-byte real's is no value any dialog holds.
  if (std::fabs(v) > Real48::Max()) return false;
  // The assignment rounds to six bytes, so callers that check a range afterwards see the value as
  // it will be kept.
  out = v;
  return true;
}

// The fewest digits that read back, through ParseReal, to the same value:
// plain decimals for the values the dialogs give, an exponent only for the
// tiny ones.
std::string RealText(Real48 value) {
  const long double v = value;
  if (v == 0) return "0";
  // ParseReal takes a point alone as the decimal mark, while snprintf follows the locale. The "C"
  // locale is made once and kept; uselocale switches the calling thread only.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const locale_t caller_locale = uselocale(c_locale);
  char text[96] = "";
  auto reads_back = [&] {
    Real48 back;
    return ParseReal(text, back) && back == value;
  };
  bool found = false;
  // Counting up from no decimals makes the first text that reads back the shortest: 55.5 gives
  // "56", which reads as another value, then "55.5", which matches.
  for (int digits = 0; digits <= 20 && !found; ++digits) {
    std::snprintf(text, sizeof text, "%.*Lf", digits, v);
    found = reads_back();
  }
  // Reached when 20 decimals are too few or the text too long for ParseReal. For 1e-30 each plain
  // form reads as 0, and "1e-30" matches at once.
  for (int digits = 0; digits <= 20 && !found; ++digits) {
    std::snprintf(text, sizeof text, "%.*Le", digits, v);
    found = reads_back();
  }
  // The thread's own locale must be back before returning; a return added above would have to
  // restore it as well.
  uselocale(caller_locale);
  return text;
}

// Positive values with their sign, as the charges are drawn. Built by appending,
// which GCC 12's Release build does not take for an overlapping copy.
std::string ChargeValueText(int value) {
  std::string text = value > 0 ? "+" : "";
  text += std::to_string(value);
  return text;
}

// Takes items one by one into an arrangement and checks each against what the
// dialogs allow and the display holds; Finish checks what needs them all.
class ItemReader {
 public:
  // A reader serves one arrangement: the places seen and the largest magnitude build up from one
  // Take to the next.
  explicit ItemReader(const ArrangementLimits& limits) : limits_(limits) {}

  // False with what is wrong. place is where the item stands, for the
  // messages of later items: "NAME:LINE" in a file, "address, ITEM" in an address.
  bool Take(std::string_view item, std::span<const std::string_view> args, const std::string& place,
            std::string& what) {
    auto expect = [&](std::size_t n, const char* usage) {
      if (args.size() == n) return true;
      what = std::string(item) + " needs " + usage;
      return false;
    };
    // Notes the place before the item's values are checked. That is enough, since both parsers
    // give up at the first false and never offer the item again.
    auto once = [&](std::optional<std::string>& seen) {
      if (!seen) {
        seen = place;
        return true;
      }
      what = "a second " + std::string(item) + " (the first at " + *seen + ")";
      return false;
    };
    if (item == "charge") {
      if (!expect(3, "VALUE X Y")) return false;
      // Checked before the numbers are read, so the charge after the last one allowed is refused
      // for the count even if its values are wrong too.
      if (out_.charges.size() >= kMaxArrangedCharges) {
        what = "more than " + std::to_string(kMaxArrangedCharges) + " charges";
        return false;
      }
      ArrangedCharge c;
      if (!ParseWhole(args[0], c.value) || std::abs(c.value) > kMaxChargeValue) {
        what = "the charge " + Quoted(args[0]) + " is not a whole number from -15 to 15";
        return false;
      }
      // x is checked before y, and the charge joins the list after both pass, so what describes
      // the first fault from the left.
      if (!Coordinate(args[1], "x", limits_.max_x, c.x, what) ||
          !Coordinate(args[2], "y", limits_.max_y, c.y, what)) {
        return false;
      }
      out_.charges.push_back(c);
      if (std::abs(c.value) > largest_) {
        largest_ = std::abs(c.value);
        largest_at_ = place;
      }
      return true;
    }
    if (item == "lines-reference") {
      // The count comes before the repeat check, so a second item with the wrong number of words
      // is reported for its words.
      if (!expect(1, "MAGNITUDE") || !once(reference_at_)) return false;
      if (!ParseWhole(args[0], out_.lines_reference) || out_.lines_reference < 1 ||
          out_.lines_reference > kMaxChargeValue) {
        what = "the lines' reference " + Quoted(args[0]) + " is not a whole number from 1 to 15";
        return false;
      }
      return true;
    }
    if (item == "precision") {
      if (!expect(1, "PERCENT") || !once(precision_at_)) return false;
      // emplace makes the optional hold a value before the word is read. A refused word leaves it
      // so, but the parsers then drop the whole reader, and no half-read setting gets out.
      return Real(args[0], "the precision", 20, 100, out_.precision.emplace(), what);
    }
    if (item == "speed") {
      if (!expect(1, "PIXELS") || !once(speed_at_)) return false;
      return Real(args[0], "the speed", 1, 5, out_.speed.emplace(), what);
    }
    if (item == "free-charge") {
      if (!expect(4, "CHARGE VX VY MASS") || !once(free_at_)) return false;
      ArrangedFreeCharge& f = out_.free_charge.emplace();
      if (!Real(args[0], "the free charge", -15, 15, f.charge, what)) return false;
      // The dialog turns a charge whose whole part is 0 into 1.
      if (std::trunc(static_cast<long double>(f.charge)) == 0) {
        what = "the free charge " + Quoted(args[0]) + " lies between -1 and 1";
        return false;
      }
      // The && chain stops at the first number out of range, so what is not overwritten by a later
      // one.
      return Real(args[1], "Vx", -20, 20, f.vx, what) && Real(args[2], "Vy", -20, 20, f.vy, what) &&
             Real(args[3], "the mass", 1, 300, f.mass, what);
    }
    // ParseArrangement handles the first version line itself, so one that arrives here is a
    // repeat.
    if (item == kVersionItem) {
      what = "a second version line";
      return false;
    }
    // Text alone can lead here: the address parser passes over names that IsArrangementParameter
    // does not know.
    what = "unknown item " + Quoted(item);
    return false;
  }

  // False with the place and what is wrong.
  bool Finish(std::string& place, std::string& what) {
    // This waits for the last item because charges may follow the reference's line. With no
    // reference given, charges -3 and 7 yield 7, and no charges, or charges of 0, yield 1.
    if (!reference_at_) {
      out_.lines_reference = std::max(1, largest_);
    } else if (out_.lines_reference < largest_) {
      // The error is placed at the reference, and the message adds where the charge stands, so
      // both ends of the conflict can be found.
      place = *reference_at_;
      what = "the lines' reference " + std::to_string(out_.lines_reference) +
             " is below the magnitude " + std::to_string(largest_) + " of the charge at " +
             largest_at_;
      return false;
    }
    return true;
  }

  // The parsers move from this reference, so it is taken once, after Finish has returned true; the
  // reader is not used again.
  Arrangement& Result() { return out_; }

 private:
  static bool Coordinate(std::string_view word, const char* axis, int max, int& out,
                         std::string& what) {
    if (!ParseWhole(word, out)) {
      what = std::string(axis) + " " + Quoted(word) + " is not a whole number";
      return false;
    }
    // Both ends belong to the range. The number is compared as written: y already counts from the
    // bottom row, and nothing is turned over here.
    if (out < 0 || out > max) {
      what = std::string(axis) + " " + std::to_string(out) +
             " lies outside the drawing area (0 to " + std::to_string(max) + " on this display)";
      return false;
    }
    return true;
  }

  static bool Real(std::string_view word, const char* what_it_is, long double low, long double high,
                   Real48& out, std::string& what) {
    // The order matters: out holds the word's value only once ParseReal has succeeded. low and
    // high themselves are allowed.
    if (!ParseReal(word, out) || out < low || out > high) {
      what = std::string(what_it_is) + " " + Quoted(word) + " is not a number from " +
             RealText(low) + " to " + RealText(high);
      // Arises for text items such as "speed 1,5"; in an address the comma has already split the
      // number in two.
      if (HasDecimalComma(word)) what += "; use a point for decimals";
      return false;
    }
    return true;
  }

  const ArrangementLimits limits_;
  Arrangement out_;
  int largest_ = 0;
  // Stays empty until a charge other than 0 comes. Finish reads it when the reference, at least 1,
  // is below largest_, so by then it is set.
  std::string largest_at_;
  // Each holds the place of its item's first appearance and doubles as the mark that the item was
  // given.
  std::optional<std::string> reference_at_, precision_at_, speed_at_, free_at_;
};

// The words are views into line and copy nothing, so they last as long as the text behind it. A
// run of blanks separates once, so no word is empty; AddressWords differs in this.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0;;) {
    at = line.find_first_not_of(kBlanks, at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

bool IsAscii(char c) {
  return (static_cast<unsigned char>(c) & 0x80) == 0;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (IsAscii(text[i])) {
      // A byte below 0x80 is a whole character and is stepped over here; for the others DecodeUtf8
      // moves i itself.
      ++i;
    } else if (!DecodeUtf8(text, i)) {
      return false;
    }
  }
  return true;
}

// Decodes %XX and '+' (a blank) as a query does; false for a '%' without two
// hexadecimal digits.
bool DecodeQueryPart(std::string_view part, std::string& out) {
  auto hex = [](char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.clear();
  for (std::size_t i = 0; i < part.size(); ++i) {
    // A plus sign for a number must therefore come as %2B. A bare "+15" turns into " 15", which
    // AddressWords trims to 15.
    if (part[i] == '+') {
      out += ' ';
    } else if (part[i] != '%') {
      out += part[i];
    } else if (i + 2 < part.size() && hex(part[i + 1]) >= 0 && hex(part[i + 2]) >= 0) {
      out += static_cast<char>(hex(part[i + 1]) * 16 + hex(part[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// The words of an address item, ',' between them and blanks around them left out.
std::vector<std::string_view> AddressWords(std::string_view value) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0;;) {
    const std::size_t end = std::min(value.find(',', at), value.size());
    std::string_view word = value.substr(at, end - at);
    const auto first = word.find_first_not_of(kBlanks);
    word = first == std::string_view::npos
               ? std::string_view{}
               : word.substr(first, word.find_last_not_of(kBlanks) - first + 1);
    // Empty words are kept so that a gap counts: "1,,3" has three words, and the middle one fails
    // as a number. An empty value gives one empty word.
    words.push_back(word);
    // Tested after the push, so "1,2," ends with an empty third word instead of passing as two.
    if (end == value.size()) break;
    at = end + 1;
  }
  return words;
}

}  // namespace

ArrangementLimits LimitsForScreen(int width, int height) {
  // The last column is width - 1. A 640 x 480 screen gives 534 and 479, both usable. Below a width
  // of 106 max_x is negative, and Coordinate then refuses every x.
  return {width - 1 - kPlacementMargin, height - 1};
}

bool ParseArrangement(std::string_view text, std::string_view name, const ArrangementLimits& limits,
                      Arrangement& out, std::string& error) {
  ItemReader reader(limits);
  // The name goes into each message, so its control characters are escaped once here.
  const std::string file = Printable(name);
  auto fail = [&](const std::string& place, const std::string& what) {
    error = place + ": " + what;
    return false;
  };
  if (text.size() > kMaxArrangementBytes) {
    return fail(file, "larger than " + std::to_string(kMaxArrangementBytes / 1024) +
                          " KB, far more than an arrangement holds");
  }
  // Must come before the split into lines, where UTF-16 would be reported as a NUL byte or bad
  // UTF-8 without the advice on saving.
  if (IsUtf16(text)) return fail(file, "UTF-16 text: save the file as UTF-8");
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (text.ends_with(kDosEndOfFile)) text.remove_suffix(1);
  bool versioned = false;
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    std::string_view line = text.substr(at, end - at);
    // A CR LF pair ends one line, not two, which keeps the numbers in messages in step with an
    // editor's. A lone CR or LF ends a line as well.
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    const std::string place = file + ":" + std::to_string(++number);
    // This and the UTF-8 check run before the comment is cut off, so they hold for comments too.
    if (line.find('\0') != std::string_view::npos) return fail(place, "a NUL byte");
    if (!IsUtf8(line)) return fail(place, "bytes that are not UTF-8");
    line = line.substr(0, line.find('#'));  // a comment runs to the end of its line
    const std::vector<std::string_view> words = Words(line);
    // Blank and comment lines may stand before the version line. Past this point words[0] exists,
    // which args relies on.
    if (words.empty()) continue;
    const std::span<const std::string_view> args(words.data() + 1, words.size() - 1);
    if (!versioned) {
      int version = 0;
      if (words[0] != kVersionItem) {
        return fail(place, "not an arrangement: it must begin with the line '" +
                               std::string(kVersionItem) + " " +
                               std::to_string(kArrangementVersion) + "'");
      }
      if (args.size() != 1 || !ParseWhole(args[0], version) || version < 1) {
        return fail(place, std::string(kVersionItem) + " needs its version number");
      }
      // Versions from 1 up to the current one pass, and all are read by the same rules.
      if (version > kArrangementVersion) {
        return fail(place, "version " + std::to_string(version) + " is newer than " +
                               std::to_string(kArrangementVersion) +
                               ", the one this FieldLab reads");
      }
      versioned = true;
      continue;
    }
    std::string what;
    if (!reader.Take(words[0], args, place, what)) return fail(place, what);
  }
  // Reached by a text that is empty or holds nothing but blanks and comments.
  if (!versioned) {
    return fail(file, "not an arrangement: no line '" + std::string(kVersionItem) + " " +
                          std::to_string(kArrangementVersion) + "'");
  }
  std::string place, what;
  if (!reader.Finish(place, what)) return fail(place, what);
  out = std::move(reader.Result());
  return true;
}

bool ReadArrangementFile(const std::string& path, const ArrangementLimits& limits, Arrangement& out,
                         std::string& error) {
  // A pipe or a device is refused unread: it could hold the program for ever.
  std::string text;
  bool too_large = false;
  if (const auto reason = ReadRegularFile(path, kMaxArrangementBytes, text, too_large)) {
    error = "cannot read " + Printable(path) + ": " + *reason;
    return false;
  }
  // Size is reported through too_large and not as a reason, so it needs its own check; without it
  // the text would go on to the parser.
  if (too_large) {
    error = "cannot read " + Printable(path) + ": larger than " +
            std::to_string(kMaxArrangementBytes / 1024) + " KB, far more than an arrangement holds";
    return false;
  }
  return ParseArrangement(text, path, limits, out, error);
}

std::string ArrangementText(const Arrangement& a) {
  std::string text =
      "# FieldLab: charges in the order they are placed, at x and y as the X and Y\n"
      "# readouts show them.\n";
  text += std::string(kVersionItem) + " " + std::to_string(kArrangementVersion) + "\n";
  for (const ArrangedCharge& c : a.charges) {
    text += "charge " + ChargeValueText(c.value) + " " + std::to_string(c.x) + " " +
            std::to_string(c.y) + "\n";
  }
  text += "lines-reference " + std::to_string(a.lines_reference) + "\n";
  // A setting without a value gets no line, so reading the text back leaves it without one again.
  if (a.precision) text += "precision " + RealText(*a.precision) + "\n";
  if (a.speed) text += "speed " + RealText(*a.speed) + "\n";
  if (const auto& f = a.free_charge) {
    text += "free-charge " + RealText(f->charge) + " " + RealText(f->vx) + " " + RealText(f->vy) +
            " " + RealText(f->mass) + "\n";
  }
  return text;
}

std::optional<std::string> WriteArrangementFile(const std::string& path,
                                                const Arrangement& arrangement) {
  // Kept in a local because the span below only points into it and must stay valid until
  // WriteWholeFile returns.
  const std::string text = ArrangementText(arrangement);
  return WriteWholeFile(path,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool IsArrangementParameter(std::string_view name) {
  // Apart from "charges", these names go unchanged to ItemReader::Take, so a new setting has to be
  // added in both places.
  return name == "charges" || name == "lines-reference" || name == "precision" || name == "speed" ||
         name == "free-charge";
}

bool ParseArrangementAddress(std::string_view query, const ArrangementLimits& limits,
                             Arrangement& out, std::string& error) {
  ItemReader reader(limits);
  auto fail = [&](const std::string& place, const std::string& what) {
    error = place + ": " + what;
    return false;
  };
  if (query.size() > kMaxArrangementBytes) {
    return fail("address", "longer than " + std::to_string(kMaxArrangementBytes / 1024) +
                               " KB, far more than an arrangement holds");
  }
  bool charges_seen = false;
  // The <= lets an empty query, or the end after a last '&', through as one empty pair, which has
  // no known name and is passed over.
  for (std::size_t at = 0; at <= query.size();) {
    const std::size_t end = std::min(query.find('&', at), query.size());
    const std::string_view pair = query.substr(at, end - at);
    at = end + 1;
    const std::size_t equals = std::min(pair.find('='), pair.size());
    std::string name, value;
    // Splitting at '&' and '=' comes before decoding, so %26 or %3D inside a value stays part of
    // it. Decoding comes before the name check, so a broken '%' in one of the page's own
    // parameters fails the address too.
    if (!DecodeQueryPart(pair.substr(0, equals), name) ||
        !DecodeQueryPart(pair.substr(std::min(equals + 1, pair.size())), value)) {
      return fail("address", "a '%' that is not followed by two hexadecimal digits");
    }
    if (!IsArrangementParameter(name)) continue;
    const std::string place = "address, " + name;
    if (value.find('\0') != std::string::npos) return fail(place, "a NUL byte");
    if (!IsUtf8(value)) return fail(place, "bytes that are not UTF-8");
    std::string what;
    if (name != "charges") {
      const std::vector<std::string_view> words = AddressWords(value);
      if (!reader.Take(name, words, place, what)) return fail(place, what);
      continue;
    }
    // Take accepts charge after charge, so a second list would be added to the first without this
    // check.
    if (charges_seen) return fail(place, "given twice");
    charges_seen = true;
    // Without this an empty list would be read as one charge with a single empty word, and
    // refused.
    if (value.find_first_not_of(kBlanks) == std::string::npos) continue;  // no charges
    int number = 0;
    for (std::size_t from = 0;;) {
      // The list is split after decoding, so %3B separates charges as ';' does. A ';' at the end
      // opens one more, empty charge, which Take refuses.
      const std::size_t stop = std::min(value.find(';', from), value.size());
      const std::vector<std::string_view> words =
          AddressWords(std::string_view(value).substr(from, stop - from));
      const std::string charge_place = place + ", charge " + std::to_string(++number);
      if (!reader.Take("charge", words, charge_place, what)) return fail(charge_place, what);
      if (stop == value.size()) break;
      from = stop + 1;
    }
  }
  std::string place, what;
  if (!reader.Finish(place, what)) return fail(place, what);
  out = std::move(reader.Result());
  return true;
}

std::string ArrangementAddress(const Arrangement& a) {
  // Written even with no charges; the parser reads the empty value as none.
  std::string query = "charges=";
  int largest = 0;
  for (std::size_t i = 0; i < a.charges.size(); ++i) {
    const ArrangedCharge& c = a.charges[i];
    if (i > 0) query += ';';
    // No '+': a query reads it as a blank.
    query += std::to_string(c.value) + "," + std::to_string(c.x) + "," + std::to_string(c.y);
    largest = std::max(largest, std::abs(c.value));
  }
  // The same rule as in ItemReader::Finish, which fills in what is left out here: charges of -7
  // and 3 with a reference of 7 need no parameter, a reference of 15 does. The two must stay
  // alike.
  if (a.lines_reference != std::max(1, largest)) {
    query += "&lines-reference=" + std::to_string(a.lines_reference);
  }
  if (a.precision && *a.precision != kStartPrecision) {
    query += "&precision=" + RealText(*a.precision);
  }
  if (a.speed && *a.speed != kStartSpeed) query += "&speed=" + RealText(*a.speed);
  if (const auto& f = a.free_charge) {
    // One number that differs brings all four along, since Take accepts the free charge with
    // exactly four.
    if (f->charge != kStartFreeCharge || f->vx != 0 || f->vy != 0 || f->mass != kStartFreeMass) {
      query += "&free-charge=" + RealText(f->charge) + "," + RealText(f->vx) + "," +
               RealText(f->vy) + "," + RealText(f->mass);
    }
  }
  return query;
}

}  // namespace platform
