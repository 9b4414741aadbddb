// SPDX-License-Identifier: MIT
#include "field/charges.h"

#include <cmath>

// Creates, links and frees the records of a charge list. Both linking functions walk a pointer to
// the link itself, so an empty list needs no separate case.
Charge* NewCharge(Real48 value, std::int16_t x, std::int16_t y) {
  auto* c = new Charge;
  c->Value = value;
  c->X = x;
  c->Y = y;
  c->DirectionsUsed = 0;
  c->Drawing = false;
  return c;
}

void LinkChargeByMagnitude(Charge*& list, Charge* c) {
  const long double magnitude = std::fabs(static_cast<long double>(c->Value));
  Charge** link = &list;
  // Equal magnitudes stop the walk: 5 linked into 1, -5, 15 gives 1, 5, -5, 15.
  while (*link != nullptr && std::fabs(static_cast<long double>((*link)->Value)) < magnitude) {
    link = &(*link)->Next;
  }
  c->Next = *link;
  *link = c;
}

void AppendCharge(Charge*& list, Charge* c) {
  Charge** link = &list;
  while (*link != nullptr) link = &(*link)->Next;
  c->Next = nullptr;
  *link = c;
}

void ClearChargeList(Charge*& list) {
  while (list != nullptr) {
    Charge* first = list;
    list = first->Next;
    delete first;
  }
}
