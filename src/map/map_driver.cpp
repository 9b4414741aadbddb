// SPDX-License-Identifier: MIT
#include "map/map_driver.h"

#include "map/map_computation.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

constexpr int kBarLeft = 22, kBarTop = 32, kBarBottom = 48, kBarRight = 178;
constexpr long double kColumnStep = 1.275L;  // 51 columns in each of the first two phases
constexpr long double kExtremesCloseStep = 1.56L;
constexpr long double kLevelStep = 0.62L;  // 20 levels

// The progress panel at the top left of the drawing area.
constexpr int kPanelX1 = 10, kPanelY1 = 10, kPanelX2 = 190, kPanelY2 = 50;

void DrawProgressPanel() {
  DrawPanel(kPanelX1, kPanelY1, kPanelX2, kPanelY2, true);
  DrawValueBox(20, 30, 160, "");
  DrawHotKeyLabel(30, 10, 0, Cp437("Cálculo das equipotenciais"));
}

void ShowDataError() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  DrawPanel(cx - 80, cy - 15, cx + 80, cy + 15, true);
  DrawValueBox(cx - 75, cy - 10, 150, "");
  SetColor(ColourFor(4, 15));
  SetTextStyle(kSmallFont, 0, 5);
  OutTextXY(cx - 55, cy - 7, Cp437("Erro nos dados"));
  WaitForKey();
  RestorePanel(cx - 80, cy - 15);
  // Back to the everyday size: a readout written next at the larger size would
  // later be erased at the smaller one and leave stray pixels behind.
  SetTextStyle(kSmallFont, 0, 4);
}

}  // namespace

void MapProgressBar::Draw(int length) {
  Bar(kBarLeft, kBarTop, kBarLeft + length, kBarBottom);
}

void MapProgressBar::GridColumnSampled() {
  progress_ = progress_ + kColumnStep;
  Draw(static_cast<int>(RoundHalfAway(progress_)));
}

void MapProgressBar::ExtremesColumnScanned() {
  progress_ = progress_ + kColumnStep;
  Draw(static_cast<int>(progress_));
}

void MapProgressBar::ExtremesClosed() {
  progress_ = progress_ + kExtremesCloseStep;
  Draw(static_cast<int>(progress_));
}

void MapProgressBar::LevelSampled() {
  progress_ = progress_ + kLevelStep;
  Draw(static_cast<int>(progress_));
}

void MapProgressBar::Fill() {
  Bar(kBarLeft, kBarTop, kBarRight, kBarBottom);
}

void DrawEquipotentialMap(Charge* charges, Plotter& plotter) {
  MapProgressBar bar;
  DrawProgressPanel();
  SetFillStyle(kSolidFill, ColourFor(10, 15));
  // Nothing else sets the drawing colour before the contours: they take this one.
  SetColor(ColourFor(5, 15));

  MapWorkArea work;
  ComputeMapLevels(work, charges, plotter, bar);
  bar.Fill();
  RestorePanel(kPanelX1, kPanelY1);

  const bool level_error = work.MapStopped ? false : TraceContours(work, plotter);
  if (level_error) ShowDataError();
}
