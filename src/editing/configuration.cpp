#include "editing/configuration.h"

// The dialog arrives with the sliders and the entry field.
void ConfigurationDialog() {}
