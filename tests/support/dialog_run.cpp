// SPDX-License-Identifier: MIT
#include "support/dialog_run.h"

#include <gtest/gtest.h>

#include "field/charges.h"
#include "machine/heap.h"
#include "screen/drawing_area.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "shell/main_loop.h"
#include "support/headless_run.h"
#include "toolkit/display.h"
#include "toolkit/services.h"

namespace testing_support {
namespace {

void (*g_screen)() = nullptr;
const ScreenRunSettings* g_settings = nullptr;
ScreenRunResult* g_result = nullptr;

void ScreenProgram() {
  OpenDisplay();
  SetTextStyle(kSmallFont, 0, 5);
  DrawMainScreen();
  if (ChargesDefined) DrawCharges(ChargeList);
  if (g_settings->before) g_settings->before();
  g_result->before_screen = platform::TheMachine().screen;
  g_result->blocks_before = platform::LiveBlockCount();
  g_screen();
  g_result->returned = true;
  g_result->blocks_after = platform::LiveBlockCount();
  g_result->after_screen = platform::TheMachine().screen;
  DrawCharges(ChargeList);
  for (;;) ReadKey();
}

}  // namespace

void ResetProgramState() {
  // Start-up leaves the charges of a run before to the end of the process; a
  // test releases them.
  ClearChargeList(ChargeList);
  SetStartingValues();
  ResetReadouts();
}

ScreenRunResult RunScreen(void (*screen)(), const std::string& script,
                          const ScreenRunSettings& settings) {
  ScreenRunResult result;
  g_screen = screen;
  g_settings = &settings;
  g_result = &result;
  result.status =
      RunProgramScript(script, settings.display, settings.mouse, &ScreenProgram, result.shots);
  g_screen = nullptr;
  g_settings = nullptr;
  g_result = nullptr;
  // A run stopped inside the screen leaves its saved pictures behind.
  platform::ReleaseAllBlocks();
  return result;
}

}  // namespace testing_support
