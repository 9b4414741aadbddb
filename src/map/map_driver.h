// The equipotential map with its progress panel and its error box.
#pragma once

#include "field/charges.h"
#include "platform/real48.h"

// The bar in the progress panel's black box, from x 22 to at most 178 between
// rows 32 and 48. MapProgress is its length in pixels; each step adds to it and
// draws the bar again in the current fill style.
class MapProgressBar {
 public:
  void GridColumnSampled();      // phase 1, after each grid column
  void ExtremesColumnScanned();  // phase 2, after each grid column
  void ExtremesClosed();         // once after phase 2, also after a stop
  void LevelSampled();           // phase 4, after each level
  void Fill();                   // the whole width, once the levels are sorted
  Real48 MapProgress() const { return progress_; }

 private:
  void Draw(int length);
  Real48 progress_ = 0.0L;
};

void DrawEquipotentialMap(Charge* charges);
