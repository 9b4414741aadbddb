// SPDX-License-Identifier: MIT
// The operations menu, the data menu and the charges menu of the side panel.
#pragma once

void OperationsMenu();
void DataMenu();
void ChargesMenu();
