// SPDX-License-Identifier: MIT
// The SDL2 window host is a module beside the program (CMakeLists.txt), which
// the program loads only when it opens a window, so that a headless run never
// loads SDL2 and the display and sound libraries under it. The module takes
// the platform's functions and state from the program that loads it.
#pragma once

#include "host/run.h"

namespace platform {

// The module's one entry: runs the program in a window, as RunWindow does,
// playing the script when there is one (already checked).
extern "C" int FieldLabWindowMain(const Options& options, ProgramMain program, Script* script);
inline constexpr char kWindowMainName[] = "FieldLabWindowMain";

}  // namespace platform
