// SPDX-License-Identifier: MIT
// The two drawing settings: precision of the single equipotential, step of the field lines.
#pragma once

void ConfigurationDialog();
