// SPDX-License-Identifier: MIT
#include "files/arrangement_link.h"

#include <utility>

namespace platform {

// Passes arrangements through the one state that TheArrangementLink returns: a slot that a request
// fills and taking or dropping empties, and a function pointer that is called for the arrangement
// on screen.
void RequestArrangement(Arrangement arrangement) {
  TheArrangementLink().requested = std::move(arrangement);
}

bool ArrangementRequested() {
  return TheArrangementLink().requested.has_value();
}

std::optional<Arrangement> TakeArrangementRequest() {
  std::optional<Arrangement>& requested = TheArrangementLink().requested;
  std::optional<Arrangement> taken = std::move(requested);
  // A moved-from optional still holds a value, so without the reset ArrangementRequested would
  // stay true.
  requested.reset();
  return taken;
}

void DropArrangementRequest() {
  TheArrangementLink().requested.reset();
}

void SetArrangementReader(ArrangementReader r) {
  TheArrangementLink().reader = r;
}

std::optional<Arrangement> ArrangementOnScreen() {
  const ArrangementReader reader = TheArrangementLink().reader;
  if (reader == nullptr) return std::nullopt;
  return reader();
}

}  // namespace platform
