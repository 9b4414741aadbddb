#include "editing/deletion.h"

#include "field/charges.h"

// The deletion dialog arrives with the menus.
void DeleteChargeDialog() {}

void ClearChargeList() {
  while (ChargeList != nullptr) {
    Charge* first = ChargeList;
    ChargeList = first->Next;
    delete first;
  }
}
