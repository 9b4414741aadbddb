// SPDX-License-Identifier: MIT
#include "shell/drawing_menu.h"

#include <array>
#include <cstdint>
#include <optional>

#include "field/equipotential.h"
#include "field/field_lines.h"
#include "field/launch.h"
#include "machine/keys.h"
#include "map/map_driver.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "screen/screen_plotter.h"
#include "toolkit/crosshair.h"
#include "toolkit/display.h"
#include "toolkit/menu.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

DrawingChoicesRecord& DrawingChoices = TheShell.DrawingChoices;

namespace {

constexpr unsigned kPotentialRefreshMs = 200;

enum Row { kFieldLines, kEquipotentials, kLaunch, kOneEquipotential, kOneFieldLine, kRows };

constexpr HotKeyRow kLayout[kRows] = {
    {"Linhas de Força", 1, platform::kScanAltL, -80},
    {"Equipotenciais", 1, platform::kScanAltE, -45},
    {"Lançamento da carga livre", 2, platform::kScanAltA, -10},
    {"Desenhar 1 equipotencial", 1, platform::kScanAltD, 25},
    {"Desenhar 1 linha de força", 3, platform::kScanAltS, 60},
};
constexpr HotKeyMenu kPanel = {kLayout, -90, 70, platform::kScanAltO, kOperationsButtonY};

using Ticks = std::array<bool, kRows>;

DrawingChoicesRecord RecordOf(const Ticks& t) {
  return {t[kFieldLines], t[kEquipotentials], t[kLaunch], t[kOneEquipotential], t[kOneFieldLine]};
}

// The mouse may tick the three whole-area drawings together, and each of the
// two drawings through a point only on its own.
bool ClickMayToggle(const Ticks& t, int row) {
  switch (row) {
    case kOneEquipotential:
      return !t[kFieldLines] && !t[kEquipotentials] && !t[kLaunch] && !t[kOneFieldLine];
    case kOneFieldLine:
      return !t[kFieldLines] && !t[kEquipotentials] && !t[kLaunch] && !t[kOneEquipotential];
    default:
      return !t[kOneEquipotential] && !t[kOneFieldLine];
  }
}

struct PanelResult {
  Ticks ticks{};
  bool closed_by_esc = false;
};

// Runs the panel until it is closed; the ticks are shown as they change. Keys
// tick a drawing whatever the others are.
PanelResult RunPanel() {
  PanelResult result;
  Ticks& ticks = result.ticks;
  bool closed = false;
  while (!closed) {
    const Ticks before = ticks;
    const MenuChoice choice = WaitMenuChoice(kPanel);
    if (choice.row != kNoRow && (!choice.by_click || ClickMayToggle(ticks, choice.row))) {
      ticks[choice.row] = !ticks[choice.row];
    }
    closed = choice.close;
    result.closed_by_esc = choice.by_esc;
    for (int row = 0; row < kRows; ++row) {
      if (ticks[row] == before[row]) continue;
      DrawSquareButton(ticks[row] ? kPressed : kReleased, AreaCentreX + kPanel.square_dx,
                       AreaCentreY + kLayout[row].dy);
    }
  }
  return result;
}

void ShowDataUndefined() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  DrawPanel(cx - 100, cy - 15, cx + 100, cy + 15, false);
  DrawValueBox(cx - 95, cy - 10, 190, "");
  SetColor(ColourFor(kRed, kWhite));
  SetTextStyle(kSmallFont, 0, 5);
  DrawTilde(cx - 70, cy - 10, 10.5L, kRed);
  OutTextXY(cx - 70, cy - 7, Cp437("Dados nao definidos"));
  WaitForKey();
  SetFillStyle(kSolidFill, kBlack);
  Bar(cx - 100, cy - 15, cx + 100, cy + 15);
}

void DrawingAreaViewport() {
  SetViewPort(0, 0, DrawingAreaRight(), MaxY, true);
}

void FullScreenViewport() {
  SetViewPort(0, 0, MaxX, MaxY, false);
}

// After a cursor key: the coordinates follow the crosshair and, for the drawings
// through a point, so does the potential. The launch point and the field line's
// point are picked in the drawing area's clipped viewport, which would hide the
// side panel, so the readouts are written in the whole screen's.
void RefreshReadouts(PickTarget which) {
  const bool clipped = which != PickTarget::kEquipotential;
  if (clipped) FullScreenViewport();
  if (PointerX != ShownX || PointerY != ShownY) UpdateCoordinateReadout();
  if (which != PickTarget::kLaunch) UpdatePotentialReadout();
  if (clipped) DrawingAreaViewport();
}

// A point right of the last column a point takes is moved back to it. The
// pointer goes with it: the operations menu picks its shape from where it is.
PickedPoint ClampPickedColumn(PickedPoint p) {
  if (!PointerInRect(0, 0, LastPlaceColumn(), MaxY)) {
    p.x = LastPlaceColumn();
    TakePointerColumn(p.x);
  }
  return p;
}

bool AcceptedWithEsc(const PickedPoint& p) {
  return p.key.has_value() && *p.key == platform::kEsc;
}

}  // namespace

PickedPoint PickPoint(PickTarget which) {
  ShowPointer();
  SetPointerShape(kCrosshairPointer, ShownX, ShownY);
  if (MousePresent) {
    do {
      PollMouse();
      if (which == PickTarget::kEquipotential) {
        UpdatePotentialReadout();
        Delay(kPotentialRefreshMs);
      }
    } while (!LeftButton);
    // For the launch these two follow the setting of the start point.
    if (which != PickTarget::kLaunch) {
      ResetMouse();
      HidePointer();
    }
    return {PointerX, PointerY, std::nullopt};
  }
  const char key = SteerCrosshair([which] { RefreshReadouts(which); });
  return {PointerX, PointerY, key};
}

DrawingMenuEnd DrawingOperationsMenu() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  DrawingChoices = DrawingChoicesRecord{};
  DrawPanel(cx - 100, cy - 100, cx + 100, cy + 100, true);
  DrawHotKeyRows(kPanel);
  ResetMouse();
  SetPointerPos(PointerX, PointerY);

  const PanelResult panel = RunPanel();
  DrawingChoices = RecordOf(panel.ticks);
  // The last key taken, the panel's or a crosshair's, tells the caller whether it was Esc.
  bool esc = panel.closed_by_esc;
  const auto ending = [&esc] { return esc ? DrawingMenuEnd::kEsc : DrawingMenuEnd::kOther; };

  DrawTextButton(kReleased, Cp437("Operaçoes"), SidePanelColumn(), kOperationsButtonY);
  RestorePanel(cx - 100, cy - 100);
  const DrawingChoicesRecord& c = DrawingChoices;
  if (!ChargesDefined) {
    if (c.FieldLines || c.Equipotentials || c.Launch || c.OneEquipotential || c.OneFieldLine) {
      ShowDataUndefined();
    }
    return ending();
  }

  ScreenPlotter screen;
  DrawingAreaViewport();
  if (c.FieldLines) DrawAllFieldLines(ChargeList, MaxChargeMagnitude, SpeedFactor, screen);
  if (c.Equipotentials) DrawEquipotentialMap(ChargeList, screen);
  if (c.Launch) {
    const PickedPoint p = PickPoint(PickTarget::kLaunch);
    if (p.key) esc = AcceptedWithEsc(p);
    FreeCharge.StartX = static_cast<std::uint16_t>(
        PointerInRect(0, 0, LastPlaceColumn(), MaxY) ? p.x : LastPlaceColumn());
    FreeCharge.StartY = static_cast<std::uint16_t>(p.y);
    ResetMouse();
    HidePointer();
    LaunchFreeCharge(ChargeList, FreeCharge, FreeChargeSprite, screen);
  }
  if (c.OneEquipotential) {
    FullScreenViewport();
    SetTextJustify(kRightText, kTopText);
    const PickedPoint picked = PickPoint(PickTarget::kEquipotential);
    if (picked.key) esc = AcceptedWithEsc(picked);
    DrawingAreaViewport();
    SetTextJustify(kLeftText, kTopText);
    const PickedPoint p = ClampPickedColumn(picked);
    DrawEquipotentialThrough(ChargeList, p.x, p.y, PrecisionPercent, screen);
  }
  if (c.OneFieldLine) {
    const PickedPoint p = ClampPickedColumn(PickPoint(PickTarget::kFieldLine));
    if (p.key) esc = AcceptedWithEsc(p);
    DrawFieldLineThrough(ChargeList, p.x, p.y, SpeedFactor, screen);
  }
  SetTextJustify(kLeftText, kTopText);
  FullScreenViewport();
  return ending();
}
