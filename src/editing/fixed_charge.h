// SPDX-License-Identifier: MIT
// Placing a fixed charge: its value, then its place.
#pragma once

void FixedChargeDialog();
