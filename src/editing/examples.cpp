#include "editing/examples.h"

// The examples window arrives with the menus.
void ShowExamples() {}
