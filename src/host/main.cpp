#include "host/run.h"
#include "shell/main_routine.h"

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, &RunFieldLab, &platform::RunWindow);
}
