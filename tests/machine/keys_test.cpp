// SPDX-License-Identifier: MIT
#include "machine/keys.h"

#include <gtest/gtest.h>

namespace {

// The named Alt keys are the ones the hosts and the scripts push for a letter.
TEST(AltKeys, NamedScanCodesAreTheKeyboardsOwn) {
  // Each row pairs a plain letter or digit with the constant it must match. The letters follow the
  // keyboard's rows, and keys without a row, such as w or z, are not checked here.
  const struct {
    char key;
    std::uint8_t named;
  } kNamed[] = {
      {'q', platform::kScanAltQ}, {'e', platform::kScanAltE}, {'r', platform::kScanAltR},
      {'y', platform::kScanAltY}, {'u', platform::kScanAltU}, {'i', platform::kScanAltI},
      {'o', platform::kScanAltO}, {'p', platform::kScanAltP}, {'a', platform::kScanAltA},
      {'s', platform::kScanAltS}, {'d', platform::kScanAltD}, {'f', platform::kScanAltF},
      {'g', platform::kScanAltG}, {'h', platform::kScanAltH}, {'l', platform::kScanAltL},
      {'x', platform::kScanAltX}, {'c', platform::kScanAltC}, {'v', platform::kScanAltV},
      {'m', platform::kScanAltM}, {'1', platform::kScanAlt1}, {'2', platform::kScanAlt2},
      {'3', platform::kScanAlt3},
  };
  // A failed EXPECT_EQ does not end the loop, so one run names every key that mismatches.
  for (const auto& n : kNamed) {
    EXPECT_EQ(platform::AltScanCode(n.key), n.named) << "Alt+" << n.key;
  }
}

}  // namespace
