// Deleting charges: one picked charge, or all of them.
#pragma once

void DeleteChargeDialog();
