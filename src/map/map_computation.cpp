// SPDX-License-Identifier: MIT
#include "map/map_computation.h"

#include <cmath>
#include <utility>

#include "field/evaluation.h"

namespace {

// The 20 samples start at the lowest point and go 1/21 of the way each time, so the last lies
// 19/21 along and the highest point itself is not sampled.
constexpr int kWalkDivisions = 21;
const Extended kNoHighest = -1.7E38L;
const Extended kNoLowest = 1.7E38L;
constexpr int kFirstDrawnLevel = 2;  // levels 0 and 1 are computed but never drawn

// Corner m (1 to 4) of cell (i, j) is grid point (i + kCornerI[m], j + kCornerJ[m]):
// top left, top right, bottom right, bottom left on the screen. Index 0 is the centre.
constexpr int kCornerI[5] = {0, 0, 1, 1, 0};
constexpr int kCornerJ[5] = {0, 0, 0, 1, 1};

// Indexed by the states of a triangle's vertices a, b, c as a * 9 + b * 3 + c.
constexpr int kContourCaseTable[27] = {
    0, 0, 8, 0, 2, 5, 7, 6, 9,  // a below
    0, 3, 4, 1, 3, 1, 4, 3, 0,  // a on the level
    9, 6, 7, 5, 2, 0, 8, 0, 0,  // a above
};

// The screen coordinate of grid line k: the product k * size is formed in
// 16-bit integers, as it always has been, and then divided in floating point.
Real48 GridCoordinate(int k, std::int16_t size) {
  // The product has to stay within 32767: a size of 539 gives 50 * 539 = 26950 and back to 539,
  // but at k = 50 any size above 655 wraps negative (50 * 656 = 32800).
  return E(static_cast<std::int16_t>(k * size)) / kMapCells;
}

// Both the grid and the level walk come through here, so a complete run counts 51 * 51 + 20 =
// 2621.
Real48 SamplePotential(MapWorkArea& work, const Charge* list, Real48 x, Real48 y) {
  ++work.PotentialEvaluations;
  return PotentialAt(list, PixelOf(x), PixelOf(y));
}

// MapStopped is set here and not cleared by any phase, so after one hit every later check also
// answers true, whether or not the key is still waiting.
bool StopCheck(MapWorkArea& work, Plotter& plotter) {
  if (plotter.KeyWaiting()) work.MapStopped = true;
  return work.MapStopped;
}

// The comparison with zero is exact, without a tolerance; the results are the base-3 digits that
// ContourCase combines.
int State(Real48 h) {
  return E(h) < 0 ? 0 : E(h) == 0 ? 1 : 2;
}

// One cell and one level: the heights, points and states of its four corners
// and its centre, and the segments of its four triangles.
void ContourCell(const MapWorkArea& work, int i, int j, Real48 level, Plotter& plotter) {
  Real48 h[5], xh[5], yh[5];
  int sh[5];
  for (int m = 4; m >= 1; --m) {
    // Heights are kept relative to the level, so the sign alone tells the side and zero means the
    // contour passes through the vertex.
    h[m] = E(work.MapPotential[i + kCornerI[m]][j + kCornerJ[m]]) - level;
    xh[m] = work.MapGridX[i + kCornerI[m]];
    yh[m] = work.MapGridY[j + kCornerJ[m]];
    sh[m] = State(h[m]);
  }
  // The centre's height is the mean of the corners'; its potential is never evaluated.
  h[0] = (E(h[1]) + h[2] + h[3] + h[4]) / 4;
  xh[0] = (E(work.MapGridX[i]) + work.MapGridX[i + 1]) / 2;
  yh[0] = (E(work.MapGridY[j]) + work.MapGridY[j + 1]) / 2;
  sh[0] = State(h[0]);
  for (int t = 1; t <= 4; ++t) {
    // Triangle t joins corner t, the centre and the next corner, wrapping at the end: t = 4 takes
    // bottom left, centre and top left.
    const int a = t, b = 0, c = t == 4 ? 1 : t + 1;
    // The table asks for a crossing only on edges whose ends lie strictly on opposite sides, which
    // keeps the divisor in CrossingPoint from being zero.
    const auto cross = [&](int p, int q) {
      return CrossingPoint(h[p], xh[p], yh[p], h[q], xh[q], yh[q]);
    };
    const auto vertex = [&](int p) { return MapPoint{xh[p], yh[p]}; };
    MapPoint first, second;
    // With a below, b above and c on the level, the index is 0 * 9 + 2 * 3 + 1 = 7, which gives
    // case 6: from c to the crossing on edge a-b.
    switch (ContourCase(sh[a], sh[b], sh[c])) {
      case 1:
        first = vertex(a), second = vertex(b);
        break;
      case 2:
        first = vertex(b), second = vertex(c);
        break;
      case 3:
        first = vertex(c), second = vertex(a);
        break;
      case 4:
        first = vertex(a), second = cross(b, c);
        break;
      case 5:
        first = vertex(b), second = cross(c, a);
        break;
      case 6:
        first = vertex(c), second = cross(a, b);
        break;
      case 7:
        first = cross(a, b), second = cross(b, c);
        break;
      case 8:
        first = cross(b, c), second = cross(c, a);
        break;
      case 9:
        first = cross(c, a), second = cross(a, b);
        break;
      default:
        // This continues the loop over triangles, so a triangle without a segment skips the
        // drawing call below.
        continue;
    }
    DrawMapSegment(plotter, first.X, first.Y, second.X, second.Y);
  }
}

}  // namespace

void SampleMapGrid(MapWorkArea& work, const Charge* list, Plotter& plotter,
                   MapProgressSteps& progress) {
  // Both sizes are set before the first stop check, because FillMapRows uses GridHeight even in a
  // stopped run. The rightmost 100 columns stay outside the map.
  work.GridWidth = static_cast<std::int16_t>(plotter.MaxX() - 100);
  work.GridHeight = static_cast<std::int16_t>(plotter.MaxY());
  for (int i = 0; i < kMapPoints; ++i) {
    const Real48 x = GridCoordinate(i, work.GridWidth);
    for (int j = 0; j < kMapPoints; ++j) {
      const Real48 y = GridCoordinate(j, work.GridHeight);
      work.MapPotential[i][j] = SamplePotential(work, list, x, y);
    }
    progress.GridColumnSampled();
    work.MapGridX[i] = GridCoordinate(i, work.GridWidth);
    if (StopCheck(work, plotter)) return;
  }
}

void FindMapExtremes(MapWorkArea& work, Plotter& plotter, MapProgressSteps& progress) {
  work.Highest = kNoHighest;
  work.Lowest = kNoLowest;
  work.LowestX = Real48();
  work.LowestY = Real48();
  if (work.MapStopped) return;
  for (int i = 0; i < kMapPoints; ++i) {
    for (int j = 0; j < kMapPoints; ++j) {
      const Real48 v = work.MapPotential[i][j];
      if (E(v) > work.Highest) {
        work.Highest = v;
        work.HighestX = GridCoordinate(i, work.GridWidth);
        work.HighestY = GridCoordinate(j, work.GridHeight);
      }
      if (E(v) < work.Lowest) {
        work.Lowest = v;
        work.LowestX = GridCoordinate(i, work.GridWidth);
        work.LowestY = GridCoordinate(j, work.GridHeight);
      }
      // The break leaves only the row loop; the interrupted column still advances the progress
      // before the return below.
      if (StopCheck(work, plotter)) break;
    }
    progress.ExtremesColumnScanned();
    if (work.MapStopped) return;
  }
}

void FillMapRows(MapWorkArea& work) {
  for (int j = 0; j < kMapPoints; ++j) work.MapGridY[j] = GridCoordinate(j, work.GridHeight);
}

void SampleMapLevels(MapWorkArea& work, const Charge* list, Plotter& plotter,
                     MapProgressSteps& progress) {
  progress.ExtremesClosed();
  work.WalkX = work.LowestX;
  work.WalkY = work.LowestY;
  // With the lowest point at x = 10 and the highest at x = 220 the step is 10, and the samples
  // fall at 10, 20, up to 200. On a flat field both extremes are the first grid point, so the
  // steps are zero and all levels come out equal.
  work.WalkStepX = (E(work.HighestX) - work.LowestX) / kWalkDivisions;
  work.WalkStepY = (E(work.HighestY) - work.LowestY) / kWalkDivisions;
  if (work.MapStopped) return;
  for (int k = 0; k < kMapLevels; ++k) {
    // The potential is evaluated afresh at each point, not interpolated between the extremes, so
    // the values need not rise along the walk; hence the sort afterwards.
    work.MapLevels[k] = SamplePotential(work, list, work.WalkX, work.WalkY);
    work.WalkX = E(work.WalkX) + work.WalkStepX;
    work.WalkY = E(work.WalkY) + work.WalkStepY;
    progress.LevelSampled();
    if (StopCheck(work, plotter)) return;
  }
}

void SortMapLevels(MapWorkArea& work, Plotter& plotter) {
  work.Exchanged = true;
  while (work.Exchanged) {
    work.Exchanged = false;
    for (int k = 0; k < kMapLevels; ++k) {
      if (k >= 1 && E(work.MapLevels[k - 1]) > work.MapLevels[k]) {
        std::swap(work.MapLevels[k - 1], work.MapLevels[k]);
        work.Exchanged = true;
      }
      // A stop may leave Exchanged true. The next pass then clears it, compares nothing at k = 0
      // and breaks at once, which ends the outer loop.
      if (StopCheck(work, plotter)) break;
    }
  }
}

bool TraceContours(MapWorkArea& work, Plotter& plotter) {
  if (work.MapStopped) return false;
  for (int k = kFirstDrawnLevel; k < kMapLevels; ++k) {
    // Checked before any drawing, so equal levels leave the screen untouched. Level 0 is not
    // compared with level 1.
    if (!(E(work.MapLevels[k - 1]) < work.MapLevels[k])) return true;
  }
  const auto& levels = work.MapLevels;
  for (int j = kMapCells - 1; j >= 0; --j) {
    for (int i = 0; i < kMapCells; ++i) {
      const auto& p = work.MapPotential;
      const Extended corners[4] = {p[i][j], p[i + 1][j], p[i + 1][j + 1], p[i][j + 1]};
      Extended dmin = corners[0], dmax = corners[0];
      for (const Extended v : corners) {
        dmin = Min(dmin, v);
        dmax = Max(dmax, v);
      }
      // Relies on the levels being sorted: a cell entirely below the first or above the last has
      // nothing to draw.
      if (!(dmax < levels[0] || dmin > levels[kMapLevels - 1])) {
        for (int k = kFirstDrawnLevel; k < kMapLevels; ++k) {
          // Both ends are inclusive, so a level that only touches a corner still reaches
          // ContourCell. A cell lying flat on the level gives state 1 everywhere, case 3 in each
          // triangle, and so its four sides are drawn.
          if (dmin <= levels[k] && E(levels[k]) <= dmax)
            ContourCell(work, i, j, levels[k], plotter);
        }
      }
      if (StopCheck(work, plotter)) return false;
    }
  }
  return false;
}

void ComputeMapLevels(MapWorkArea& work, const Charge* list, Plotter& plotter,
                      MapProgressSteps& progress) {
  SampleMapGrid(work, list, plotter, progress);
  FindMapExtremes(work, plotter, progress);
  FillMapRows(work);
  SampleMapLevels(work, list, plotter, progress);
  SortMapLevels(work, plotter);
}

// Linear interpolation weighted by the opposite heights: with hp = -1 at x = 10 and hq = 3 at x =
// 50, x is (3 * 10 + 1 * 50) / 4 = 20, a quarter of the way.
MapPoint CrossingPoint(Real48 hp, Real48 xp, Real48 yp, Real48 hq, Real48 xq, Real48 yq) {
  const Extended divisor = E(hq) - hp;
  return {(E(hq) * xp - E(hp) * xq) / divisor, (E(hq) * yp - E(hp) * yq) / divisor};
}

void DrawMapSegment(Plotter& plotter, Real48 x1, Real48 y1, Real48 x2, Real48 y2) {
  const auto whole = [](Real48 v) { return static_cast<int>(Trunc(E(v))); };
  plotter.Line(whole(x1), whole(y1), whole(x2), whole(y2));
}

// The index is not checked: each state must be 0, 1 or 2, which State guarantees.
int ContourCase(int sa, int sb, int sc) {
  return kContourCaseTable[sa * 9 + sb * 3 + sc];
}
