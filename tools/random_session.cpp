// SPDX-License-Identifier: MIT
// The long random session, built on demand (target random_session; build it in
// a sanitizer build to have AddressSanitizer and UndefinedBehaviorSanitizer
// watch it):
//
//   random_session [--events N] [--seed S] [--display vga|ega|cga|herc] [--no-mouse]
//
// Without --display and --no-mouse it runs N events on each of the four
// displays with and without a mouse. It prints what each session did and every
// fault found, and exits with status 1 when there was one.
#include "../tests/shell/random_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Config {
  std::string display;
  bool mouse;
};

int Usage() {
  std::fprintf(stderr,
               "usage: random_session [--events N] [--seed S] [--display vga|ega|cga|herc] "
               "[--no-mouse]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long events = 1'000'000;
  std::uint64_t seed = 1;
  std::string display;
  bool mouse_given = false;
  bool trace = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--events" && has_value) {
      events = std::atol(argv[++i]);
    } else if (a == "--seed" && has_value) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--display" && has_value) {
      display = argv[++i];
    } else if (a == "--trace") {
      trace = true;
    } else if (a == "--no-mouse") {
      mouse_given = true;
    } else {
      return Usage();
    }
  }
  if (events <= 0) return Usage();
  std::vector<Config> configs;
  for (const char* d : {"vga", "ega", "cga", "herc"}) {
    if (!display.empty() && display != d) continue;
    for (bool mouse : {true, false}) {
      if (mouse_given && mouse) continue;
      if (!mouse_given && !display.empty() && !mouse) continue;
      configs.push_back({d, mouse});
    }
  }
  if (configs.empty()) return Usage();

  const std::string pictures = (std::filesystem::temp_directory_path() / "fieldlab-tests").string();
  std::filesystem::create_directories(pictures);
  const long each = std::max(1L, events / static_cast<long>(configs.size()));
  bool faults = false;
  std::uint64_t configs_done = 0;
  const auto all_start = std::chrono::steady_clock::now();
  for (const Config& c : configs) {
    random_session::Settings s;
    s.display = c.display;
    s.mouse = c.mouse;
    // Each display and mouse gets a stream of its own.
    s.seed = seed * 16 + configs_done++;
    s.events = each;
    s.picture_dir = pictures;
    if (trace)
      s.trace = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    const auto start = std::chrono::steady_clock::now();
    const random_session::Report r = random_session::Run(s);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%-4s %-8s seed %llu: %ld events in %.1f s (%.0f s of program time); %ld starts, %ld "
        "exits, %ld settlings, %ld main-screen checks, %ld events during drawings, %ld stop "
        "checks; longest list %zu, most images alive %zu, longest untaken input %.1f s, most "
        "events away from the main screen %ld\n",
        c.display.c_str(), c.mouse ? "mouse" : "no mouse", static_cast<unsigned long long>(s.seed),
        r.events, seconds, static_cast<double>(r.program_time_us) / 1e6, r.starts, r.exits,
        r.settlings, r.main_waits, r.events_while_drawing, r.stop_checks, r.longest_list,
        r.most_blocks, static_cast<double>(r.longest_untaken_us) / 1e6, r.longest_away);
    for (const std::string& f : r.faults) std::printf("  FAULT %s\n", f.c_str());
    if (!r.faults.empty()) {
      faults = true;
      std::printf("  the last events before it:\n");
      for (const std::string& line : r.recent) std::printf("    %s\n", line.c_str());
    }
    std::fflush(stdout);
  }
  std::printf("all: %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - all_start).count());
  return faults ? 1 : 0;
}
