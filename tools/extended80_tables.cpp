// SPDX-License-Identifier: MIT
// Prints src/machine/extended80_tables.cpp: the cosines and sines of the
// start angles of field lines and the arc tangents of the directions of
// arrival at a charge, as this machine's C library gives them in extended
// precision, for the emulated extended type to give the same. Run it on the
// desktop (an x87 long double):
//   cmake --build build --target extended80_tables
//   build/extended80_tables > src/machine/extended80_tables.cpp
//   clang-format -i src/machine/extended80_tables.cpp
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

#include "field/evaluation.h"
#include "field/field_lines.h"
#include "machine/extended.h"

static_assert(LDBL_MANT_DIG == 64, "the tables hold the x87's values");

namespace {

struct Entry {
  long double arg, value;
};

void Print(const char* name, const char* what, const std::vector<Entry>& entries) {
  std::printf("\n// %s\nconstexpr Extended80Value k%s[] = {\n", what, name);
  for (const Entry& e : entries) {
    const Extended80 a(e.arg), v(e.value);
    std::printf("    {%a, %a, %a, %a},\n", a.Hi(), a.Lo(), v.Hi(), v.Lo());
  }
  std::printf("};\n");
}

}  // namespace

int main() {
  std::vector<Entry> cosines, sines, arc_tangents;
  for (int n = 2; n <= kMaxTabulatedLines; n += 2) {
    for (int i = 0; i < n; ++i) {
      const long double theta = StartAngle(n, i);
      cosines.push_back({theta, std::cos(theta)});
      sines.push_back({theta, std::sin(theta)});
    }
  }
  for (int dy = 1; dy <= kMaxTabulatedOffset; ++dy) {
    for (int dx = 1; dx <= kMaxTabulatedOffset; ++dx) {
      const long double ratio = ArrivalRatio(dx, dy);
      bool seen = false;
      for (const Entry& e : arc_tangents) seen = seen || e.arg == ratio;
      if (!seen) arc_tangents.push_back({ratio, std::atan(ratio)});
    }
  }
  std::printf(
      "// Made by tools/extended80_tables.cpp from the C library of the desktop: the\n"
      "// values that the emulated extended type gives for these arguments.\n"
      "#include \"machine/extended.h\"\n\nnamespace {\n");
  Print("Cosines", "cos of the start angle of line i of n, n even up to kMaxTabulatedLines",
        cosines);
  Print("Sines", "sin of the same angles", sines);
  Print("ArcTangents", "atan of ArrivalRatio(dx, dy), dx and dy from 1 to kMaxTabulatedOffset",
        arc_tangents);
  std::printf(
      "\n}  // namespace\n\n"
      "Extended80Table CosTable() {\n  return {kCosines, sizeof kCosines / sizeof "
      "kCosines[0]};\n}\n\n"
      "Extended80Table SinTable() {\n  return {kSines, sizeof kSines / sizeof kSines[0]};\n}\n\n"
      "Extended80Table AtanTable() {\n"
      "  return {kArcTangents, sizeof kArcTangents / sizeof kArcTangents[0]};\n}\n");
}
