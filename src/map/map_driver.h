// SPDX-License-Identifier: MIT
// The equipotential map with its progress panel and its error box.
#pragma once

#include "field/charges.h"
#include "field/plotter.h"
#include "machine/real48.h"
#include "map/map_computation.h"

// The bar in the progress panel's black box, from x 22 to at most 178 between
// rows 32 and 48. MapProgress is its length in pixels; each step of the map
// computation adds to it and draws the bar again in the current fill style.
class MapProgressBar final : public MapProgressSteps {
 public:
  void GridColumnSampled() override;
  void ExtremesColumnScanned() override;
  void ExtremesClosed() override;
  void LevelSampled() override;
  void Fill();  // the whole width, once the levels are sorted
  Real48 MapProgress() const { return progress_; }

 private:
  void Draw(int length);
  Real48 progress_ = 0.0L;
};

// The map of the charges under its progress panel, computed and contoured
// through the plotter (the screen the panel is drawn on); "Erro nos dados"
// when the levels cannot be told apart.
void DrawEquipotentialMap(Charge* charges, Plotter& plotter);
