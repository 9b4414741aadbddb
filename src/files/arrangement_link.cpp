#include "files/arrangement_link.h"

#include <utility>

namespace platform {
namespace {

std::optional<Arrangement> requested;
ArrangementReader reader = nullptr;

}  // namespace

void RequestArrangement(Arrangement arrangement) {
  requested = std::move(arrangement);
}

bool ArrangementRequested() {
  return requested.has_value();
}

std::optional<Arrangement> TakeArrangementRequest() {
  std::optional<Arrangement> taken = std::move(requested);
  requested.reset();
  return taken;
}

void DropArrangementRequest() {
  requested.reset();
}

void SetArrangementReader(ArrangementReader r) {
  reader = r;
}

std::optional<Arrangement> ArrangementOnScreen() {
  if (reader == nullptr) return std::nullopt;
  return reader();
}

}  // namespace platform
