// SPDX-License-Identifier: MIT
// The command line shared by every host.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

namespace platform {

struct Options {
  const DisplayCard* card = &VgaCard();
  Palette palette = Palette::kClassic;
  bool mouse = true;
  int scale = 0;  // 0: the largest whole factor that fits
  bool fullscreen = false;
  bool mute = false;
  bool headless = false;
  // Headless, the script (empty: standard input); else a script played in the
  // window or the page (empty: none).
  std::string script_file;
  int pace_ms = 400;        // between a played script's inputs; headless runs keep their own time
  std::string open_file;    // an arrangement to open at start; empty: none
  std::string record_file;  // the window's session written there as a script; empty: none
  // Every member compared: the options fuzzer holds a new option to this.
  bool operator==(const Options&) const = default;
};

enum class OptionsOutcome { kRun, kHelp, kVersion, kError };

OptionsOutcome ParseOptions(const std::vector<std::string>& args, Options& options,
                            std::string& error);
std::string UsageText();
std::string VersionText();

}  // namespace platform
