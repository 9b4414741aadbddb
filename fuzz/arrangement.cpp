// SPDX-License-Identifier: MIT
// The arrangement's text and its address form over any input. Besides not
// crashing: a refused text gets one line naming the file and, when it names
// a line, one that exists; an accepted one holds only what the dialogs allow on
// the display, and written out again (as a file, and as an address) reads back
// to the same arrangement.
#include "files/arrangement.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using platform::Arrangement;

void Check(bool ok, const char* what, std::string_view input) {
  if (ok) return;
  std::fprintf(stderr, "arrangement: %s; the input:\n", what);
  std::fwrite(input.data(), 1, input.size(), stderr);
  std::fprintf(stderr, "\n");
  std::abort();
}

// Lines as the reader counts them: \n, \r\n and a lone \r end one.
std::size_t LineCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size(); ++n) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return n;
}

void CheckHeld(const Arrangement& a, const platform::ArrangementLimits& limits,
               std::string_view input) {
  Check(a.charges.size() <= platform::kMaxArrangedCharges, "too many charges", input);
  int largest = 0;
  for (const auto& c : a.charges) {
    Check(c.value >= -15 && c.value <= 15, "a charge out of range", input);
    Check(c.x >= 0 && c.x <= limits.max_x && c.y >= 0 && c.y <= limits.max_y,
          "a charge outside the drawing area", input);
    largest = std::max(largest, std::abs(c.value));
  }
  Check(a.lines_reference >= std::max(1, largest) && a.lines_reference <= 15,
        "a reference the dialogs never give", input);
  Check(!a.precision || (*a.precision >= 20 && *a.precision <= 100), "a precision out of range",
        input);
  Check(!a.speed || (*a.speed >= 1 && *a.speed <= 5), "a speed out of range", input);
  if (const auto& f = a.free_charge) {
    Check(f->charge >= -15 && f->charge <= 15 && (f->charge >= 1 || f->charge <= -1),
          "a free charge the dialog never gives", input);
    Check(f->vx >= -20 && f->vx <= 20 && f->vy >= -20 && f->vy <= 20, "a velocity out of range",
          input);
    Check(f->mass >= 1 && f->mass <= 300, "a mass out of range", input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The smallest screen and the widest: the limits come from the display.
  const auto limits =
      size % 2 == 0 ? platform::LimitsForScreen(640, 200) : platform::LimitsForScreen(720, 348);

  Arrangement a;
  std::string error;
  if (platform::ParseArrangement(input, "f", limits, a, error)) {
    CheckHeld(a, limits, input);
    Arrangement again;
    Check(platform::ParseArrangement(platform::ArrangementText(a), "f", limits, again, error),
          "the text written does not read", input);
    Check(again == a, "the text written reads as another arrangement", input);
  } else {
    Check(!error.empty() && error.find('\n') == std::string::npos, "not one line of error", input);
    Check(error.rfind("f: ", 0) == 0 || error.rfind("f:", 0) == 0, "an error without the file",
          input);
    if (error.size() > 2 && error[2] >= '0' && error[2] <= '9') {
      const std::size_t line = std::strtoul(error.c_str() + 2, nullptr, 10);
      Check(line >= 1 && line <= LineCount(input), "an error on a line that is not there", input);
    }
  }

  Arrangement from_address;
  if (platform::ParseArrangementAddress(input, limits, from_address, error)) {
    CheckHeld(from_address, limits, input);
    Arrangement back;
    Check(platform::ParseArrangementAddress(platform::ArrangementAddress(from_address), limits,
                                            back, error),
          "the address written does not read", input);
    Check(back.charges == from_address.charges &&
              back.lines_reference == from_address.lines_reference,
          "the address written reads as other charges", input);
  } else {
    Check(error.rfind("address", 0) == 0 && error.find('\n') == std::string::npos,
          "an address error that does not say so in one line", input);
  }
  return 0;
}
