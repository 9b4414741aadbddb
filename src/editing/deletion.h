// SPDX-License-Identifier: MIT
// Deleting charges: one picked charge, or all of them.
#pragma once

void DeleteChargeDialog();
