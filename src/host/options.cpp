// SPDX-License-Identifier: MIT
#include "host/options.h"

#include <charconv>

#include "host/version.h"

namespace platform {

namespace {

// What the checks after the last option need to know.
struct Given {
  bool script = false;
  // Kept apart from Options, where a given --pace 400 looks the same as the default of 400.
  bool pace = false;
};

// n from v when v is a whole number from lo to hi.
bool WholeNumber(const std::string& v, int lo, int hi, int& n) {
  // The whole text has to be used up: "12x" stops at the x and is refused, as are an empty text, a
  // leading space or plus sign, and a number too large for int. A number outside lo to hi is still
  // stored in n, so callers use n only after true.
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  return ec == std::errc{} && end == v.data() + v.size() && n >= lo && n <= hi;
}

bool TakesNoValue(const std::string& a) {
  return a == "--help" || a == "--version" || a == "--no-mouse" || a == "--fullscreen" ||
         a == "--mute" || a == "--headless";
}

// A file option's value, which must not be empty: standard input is the
// script when --script is left out, not when its name is empty.
template <typename Value>
bool FileValue(const std::string& a, Value& value, std::string& file, std::string& error) {
  // On false, value() has already written the error for a missing value. The file name is stored
  // before it is checked for being empty.
  if (!value(file)) return false;
  if (!file.empty()) return true;
  error = "bad value for " + a + ": '' (a file name)";
  return false;
}

// One option a, its value taken by value(); kRun to go on with the next.
template <typename Value>
OptionsOutcome TakeOption(const std::string& a, const std::string& arg, Value& value,
                          Options& options, Given& given, std::string& error) {
  // Sets the message and gives back kError, so that a refusal is a single return statement.
  const auto bad = [&](const std::string& what) {
    error = what;
    return OptionsOutcome::kError;
  };
  std::string v;
  int n = 0;
  // Help and version end the parsing at once: "--help --nonsense" gives help, while "--nonsense
  // --help" is an error. The checks on combined options are not reached either.
  if (a == "--help" || a == "-h") return OptionsOutcome::kHelp;
  if (a == "--version") return OptionsOutcome::kVersion;
  if (a == "--display") {
    if (!value(v)) return OptionsOutcome::kError;
    // An unknown name leaves options.card null along with the error, so options is fit for use
    // only when the outcome is not kError.
    options.card = CardNamed(v);
    if (options.card == nullptr)
      return bad("bad value for --display: '" + v + "' (vga, ega, cga or herc)");
  } else if (a == "--palette") {
    if (!value(v)) return OptionsOutcome::kError;
    const Palette* palette = PaletteNamed(v);
    if (palette == nullptr) {
      return bad("bad value for --palette: '" + v + "' (classic, projector or paper)");
    }
    options.palette = *palette;
  } else if (a == "--scale") {
    if (!value(v)) return OptionsOutcome::kError;
    // The range starts at 1 because 0 in Options means the largest factor that fits; leaving the
    // option out is how to ask for that.
    if (!WholeNumber(v, 1, 16, n)) {
      return bad("bad value for --scale: '" + v + "' (a whole number from 1 to 16)");
    }
    options.scale = n;
  } else if (a == "--no-mouse") {
    options.mouse = false;
  } else if (a == "--fullscreen") {
    options.fullscreen = true;
  } else if (a == "--mute") {
    options.mute = true;
  } else if (a == "--headless") {
    options.headless = true;
  } else if (a == "--script") {
    if (!FileValue(a, value, options.script_file, error)) return OptionsOutcome::kError;
    given.script = true;
  } else if (a == "--pace") {
    if (!value(v)) return OptionsOutcome::kError;
    if (!WholeNumber(v, 0, 10000, n)) {
      return bad("bad value for --pace: '" + v +
                 "' (milliseconds, a whole number from 0 to 10000)");
    }
    options.pace_ms = n;
    given.pace = true;
  } else if (a == "--record") {
    if (!FileValue(a, value, options.record_file, error)) return OptionsOutcome::kError;
  } else if (a == "--open") {
    if (!FileValue(a, value, options.open_file, error)) return OptionsOutcome::kError;
  } else {
    // Reports the argument as typed, so "--colour=red" is named with its value and not just as
    // "--colour".
    return bad("unknown option '" + arg + "'");
  }
  return OptionsOutcome::kRun;
}

}  // namespace

// Works through the arguments from left to right, writing into options as it goes, so a repeated
// option's last value counts: "--scale 2 --scale 3" leaves 3. Options before an error stay
// applied, and error is written only when the outcome is kError.
OptionsOutcome ParseOptions(const std::vector<std::string>& args, Options& options,
                            std::string& error) {
  Given given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // "--" ends the options; fieldlab takes no other arguments.
    if (args[i] == "--") {
      // A "--" at the very end is accepted and does nothing.
      if (i + 1 < args.size()) {
        error = "unexpected argument '" + args[i + 1] + "'";
        return OptionsOutcome::kError;
      }
      break;
    }
    // A long option's value is the next argument, or follows "=" in the same one.
    const std::size_t equals = args[i].rfind("--", 0) == 0 ? args[i].find('=') : std::string::npos;
    const std::string a = args[i].substr(0, equals);
    const bool value_attached = equals != std::string::npos;
    // Called only by options that take a value, as it may step i past the next argument. That
    // argument is taken whatever it looks like: "--open --mute" opens a file named "--mute" and
    // does not silence the sound. An attached value may be empty, as in "--open=", which FileValue
    // then refuses.
    auto value = [&](std::string& out) {
      if (value_attached) {
        out = args[i].substr(equals + 1);
      } else if (i + 1 < args.size()) {
        out = args[++i];
      } else {
        error = "option " + a + " needs a value";
        return false;
      }
      return true;
    };
    // Checked here because TakeOption never asks for the value of these options: "--mute=1" would
    // otherwise pass as "--mute" with its value silently dropped.
    if (value_attached && TakesNoValue(a)) {
      error = "option " + a + " takes no value ('" + args[i] + "')";
      return OptionsOutcome::kError;
    }
    const std::string arg = args[i];
    const OptionsOutcome outcome = TakeOption(a, arg, value, options, given, error);
    if (outcome != OptionsOutcome::kRun) return outcome;
  }
  // Headless, a pace is accepted and has no effect, so that a lesson can be
  // checked with the command line that plays it.
  if (given.pace && !given.script && options.record_file.empty()) {
    error = "option --pace goes with --script or --record";
    return OptionsOutcome::kError;
  }
  if (options.headless && !options.record_file.empty()) {
    error = "option --record needs a window, not --headless";
    return OptionsOutcome::kError;
  }
  return OptionsOutcome::kRun;
}

// The names, the limits of --pace and the defaults are written out here as plain text, so a change
// in TakeOption or in the defaults of Options has to be made here too.
std::string UsageText() {
  return "usage: fieldlab [--display vga|ega|cga|herc] [--palette classic|projector|paper]\n"
         "                [--no-mouse] [--scale N] [--fullscreen] [--mute] [--open FILE]\n"
         "                [--script FILE [--pace MS]] [--record FILE] [--headless]\n"
         "                [--help] [--version]\n"
         "  --display CARD   the display card found at start: vga (640x480, 16 colours; the\n"
         "                   default), ega (640x350), cga (640x200, two colours), herc\n"
         "                   (720x348, two colours)\n"
         "  --palette NAME   the colours the screen is shown in: classic (the default),\n"
         "                   projector (every drawing and text in strong contrast), paper\n"
         "                   (a white drawing area with dark drawings, for printing)\n"
         "  --no-mouse       no mouse driver: the program is worked from the keyboard alone\n"
         "  --scale N        window only: each screen pixel N window pixels wide, at 4:3\n"
         "                   (the largest whole scale that fits, if N does not; default:\n"
         "                   the largest picture that fits)\n"
         "  --fullscreen     window only: start in full screen (Alt+Enter toggles)\n"
         "  --mute           no sound\n"
         "  --open FILE      start with the arrangement of charges in FILE (as F2 in the\n"
         "                   window and a script's save line write them)\n"
         "  --script FILE    play the script in FILE in the window, in real time, for a\n"
         "                   class to follow; a key or click of the user's stops it\n"
         "  --pace MS        with --script: milliseconds between the script's keys and\n"
         "                   clicks, 0 to 10000 (default 400; headless, no effect); with\n"
         "                   --record, a longer pause is written as a wait\n"
         "  --record FILE    window only: write the session into FILE as a script, a\n"
         "                   line as each key, click, F12 or F2 comes\n"
         "  --headless       no window and no sound: run a script (from FILE, or standard\n"
         "                   input) and write pictures with its shot lines\n"
         "A value follows its option as the next argument or after '=' (--display=cga);\n"
         "'--' ends the options. The manual page fieldlab(1) tells more.\n";
}

std::string VersionText() {
  // The leading std::string makes each + join text; two plain literals or character pointers could
  // not be added.
  return std::string("fieldlab ") + kProgramVersion + "\nCopyright (C) " + kCopyrightYears +
         " The FieldLab authors\n"
         "License: MIT <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace platform
