// The main routine: start-up, the main loop until the exit is confirmed, shutdown.
#pragma once

void RunFieldLab();
