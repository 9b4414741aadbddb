// SPDX-License-Identifier: MIT
// Runs the fieldlab command itself, as a user runs it from a shell, in a
// folder of the test's own that holds its script and what it writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

struct CommandOutcome {
  int status = -1;
  std::string out, err;
};

class CommandRunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::string Slurp(const std::filesystem::path& p);

  // Runs fieldlab with the arguments (already shell-quoted), the script
  // written to script.txt and given on standard input, and env (a command
  // that runs the rest, such as env, bash -c or setpriv, or nothing) in front of it.
  CommandOutcome Run(const std::string& args, const std::string& script = "",
                     const std::string& env = "");

  std::filesystem::path dir_;
  std::string binary_ = FIELDLAB_BINARY;  // the program Run runs
};

}  // namespace testing_support
