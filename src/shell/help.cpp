#include "shell/help.h"

// The help pages arrive with the dialogs.
void HelpMenu() {}
