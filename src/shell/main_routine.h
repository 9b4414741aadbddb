// SPDX-License-Identifier: MIT
// The main routine: start-up, the main loop until the exit is confirmed, shutdown.
#pragma once

void RunFieldLab();
// Every program global back as a new process has it (what a run left released
// first), so that RunFieldLab may run again as if for the first time: a lesson
// played again from its start.
void ResetFieldLab();
