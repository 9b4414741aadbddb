// The command line: ParseOptions over any argument list (the input split at
// NUL bytes). Whatever it answers must follow from the arguments, and the
// options it gives to run with, written out again as a command line, must
// parse to the same options.
#include "platform/options.h"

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

void Check(bool ok, const char* what, const std::vector<std::string>& args) {
  if (ok) return;
  std::fprintf(stderr, "options: %s; arguments:", what);
  for (const auto& a : args) std::fprintf(stderr, " [%s]", a.c_str());
  std::fprintf(stderr, "\n");
  std::abort();
}

bool Given(const std::vector<std::string>& args, const char* option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}

bool Same(const Options& a, const Options& b) {
  return a.card == b.card && a.mouse == b.mouse && a.scale == b.scale &&
         a.fullscreen == b.fullscreen && a.mute == b.mute && a.headless == b.headless &&
         a.script_file == b.script_file && a.open_file == b.open_file && a.pace_ms == b.pace_ms &&
         a.record_file == b.record_file;
}

// The options written out as the command line that asks for them.
std::vector<std::string> Written(const Options& o) {
  std::vector<std::string> args = {"--display", o.card->option};
  if (o.scale != 0) args.insert(args.end(), {"--scale", std::to_string(o.scale)});
  if (!o.mouse) args.emplace_back("--no-mouse");
  if (o.fullscreen) args.emplace_back("--fullscreen");
  if (o.mute) args.emplace_back("--mute");
  if (o.headless) args.emplace_back("--headless");
  if (!o.script_file.empty()) {
    args.insert(args.end(), {"--script", o.script_file, "--pace", std::to_string(o.pace_ms)});
  }
  if (!o.record_file.empty()) {
    args.insert(args.end(), {"--record", o.record_file, "--pace", std::to_string(o.pace_ms)});
  }
  if (!o.open_file.empty()) args.insert(args.end(), {"--open", o.open_file});
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  if (size > 0) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (std::size_t from = 0;;) {
      const std::size_t nul = input.find('\0', from);
      args.push_back(input.substr(from, nul - from));
      if (nul == std::string::npos) break;
      from = nul + 1;
    }
  }

  Options options;
  std::string error;
  const OptionsOutcome outcome = platform::ParseOptions(args, options, error);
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
  Check(options.card != nullptr && platform::CardNamed(options.card->option) == options.card,
        "a display card that no name gives", args);
  Check(options.card == &platform::VgaCard() || Given(args, "--display"),
        "another card than VGA without --display", args);
  Check(options.scale == 0 || Given(args, "--scale"), "a scale without --scale", args);
  Check(options.scale >= 0 && options.scale <= 16, "a scale out of range", args);
  Check(options.mouse || Given(args, "--no-mouse"), "no mouse without --no-mouse", args);
  Check(!options.fullscreen || Given(args, "--fullscreen"), "full screen without --fullscreen",
        args);
  Check(!options.mute || Given(args, "--mute"), "muted without --mute", args);
  Check(!options.headless || Given(args, "--headless"), "headless without --headless", args);
  Check(options.script_file.empty() || Given(args, "--script"), "a script file without --script",
        args);
  Check(options.pace_ms == Options{}.pace_ms ||
            (Given(args, "--pace") && (Given(args, "--script") || Given(args, "--record"))),
        "a pace without --pace and --script or --record", args);
  Check(options.record_file.empty() || (Given(args, "--record") && !options.headless),
        "a recording without --record, or headless", args);
  Check(options.pace_ms >= 0 && options.pace_ms <= 10000, "a pace out of range", args);
  Check(options.open_file.empty() || Given(args, "--open"), "an arrangement without --open", args);

  const std::vector<std::string> again_args = Written(options);
  Options again;
  Check(platform::ParseOptions(again_args, again, error) == OptionsOutcome::kRun,
        "the options written out do not parse", again_args);
  Check(Same(options, again), "the options written out parse to others", again_args);
  return 0;
}
