// SPDX-License-Identifier: MIT
// How the hosts hand arrangements to the program and take them from it: a
// request to open one, which the program's main screen takes when it next
// waits for input (loading behind an open menu would be undone when the menu
// puts back what it covered), and the reader of the one on the screen, which
// the program sets when it starts.
#pragma once

#include <optional>

#include "files/arrangement.h"

namespace platform {

// The arrangement is opened when the main screen next waits; a later request
// replaces one not yet taken.
void RequestArrangement(Arrangement arrangement);
bool ArrangementRequested();
std::optional<Arrangement> TakeArrangementRequest();
// Forgets a request no program took (the run ended first).
void DropArrangementRequest();

using ArrangementReader = Arrangement (*)();
void SetArrangementReader(ArrangementReader reader);
// The arrangement on the screen; nothing while no program has set its reader.
std::optional<Arrangement> ArrangementOnScreen();

// What the link holds: part of the files' state (files/state.h).
struct ArrangementLinkState {
  std::optional<Arrangement> requested;
  ArrangementReader reader = nullptr;
};
ArrangementLinkState& TheArrangementLink();

}  // namespace platform
