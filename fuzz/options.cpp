// SPDX-License-Identifier: MIT
// The command line: ParseOptions over any argument list (the input split at
// NUL bytes). Whatever it answers must follow from the arguments, and the
// options it gives to run with, written out again as a command line (values
// as separate arguments, and after "="), must parse to the same options.
#include "host/options.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::Options;
using platform::OptionsOutcome;

// Aborting is what the fuzzer records as a failure. Each argument is printed in its own brackets,
// so empty ones and those with spaces can be told apart.
void Check(bool ok, const char* what, const std::vector<std::string>& args) {
  if (ok) return;
  std::fprintf(stderr, "options: %s; arguments:", what);
  for (const auto& a : args) std::fprintf(stderr, " [%s]", a.c_str());
  std::fprintf(stderr, "\n");
  std::abort();
}

// The option among the arguments, alone or with its value after "=".
bool Given(const std::vector<std::string>& args, const std::string& option) {
  // Looks at each argument without regard to its place, so an option's name that stands as another
  // option's value counts too. The checks below therefore use it in one direction only: a setting
  // that is not the default needs its option, but an option found proves nothing about the
  // setting.
  return std::any_of(args.begin(), args.end(), [&](const std::string& a) {
    // Searching backwards from position 0 can match only at the start: "--scale=3" counts for
    // "--scale", "--scaled=3" does not.
    return a == option || a.rfind(option + "=", 0) == 0;
  });
}

// The command-line name of a palette.
const char* PaletteName(platform::Palette palette) {
  // A palette that none of these names gives ends in a null pointer. Written makes a string of the
  // result, so the caller has to rule out null first.
  for (const char* name : {"classic", "projector", "paper"}) {
    if (*platform::PaletteNamed(name) == palette) return name;
  }
  return nullptr;
}

// The options written out as the command line that asks for them, each value
// after its option's "=" (joined) or as the next argument, and "--" at the end.
std::vector<std::string> Written(const Options& o, bool joined) {
  std::vector<std::string> args;
  auto with_value = [&](const char* option, const std::string& value) {
    if (joined) {
      args.push_back(std::string(option) + "=" + value);
    } else {
      args.insert(args.end(), {option, value});
    }
  };
  with_value("--display", o.card->option);
  with_value("--palette", PaletteName(o.palette));
  // 0 stands for no scale given, so it is left out rather than written as a value.
  if (o.scale != 0) with_value("--scale", std::to_string(o.scale));
  if (!o.mouse) args.emplace_back("--no-mouse");
  if (o.fullscreen) args.emplace_back("--fullscreen");
  if (o.mute) args.emplace_back("--mute");
  if (o.headless) args.emplace_back("--headless");
  if (!o.script_file.empty()) {
    with_value("--script", o.script_file);
    // The pace goes along with a script or a recording. With both, it is written here and the
    // recording's branch skips it, so it appears once.
    with_value("--pace", std::to_string(o.pace_ms));
  }
  if (!o.record_file.empty()) {
    with_value("--record", o.record_file);
    if (o.script_file.empty()) with_value("--pace", std::to_string(o.pace_ms));
  }
  if (!o.open_file.empty()) with_value("--open", o.open_file);
  args.emplace_back("--");
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  // Empty input gives no arguments at all, while a single NUL byte gives two empty ones.
  if (size > 0) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (std::size_t from = 0;;) {
      const std::size_t nul = input.find('\0', from);
      // Without a further NUL the length is far too large and substr cuts it at the end of the
      // input. After a trailing NUL, from equals the size, which substr accepts and answers with
      // an empty last argument.
      args.push_back(input.substr(from, nul - from));
      if (nul == std::string::npos) break;
      from = nul + 1;
    }
  }

  Options options;
  std::string error;
  const OptionsOutcome outcome = platform::ParseOptions(args, options, error);
  // Only kRun goes on to the checks of the options; the other outcomes end here.
  switch (outcome) {
    case OptionsOutcome::kHelp:
      Check(Given(args, "--help") || Given(args, "-h"), "help without --help", args);
      return 0;
    case OptionsOutcome::kVersion:
      Check(Given(args, "--version"), "version without --version", args);
      return 0;
    case OptionsOutcome::kError:
      Check(!error.empty(), "an error without a message", args);
      return 0;
    case OptionsOutcome::kRun:
      break;
  }

  Check(error.empty(), "a message for options that run", args);
  // Null is tested first, and Written later relies on this check when it reads the card's option
  // name.
  Check(options.card != nullptr && platform::CardNamed(options.card->option) == options.card,
        "a display card that no name gives", args);
  Check(options.card == &platform::VgaCard() || Given(args, "--display"),
        "another card than VGA without --display", args);
  Check(PaletteName(options.palette) != nullptr, "a palette that no name gives", args);
  Check(options.palette == platform::Palette::kClassic || Given(args, "--palette"),
        "another palette than classic without --palette", args);
  Check(options.scale == 0 || Given(args, "--scale"), "a scale without --scale", args);
  Check(options.scale >= 0 && options.scale <= 16, "a scale out of range", args);
  Check(options.mouse || Given(args, "--no-mouse"), "no mouse without --no-mouse", args);
  Check(!options.fullscreen || Given(args, "--fullscreen"), "full screen without --fullscreen",
        args);
  Check(!options.mute || Given(args, "--mute"), "muted without --mute", args);
  Check(!options.headless || Given(args, "--headless"), "headless without --headless", args);
  Check(options.script_file.empty() || Given(args, "--script"), "a script file without --script",
        args);
  // The default comes from a fresh Options, so the number is not repeated here. As a pace with
  // neither script nor recording must be the default, Written can leave it out without losing
  // anything.
  Check(options.pace_ms == Options{}.pace_ms ||
            (Given(args, "--pace") && (Given(args, "--script") || Given(args, "--record"))),
        "a pace without --pace and --script or --record", args);
  Check(options.record_file.empty() || (Given(args, "--record") && !options.headless),
        "a recording without --record, or headless", args);
  Check(options.pace_ms >= 0 && options.pace_ms <= 10000, "a pace out of range", args);
  Check(options.open_file.empty() || Given(args, "--open"), "an arrangement without --open", args);

  // First "--scale", "3" as two arguments, then "--scale=3" as one. A new option needs its line in
  // Written, or a value other than its default is lost on the way and the comparison fails once it
  // covers that field.
  for (const bool joined : {false, true}) {
    const std::vector<std::string> again_args = Written(options, joined);
    Options again;
    Check(platform::ParseOptions(again_args, again, error) == OptionsOutcome::kRun,
          "the options written out do not parse", again_args);
    Check(options == again, "the options written out parse to others", again_args);
  }
  return 0;
}
