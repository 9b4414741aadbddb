// Deleting charges: one picked charge, or all of them.
#pragma once

void DeleteChargeDialog();
// Unlinks and frees every record of the charge list, the first one each time.
void ClearChargeList();
