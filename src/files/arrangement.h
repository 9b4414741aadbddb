// SPDX-License-Identifier: MIT
// An arrangement of the fixed charges, with the two drawing settings and the
// free charge, as a small text of its own (UTF-8, one item a line):
//
//   # the dipole
//   fieldlab-arrangement 1
//   charge -15 370 239
//   charge +15 170 239
//   lines-reference 15
//   precision 100
//   speed 1
//   free-charge 15 0 0 1
//
// The version line comes first; a later version, an unknown item, a second
// setting line, or a value or place the dialogs would not give is an error
// naming its line, and then nothing is read. Charges come in the order they are
// placed, with x and y as the X and Y readouts show them (y counts rows up from
// the bottom one), so a file fits any display whose drawing area holds its
// charges. The web page's address carries the same items, compactly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/real48.h"

namespace platform {

inline constexpr int kArrangementVersion = 1;
// Far beyond any arrangement a teacher places by hand; bounds what a file or an
// address can make the program read, hold and draw.
inline constexpr std::size_t kMaxArrangementBytes = 64 * 1024;
inline constexpr std::size_t kMaxArrangedCharges = 1000;

struct ArrangedCharge {
  int value = 0;     // a whole number from -15 to 15
  int x = 0, y = 0;  // as the readouts show the place: the column, and rows up from the bottom
  bool operator==(const ArrangedCharge&) const = default;
};

// The free charge as its dialog shows it: Vy positive up the screen, the mass
// in electron masses.
struct ArrangedFreeCharge {
  Real48 charge, vx, vy, mass;
  bool operator==(const ArrangedFreeCharge& o) const {
    return charge == o.charge && vx == o.vx && vy == o.vy && mass == o.mass;
  }
};

struct Arrangement {
  std::vector<ArrangedCharge> charges;  // in the order they are placed
  // The magnitude that gets the most field lines. Without its line, what placing
  // the charges on a new screen gives: their largest magnitude, at least 1.
  int lines_reference = 1;
  // Left as they are when the text does not give them.
  std::optional<Real48> precision, speed;
  std::optional<ArrangedFreeCharge> free_charge;
  bool operator==(const Arrangement&) const = default;
};

// Where a charge can be placed on a screen of width x height pixels: the
// columns the fixed-charge dialog places in (up to 105 left of the last one,
// clear of the side panel), every row. In the readouts' units.
struct ArrangementLimits {
  int max_x = 0, max_y = 0;
};
ArrangementLimits LimitsForScreen(int width, int height);

// Reads an arrangement's text. False, with "NAME:LINE: what is wrong" in error,
// at the first bad line; out is then unchanged.
bool ParseArrangement(std::string_view text, std::string_view name, const ArrangementLimits& limits,
                      Arrangement& out, std::string& error);
// Reads the file at path as ParseArrangement does, the path as the name. A file
// that cannot be read, or is larger than kMaxArrangementBytes, gives "cannot
// read PATH: why".
bool ReadArrangementFile(const std::string& path, const ArrangementLimits& limits, Arrangement& out,
                         std::string& error);
// The text of the arrangement, every item written, each real in the fewest
// digits that read back to the same value.
std::string ArrangementText(const Arrangement& arrangement);
// Writes that text to path, replacing a file there whole or keeping it as it
// was (whole_file.h): nothing, or why it could not.
std::optional<std::string> WriteArrangementFile(const std::string& path,
                                                const Arrangement& arrangement);

// The address form, a URL's query (the part after '?', percent-encoded):
//   charges=-15,370,239;15,170,239&precision=55.5&free-charge=-2,5,0,1
// Each item a parameter of its name (charges: all of them, ';' between the
// charges), its numbers separated by ','. Other parameters are the page's and
// are passed over. False, with "address, ITEM: what is wrong" in error.
bool ParseArrangementAddress(std::string_view query, const ArrangementLimits& limits,
                             Arrangement& out, std::string& error);
// Whether a query parameter of that name belongs to the address form.
bool IsArrangementParameter(std::string_view name);
// The address form of the arrangement for a page that starts afresh: the items
// that differ from what a new run has are left out.
std::string ArrangementAddress(const Arrangement& arrangement);

}  // namespace platform
