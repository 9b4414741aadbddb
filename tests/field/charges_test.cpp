// SPDX-License-Identifier: MIT
#include "field/charges.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/real48.h"

namespace {

std::vector<long double> Values(const Charge* list) {
  std::vector<long double> out;
  for (const Charge* c = list; c != nullptr; c = c->Next) out.push_back(c->Value);
  return out;
}

TEST(ChargeList, LinkingByMagnitudeKeepsTheListAscendingAndPutsTheNewOneBeforeItsEquals) {
  Charge* list = nullptr;
  for (long double v : {5.0L, -3.0L, 15.0L, 1.0L}) LinkChargeByMagnitude(list, NewCharge(v, 0, 0));
  EXPECT_EQ(Values(list), (std::vector<long double>{1, -3, 5, 15}));
  // A -5 goes in front of the 5 already there, a -15 in front of the 15.
  Charge* minus_five = NewCharge(-5, 10, 20);
  LinkChargeByMagnitude(list, minus_five);
  LinkChargeByMagnitude(list, NewCharge(-15, 0, 0));
  EXPECT_EQ(Values(list), (std::vector<long double>{1, -3, -5, 5, -15, 15}));
  EXPECT_EQ(list->Next->Next, minus_five);
  EXPECT_EQ(minus_five->X, 10);
  EXPECT_EQ(minus_five->Y, 20);
  ClearChargeList(list);
  EXPECT_EQ(list, nullptr);
}

TEST(ChargeList, AppendingKeepsTheOrderOfCreationWhateverTheMagnitudes) {
  Charge* list = nullptr;
  Charge* last = NewCharge(1, 0, 0);
  last->Next = last;  // whatever a record held before, the end of the list ends it
  for (long double v : {15.0L, -5.0L}) AppendCharge(list, NewCharge(v, 0, 0));
  AppendCharge(list, last);
  EXPECT_EQ(Values(list), (std::vector<long double>{15, -5, 1}));
  EXPECT_EQ(last->Next, nullptr);
  ClearChargeList(list);
  EXPECT_EQ(list, nullptr);
  ClearChargeList(list);  // an empty list stays empty
  EXPECT_EQ(list, nullptr);
}

}  // namespace
