// The help pages: how to use the program, the scales, the errors, the credits.
#pragma once

void HelpMenu();
