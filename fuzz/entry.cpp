// SPDX-License-Identifier: MIT
// The numeric entry field: its conversion of any text, and its editing over
// any keys.
//
// Input: a byte choosing the display card, two bytes of the starting number
// (little-endian), then the codes the console gives (an extended key as 0 and
// its scan code), after which the host gives Enter. The same codes read as a
// text are converted on their own.
//
// The editing is followed here from the field's rules: the result must be the
// conversion of the text those rules leave, and the field must take the keys
// up to its Enter and no more.
#include "toolkit/entry.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/run.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/widgets.h"

namespace {

constexpr std::int16_t kBoxX = 100, kBoxY = 100, kBoxWidth = 75;
constexpr std::size_t kMaxLength = 255;  // the longest text a string holds
constexpr std::size_t kInsertLimit = 6;
constexpr std::uint8_t kEnter = 13, kScanLeft = 75, kScanRight = 77, kScanIns = 82, kScanDel = 83;
constexpr long double kUnchanged = -99.5L;

void Check(bool ok, const char* what, std::string_view detail = {}) {
  if (ok) return;
  std::fprintf(stderr, "entry: %s: [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, LDBL_MANT_DIG == 64 ? 10 : sizeof a) == 0;
}

// --- The conversion ---------------------------------------------------------

// Leading blanks, an optional sign, digits with an optional point and fraction,
// an optional exponent: read by the C library where the whole text is one.
long double ExpectedValue(const std::string& text) {
  static const std::regex kNumber(" *[+-]?[0-9]+(\\.[0-9]*)?([eE][+-]?[0-9]+)?");
  if (!std::regex_match(text, kNumber)) return 0;
  const long double v = std::strtold(text.c_str(), nullptr);
  if (!std::isfinite(v) || std::fabs(v) > Real48::Max()) return 0;
  return v;
}

void CheckConversion(std::string_view input) {
  // Longer texts than the field holds need not be tried (and the regular
  // expression recurses over each character).
  const std::string text(input.substr(0, kMaxLength));
  const long double value = EntryTextValue(text);
  const long double expected = ExpectedValue(text);
  Check(std::isfinite(value) && std::fabs(value) <= Real48::Max(), "a value out of range", text);
  // Below the smallest Real48 only what is stored must agree.
  Check(std::fabs(expected) < LDBL_MIN ? SameBits(Real48::Round(value), Real48::Round(expected))
                                       : value == expected,
        "another value than the text's", text);

  const std::int16_t whole = EntryWholePart(value);
  if (std::fabs(value) < 32767) {
    Check(whole == std::trunc(value), "a whole part not truncated", text);
  } else {
    Check(whole == (value < 0 ? -32767 : 32767), "a whole part not held at 32767", text);
  }
}

// --- The editing ------------------------------------------------------------

// The field's rules over a list of codes: the text they leave and how many
// codes the field takes, up to its Enter. Past the input the host gives Enter.
struct Edited {
  std::string text;
  std::size_t taken = 0;
};

Edited Follow(std::int16_t start, std::string_view codes) {
  Edited e;
  e.text = std::to_string(start);
  std::size_t at = 1;  // the character under the cursor, from 0; text size: after the end
  bool overwrite = false;
  std::size_t next = 0;
  auto read = [&]() -> std::uint8_t {
    return next < codes.size() ? static_cast<std::uint8_t>(codes[next++]) : (++next, kEnter);
  };
  for (;;) {
    const std::uint8_t key = read();
    if (key == 0) {
      switch (read()) {
        case kScanLeft:
          if (at > 0) --at;
          break;
        case kScanRight:
          if (at < e.text.size()) ++at;
          break;
        case kScanIns:
          overwrite = !overwrite;
          break;
        case kScanDel:
          if (at < e.text.size()) e.text.erase(at, 1);
          if (at > 0) --at;
          break;
        default:
          break;
      }
    } else if ((key >= '0' && key <= '9') || key == '-' || key == '.' || key == 'E' || key == 'e') {
      if (overwrite || e.text.size() < kInsertLimit) {
        if (overwrite && at < e.text.size()) {
          e.text[at] = static_cast<char>(key);
        } else {
          e.text.insert(at, 1, static_cast<char>(key));
        }
        // A full string drops what is pushed beyond its end.
        if (e.text.size() > kMaxLength) e.text.resize(kMaxLength);
      }
      if (at < e.text.size()) ++at;
    } else if (key == kEnter) {
      e.taken = next;
      return e;
    }
  }
}

// The run of one input, kept where the program (a plain function) finds it.
struct Run {
  std::string_view codes;
  std::int16_t start = 0;
  std::int16_t number = 0;
  Real48 real;
  std::string left_over;  // the codes still in the buffer after the field
  bool host_gave_enter = false;
};
Run the_run;

// Gives Enter whenever the program waits for a key; a field that still waits
// after two of them (one may be taken as a scan code) never ends.
class EnterHost final : public platform::Host {
 public:
  void Poll(bool) override {}
  void WaitForInput() override {
    Check(++enters_ <= 2, "the field does not end on Enter", the_run.codes);
    platform::PushKey(kEnter);
  }
  void Delay(unsigned) override {}
  void Sound(unsigned) override {}
  void NoSound() override {}
  void PointerMovedByProgram(int, int) override {}
  void ScreenChanged() override {}
  bool GaveEnter() const { return enters_ > 0; }

 private:
  int enters_ = 0;
};
EnterHost* the_host = nullptr;

void EditInTheBox() {
  OpenDisplay();
  MousePresent = false;
  DrawValueBox(kBoxX, kBoxY, kBoxWidth, "");
  for (char c : the_run.codes) platform::PushKey(static_cast<std::uint8_t>(c));
  the_run.number = the_run.start;
  the_run.real = kUnchanged;
  EditNumber(kBoxX, kBoxY, the_run.number, the_run.real);
  the_run.host_gave_enter = the_host->GaveEnter();
  while (!platform::KeyboardEmpty()) the_run.left_over += ReadKey();
}

void CheckEditing(std::uint8_t card_byte, std::int16_t start, std::string_view codes) {
  static const char* const kCards[] = {"vga", "ega", "cga", "herc"};
  platform::Options options;
  options.card = platform::CardNamed(kCards[card_byte % 4]);
  options.mouse = false;
  the_run = Run{};
  the_run.codes = codes;
  the_run.start = start;
  EnterHost host;
  the_host = &host;
  Check(platform::RunOnMachine(options, host, EditInTheBox) == 0, "the program stopped", codes);
  the_host = nullptr;

  const Edited e = Follow(start, codes);
  if (e.taken <= codes.size()) {
    Check(!the_run.host_gave_enter && the_run.left_over == codes.substr(e.taken),
          "keys after Enter taken or lost", codes);
  } else {
    Check(the_run.host_gave_enter && the_run.left_over.empty(), "ended before Enter", codes);
  }
  if (e.text.empty()) {
    Check(the_run.number == start && SameBits(the_run.real, kUnchanged),
          "an empty text changed the results", codes);
    return;
  }
  const Real48 real = EntryTextValue(e.text);
  Check(SameBits(the_run.real, real), "a real result not the text's value", e.text);
  Check(the_run.number == EntryWholePart(real), "a whole result not the text's", e.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view codes(reinterpret_cast<const char*>(data + 3), size - 3);
  CheckConversion(codes);
  const auto start = static_cast<std::int16_t>(data[1] | data[2] << 8);
  CheckEditing(data[0], start, codes);
  return 0;
}
