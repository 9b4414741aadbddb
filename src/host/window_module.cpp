// SPDX-License-Identifier: MIT
// RunWindow for the build with the window module (window_module.h): loads it
// from the program's own folder, or from the installed module folder, and
// hands the run to it. A module that cannot be loaded refuses the display
// driver with the loader's reason, as a window that cannot open does.
#include "host/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace platform {
namespace {

using WindowMain = decltype(&FieldLabWindowMain);

WindowMain LoadWindowMain(std::string& failure) {
  std::error_code error;
  // The program's own file, wherever it was started from and through whatever link.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    failure = "cannot find the window module: " + error.message();
    return nullptr;
  }
  // Beside the program in the build folder; installed, in the module folder
  // as the installed program's folder reaches it, so that an installed tree
  // works wherever it is copied to.
  const std::filesystem::path beside = program.parent_path() / FIELDLAB_WINDOW_MODULE;
  const std::filesystem::path installed =
      (program.parent_path() / FIELDLAB_WINDOW_MODULE_FROM_PROGRAM / FIELDLAB_WINDOW_MODULE)
          .lexically_normal();
  std::string module;
  if (std::filesystem::exists(beside, error)) {
    module = beside.string();
  } else if (std::filesystem::exists(installed, error)) {
    module = installed.string();
  } else {
    failure = "cannot find the window module: neither " + beside.string() + " nor " +
              installed.string() + " exists";
    return nullptr;
  }
  // Never closed: SDL2 keeps threads and handlers of its own until the program ends.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = handle != nullptr ? ::dlsym(handle, kWindowMainName) : nullptr;
  if (entry == nullptr) {
    const char* reason = ::dlerror();
    failure = reason != nullptr ? reason : module + ": no window entry";
    return nullptr;
  }
  return reinterpret_cast<WindowMain>(entry);
}

}  // namespace

int RunWindow(const Options& options, ProgramMain program) {
  Script script;
  const bool playing = !options.script_file.empty();
  // A bad script is refused before any window opens, as a bad option is.
  if (playing && !LoadScript(options.script_file, script, options.mouse)) return 2;
  std::string failure;
  if (const WindowMain window_main = LoadWindowMain(failure)) {
    return window_main(options, program, playing ? &script : nullptr);
  }
  QuietHost nothing_shown;
  return RunOnMachine(options, nothing_shown, program, failure);
}

}  // namespace platform
