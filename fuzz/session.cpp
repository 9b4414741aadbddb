// SPDX-License-Identifier: MIT
// The whole headless program, in this process, on a script and arrangements
// made from the input, in a scratch folder that holds what a careless or
// hostile user leaves about: links (to files, to missing files, in chains and
// in a loop), a hard link, a folder, a pipe, a sparse file beyond the
// arrangements' bound, a protected file, devices, and files already there to be
// replaced. The script opens, saves and shots among them, under a file-size
// limit sometimes, between keys that draw and menus that stay open.
//
// Besides not crashing, leaking or misbehaving under the sanitizers: every run
// ends with a documented status (0, 2, 3 or 4); no temporary file is left
// anywhere; the links are still links; every file the run may have written is
// either as it was or whole (a picture to its end chunk, an arrangement that
// reads back on the display it was saved on).
//
// The input is taken apart with FuzzedDataProvider: the options, the script's
// lines (each chosen, then filled) and, last, the text of the arrangement a.txt.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "field/charges.h"
#include "files/arrangement.h"
#include "host/run.h"
#include "machine/heap.h"
#include "screen/globals.h"
#include "shell/main_routine.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch;

void Check(bool ok, const std::string& what, const std::string& script) {
  if (ok) return;
  std::fprintf(stderr, "session: %s; the script:\n%s\n", what.c_str(), script.c_str());
  std::abort();
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

const char* const kOldText = "old, to be replaced whole or kept\n";

// The names a script line may give, relative to the scratch folder unless absolute.
const std::vector<std::string> kNames = {
    "a.txt",         "b.txt",          "link-a",      "dangling",    "chain",
    "loop",          "hard",           "sub",         "sub/",        "sub/in.txt",
    "missing/x.txt", "big.txt",        "fifo",        "ro.txt",      "out.png",
    "out.txt",       "link-out",       "to-sub",      "new.png",     "new.txt",
    "a.txt/x",       "/dev/null",      "/dev/full",   "dangling-in", std::string(300, 'n'),
    "link-fifo",     "link-dangling2", "sub/../b.txt"};

// The files the run may write, with what they held: each is left as it was or whole.
const std::vector<std::string> kWritable = {"out.png",  "out.txt",    "new.png", "new.txt",
                                            "gone.txt", "sub/in.txt", "ro.txt",  "b.txt"};

const std::vector<std::string> kLinks = {"link-a",    "dangling",    "chain",
                                         "loop",      "link-out",    "to-sub",
                                         "link-fifo", "dangling-in", "link-dangling2"};

void MakeScratch(std::string_view arrangement) {
  fs::remove_all(scratch);
  fs::create_directories(scratch / "sub");
  Put(scratch / "a.txt", arrangement);
  Put(scratch / "b.txt",
      "fieldlab-arrangement 1\ncharge -15 370 139\ncharge +15 170 139\nfree-charge 1 0 0 1.8\n");
  Put(scratch / "out.png", kOldText);
  Put(scratch / "out.txt", kOldText);
  Put(scratch / "ro.txt", kOldText);
  fs::permissions(scratch / "ro.txt", fs::perms::owner_read);
  fs::create_symlink("a.txt", scratch / "link-a");
  fs::create_symlink("gone.txt", scratch / "dangling");
  fs::create_symlink("link-a", scratch / "chain");
  fs::create_symlink("loop", scratch / "loop");
  fs::create_symlink("out.png", scratch / "link-out");
  fs::create_symlink("sub", scratch / "to-sub");
  fs::create_symlink("fifo", scratch / "link-fifo");
  fs::create_symlink("sub/in.txt", scratch / "dangling-in");
  fs::create_symlink("dangling", scratch / "link-dangling2");
  fs::create_hard_link(scratch / "b.txt", scratch / "hard");
  ::mkfifo((scratch / "fifo").c_str(), 0600);
  // Sparse: beyond the arrangements' bound at no cost.
  Put(scratch / "big.txt", "fieldlab-arrangement 1\n");
  fs::resize_file(scratch / "big.txt", 70 * 1024);
}

std::string Name(FuzzedDataProvider& in) {
  const auto pick = in.ConsumeIntegralInRange<std::size_t>(0, kNames.size());
  if (pick < kNames.size()) {
    const std::string& name = kNames[pick];
    return name.starts_with('/') ? name : (scratch / name).string();
  }
  // A name of the input's own, kept inside the folder and clear of the
  // temporary files' prefix.
  std::string name = "f-";
  for (const char c : in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(1, 12))) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    name += plain ? c : '_';
  }
  return (scratch / name).string();
}

const std::vector<std::string> kKeys = {"key alt+d alt+e alt+i",        // the dipole
                                        "key alt+d alt+e alt+h",        // hydrogen chloride
                                        "key alt+d alt+e alt+q",        // four charges
                                        "key alt+d alt+e alt+c",        // the capacitor
                                        "key alt+o alt+g alt+l alt+o",  // all field lines
                                        "key alt+o alt+g alt+e alt+o",  // the map
                                        "key alt+o",                    // a menu left open
                                        "key alt+d alt+c",              // the charges' dialog
                                        "key esc",
                                        "key enter",
                                        "key alt+s esc",
                                        "key alt+s alt+c"};

std::string Line(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
    case 1:
      return "save " + Name(in);
    case 2:
      return "shot " + Name(in);
    case 3:
    case 4:
      return "open " + Name(in);
    case 5:
      return kKeys[in.ConsumeIntegralInRange<std::size_t>(0, kKeys.size() - 1)];
    case 6:
      return "wait " + std::to_string(in.ConsumeIntegralInRange(0, 300));
    case 7:
      return "click " + std::to_string(in.ConsumeIntegralInRange(0, 700)) + " " +
             std::to_string(in.ConsumeIntegralInRange(0, 500));
    case 8: {
      // A caption of any text but line ends, as a lesson may hold.
      std::string text = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 40));
      for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
      }
      return "say " + text;
    }
    default:
      return "type " + std::to_string(in.ConsumeIntegral<std::uint16_t>());
  }
}

bool WholePng(const std::string& bytes) {
  static const std::string kEnd("IEND\xAE\x42\x60\x82", 8);
  return bytes.starts_with("\x89PNG\r\n\x1A\n") && bytes.ends_with(kEnd);
}

void CheckLeftOver(const std::string& script, const std::vector<std::string>& options) {
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    Check(entry.path().filename().string().rfind(".fieldlab-", 0) != 0,
          "a temporary file left: " + entry.path().string(), script);
  }
  for (const std::string& link : kLinks) {
    Check(fs::is_symlink(scratch / link), "a link replaced: " + link, script);
  }
  const std::string display = options.size() > 1 ? options[1] : "vga";
  const int height = display == "ega"    ? 350
                     : display == "cga"  ? 200
                     : display == "herc" ? 348
                                         : 480;
  const int width = display == "herc" ? 720 : 640;
  for (const std::string& name : kWritable) {
    const fs::path path = scratch / name;
    if (!fs::is_regular_file(path)) continue;
    const std::string bytes = Slurp(path);
    if (bytes == kOldText) continue;
    if (name == "b.txt" && bytes.starts_with("fieldlab-arrangement 1\n")) continue;
    if (WholePng(bytes)) continue;
    platform::Arrangement back;
    std::string error;
    Check(platform::ParseArrangement(bytes, name, platform::LimitsForScreen(width, height), back,
                                     error),
          name + " is neither as it was nor whole: " + error, script);
  }
}

int NoWindow(const platform::Options&, platform::ProgramMain) {
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch = fs::temp_directory_path() / ("fieldlab-fuzz-session-" + std::to_string(::getpid()));
  std::atexit([] { fs::remove_all(scratch); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto settings = in.ConsumeIntegral<std::uint8_t>();
  std::vector<std::string> options = {
      "--display", std::vector<std::string>{"vga", "ega", "cga", "herc"}[settings & 3]};
  if ((settings & 4) != 0) options.push_back("--no-mouse");
  const bool open_at_start = (settings & 8) != 0;
  // Under a file-size limit now and then, which the pictures exceed (never below
  // what libFuzzer needs to keep an input that fails).
  const rlim_t limit = (settings & 0x30) == 0x30 ? 8192 : RLIM_INFINITY;

  std::string script;
  const int lines = in.ConsumeIntegralInRange(1, 10);
  for (int i = 0; i < lines && in.remaining_bytes() > 0; ++i) script += Line(in) + "\n";
  if (in.ConsumeBool()) script += "key alt+s alt+c\n";
  MakeScratch(in.ConsumeRemainingBytesAsString());
  Put(scratch / "script.txt", script);
  if (open_at_start) {
    options.push_back("--open");
    options.push_back((scratch / "a.txt").string());
  }
  options.push_back("--headless");
  options.push_back("--script");
  options.push_back((scratch / "script.txt").string());

  std::vector<std::string> args = {"fieldlab"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The run's messages are its own affair: the checks below are the harness's.
  std::stringstream quiet;
  std::streambuf* const err = std::cerr.rdbuf(quiet.rdbuf());
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const rlimit small{std::min(limit, saved.rlim_max), saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &small);
  const int status =
      platform::RunProgram(static_cast<int>(args.size()), argv.data(), &RunFieldLab, &NoWindow);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::cerr.rdbuf(err);
  // What the end of the process would release: the charges, and the pictures
  // saved by a menu the run ended in.
  ClearChargeList(ChargeList);
  platform::ReleaseAllBlocks();

  Check(status == 0 || status == 2 || status == 3 || status == 4,
        "an undocumented status " + std::to_string(status) + "; it said:\n" + quiet.str(), script);
  const std::string said = quiet.str();
  Check(said.find('\x1B') == std::string::npos && said.find('\a') == std::string::npos,
        "a control character in the messages:\n" + said, script);
  CheckLeftOver(script, options);
  return 0;
}
