// The four ready-made charge configurations.
#pragma once

void ShowExamples();
