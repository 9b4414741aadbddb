// SPDX-License-Identifier: MIT
#include "support/command_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

void CommandRunTest::SetUp() {
  // One folder a test and a process: ctest runs them side by side, and other
  // builds may run the same tests at the same time.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = fs::temp_directory_path() / ("fieldlab-" + std::string(info->test_suite_name()) + "-" +
                                      info->name() + "-" + std::to_string(::getpid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

void CommandRunTest::TearDown() {
  fs::remove_all(dir_);
}

std::string CommandRunTest::Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

CommandOutcome CommandRunTest::Run(const std::string& args, const std::string& script,
                                   const std::string& env) {
  std::ofstream(dir_ / "script.txt", std::ios::binary) << script;
  const std::string cmd = "cd '" + dir_.string() + "' && " + env + " '" + binary_ + "' " + args +
                          " <script.txt >out.txt 2>err.txt";
  const int raw = std::system(cmd.c_str());
  CommandOutcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = Slurp(dir_ / "out.txt");
  o.err = Slurp(dir_ / "err.txt");
  return o;
}

}  // namespace testing_support
