#include "shell/drawing_menu.h"

#include <array>
#include <cstdint>

#include "field/equipotential.h"
#include "field/field_lines.h"
#include "field/launch.h"
#include "map/map_driver.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "screen/screen_plotter.h"
#include "toolkit/crosshair.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

DrawingChoicesRecord DrawingChoices;

namespace {

constexpr std::uint8_t kScanAltO = 24;
constexpr char kEsc = 27;
constexpr unsigned kPotentialRefreshMs = 200;
// Picked points right of MaxX - 105 are moved back to that column.
constexpr int kPickMargin = 105;

enum Row { kFieldLines, kEquipotentials, kLaunch, kOneEquipotential, kOneFieldLine, kRows };

struct RowLayout {
  const char* label;
  std::uint8_t hot;
  std::uint8_t scan;
  int dy;  // of the label and the tick box
};

constexpr RowLayout kLayout[kRows] = {
    {"Linhas de Força", 1, 38, -80},           {"Equipotenciais", 1, 18, -45},
    {"Lançamento da carga livre", 2, 30, -10}, {"Desenhar 1 equipotencial", 1, 32, 25},
    {"Desenhar 1 linha de força", 3, 31, 60},
};
constexpr int kLabelDx = -90;
constexpr int kBoxDx = 70;

using Ticks = std::array<bool, kRows>;

DrawingChoicesRecord RecordOf(const Ticks& t) {
  return {t[kFieldLines], t[kEquipotentials], t[kLaunch], t[kOneEquipotential], t[kOneFieldLine]};
}

bool BoxHit(int row) {
  return PointerInRect(AreaCentreX + kBoxDx, AreaCentreY + kLayout[row].dy, 20, 20);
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

// Runs the panel until it is closed; the ticks are shown as they change.
Ticks RunPanel() {
  Ticks ticks{};
  bool closed = false;
  while (!closed) {
    const Ticks before = ticks;
    WaitClickOrKey();
    if (KeyPressed()) {
      LastKey = ReadKey();
      if (LastKey == 0) {
        LastKey = ReadKey();
        const auto scan = static_cast<std::uint8_t>(LastKey);
        for (int row = 0; row < kRows; ++row) {
          if (scan == kLayout[row].scan) ticks[row] = !ticks[row];
        }
        if (scan == kScanAltO) closed = true;
      } else if (LastKey == kEsc) {
        closed = true;
      }
    } else {
      bool hit = false;
      for (int row = 0; row < kRows && !hit; ++row) {
        if (!BoxHit(row)) continue;
        hit = true;
        if (ClickMayToggle(ticks, row)) ticks[row] = !ticks[row];
      }
      if (!hit && PointerInRect(MaxX - 85, 10, 70, 20)) closed = true;
    }
    for (int row = 0; row < kRows; ++row) {
      if (ticks[row] == before[row]) continue;
      DrawSquareButton(ticks[row] ? kPressed : kReleased, AreaCentreX + kBoxDx,
                       AreaCentreY + kLayout[row].dy);
    }
  }
  return ticks;
}

void ShowDataUndefined() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  DrawPanel(cx - 100, cy - 15, cx + 100, cy + 15, false);
  DrawValueBox(cx - 95, cy - 10, 190, "");
  SetColor(ColourFor(4, 15));
  SetTextStyle(kSmallFont, 0, 5);
  DrawTilde(cx - 70, cy - 10, 10.5L, 4);
  OutTextXY(cx - 70, cy - 7, Cp437("Dados nao definidos"));
  WaitForKey();
  SetFillStyle(kSolidFill, 0);
  Bar(cx - 100, cy - 15, cx + 100, cy + 15);
}

void DrawingAreaViewport() {
  SetViewPort(0, 0, MaxX - 101, MaxY, true);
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

void ClampPickedColumn() {
  if (!PointerInRect(0, 0, MaxX - kPickMargin, MaxY)) PointerX = MaxX - kPickMargin;
}

}  // namespace

void PickPoint(PickTarget which) {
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
    return;
  }
  SteerCrosshair([which] { RefreshReadouts(which); });
}

void DrawingOperationsMenu() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  DrawingChoices = DrawingChoicesRecord{};
  DrawPanel(cx - 100, cy - 100, cx + 100, cy + 100, true);
  for (const RowLayout& row : kLayout) {
    DrawHotKeyLabel(cx + kLabelDx, cy + row.dy, row.hot, Cp437(row.label));
    DrawSquareButton(kReleased, cx + kBoxDx, cy + row.dy);
  }
  ResetMouse();
  SetPointerPos(PointerX, PointerY);

  DrawingChoices = RecordOf(RunPanel());

  DrawTextButton(kReleased, Cp437("Operaçoes"), MaxX - 85, 10);
  RestorePanel(cx - 100, cy - 100);
  const DrawingChoicesRecord& c = DrawingChoices;
  if (!ChargesDefined) {
    if (c.FieldLines || c.Equipotentials || c.Launch || c.OneEquipotential || c.OneFieldLine) {
      ShowDataUndefined();
    }
    return;
  }

  ScreenPlotter screen;
  DrawingAreaViewport();
  if (c.FieldLines) DrawAllFieldLines(ChargeList, MaxChargeMagnitude, SpeedFactor, screen);
  if (c.Equipotentials) DrawEquipotentialMap(ChargeList, screen);
  if (c.Launch) {
    PickPoint(PickTarget::kLaunch);
    FreeCharge.StartX = static_cast<std::uint16_t>(
        PointerInRect(0, 0, MaxX - kPickMargin, MaxY) ? PointerX : MaxX - kPickMargin);
    FreeCharge.StartY = static_cast<std::uint16_t>(PointerY);
    ResetMouse();
    HidePointer();
    LaunchFreeCharge(ChargeList, FreeCharge, FreeChargeSprite, screen);
  }
  if (c.OneEquipotential) {
    FullScreenViewport();
    SetTextJustify(kRightText, kTopText);
    PickPoint(PickTarget::kEquipotential);
    DrawingAreaViewport();
    SetTextJustify(kLeftText, kTopText);
    ClampPickedColumn();
    DrawEquipotentialThrough(ChargeList, PointerX, PointerY, PrecisionPercent, screen);
  }
  if (c.OneFieldLine) {
    PickPoint(PickTarget::kFieldLine);
    ClampPickedColumn();
    DrawFieldLineThrough(ChargeList, PointerX, PointerY, SpeedFactor, screen);
  }
  SetTextJustify(kLeftText, kTopText);
  FullScreenViewport();
}
