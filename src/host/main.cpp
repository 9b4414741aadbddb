#include "host/run.h"
#include "shell/main_routine.h"

int main(int argc, char** argv) {
  platform::SetProgramReset(&ResetFieldLab);
  return platform::RunProgram(argc, argv, &RunFieldLab, &platform::RunWindow);
}
