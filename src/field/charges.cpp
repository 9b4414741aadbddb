#include "field/charges.h"

#include <cmath>

#include "toolkit/display.h"
#include "toolkit/services.h"

Charge* ChargeList = nullptr;
Real48 MaxChargeMagnitude = 1.0L;
bool ChargesDefined = false;

namespace {
constexpr int kChargeRadius = 4;
constexpr int kSignHalf = 2;
}  // namespace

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

int ChargeColour(const Charge& c) {
  return c.Value >= 0 ? 4 : 1;
}

void DrawCharges(const Charge* list) {
  for (const Charge* c = list; c != nullptr; c = c->Next) {
    const int k = ColourFor(ChargeColour(*c), 1);
    SetFillStyle(kSolidFill, k);
    SetColor(k);
    FillEllipse(c->X, c->Y, kChargeRadius, kChargeRadius);
    SetColor(0);
    Line(c->X - kSignHalf, c->Y, c->X + kSignHalf, c->Y);
    if (c->Value > 0) Line(c->X, c->Y - kSignHalf, c->X, c->Y + kSignHalf);
  }
}
