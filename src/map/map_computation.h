// SPDX-License-Identifier: MIT
// The equipotential map: the potential sampled on a 51 x 51 grid over the
// drawing area, 20 levels chosen along the line from the lowest to the highest
// grid point, and each level contoured cell by cell, every cell split into
// four triangles around its centre, each triangle giving at most one segment.
//
// A run is six phases on one MapWorkArea, called in this order:
//   SampleMapGrid, FindMapExtremes, FillMapRows, SampleMapLevels,
//   SortMapLevels, TraceContours.
// Each phase may be called whatever happened before: once a stop check has
// found a key waiting (MapStopped), the later phases do only what a stopped
// run does (see each one). The key is never read.
#pragma once

#include <array>
#include <cstdint>

#include "field/charges.h"
#include "field/plotter.h"
#include "machine/real48.h"

constexpr int kMapPoints = 51;  // grid points along each axis, whatever the display
constexpr int kMapCells = kMapPoints - 1;
constexpr int kMapLevels = 20;

// Where the driver advances its progress display. Each hook is called at the
// point of the run its name gives; by default it does nothing.
class MapProgressSteps {
 public:
  virtual ~MapProgressSteps() = default;
  virtual void GridColumnSampled() {}      // phase 1, after each grid column (51 at most)
  virtual void ExtremesColumnScanned() {}  // phase 2, after each grid column (51 at most)
  virtual void ExtremesClosed() {}         // once, at the start of phase 4, also after a stop
  virtual void LevelSampled() {}           // phase 4, after each level (20 at most)
};

// The data of one run; nothing of it outlives the run.
struct MapWorkArea {
  std::array<Real48, kMapPoints> MapGridX{};  // screen x of grid column i
  std::array<Real48, kMapPoints> MapGridY{};  // screen y of grid row j
  std::array<std::array<Real48, kMapPoints>, kMapPoints> MapPotential{};  // [column][row]
  std::array<Real48, kMapLevels> MapLevels{};                             // ascending once sorted
  std::int16_t GridWidth = 0;                                             // MaxX - 100
  std::int16_t GridHeight = 0;                                            // MaxY
  Real48 Highest, HighestX, HighestY;  // phase 2: the highest grid potential and its point
  Real48 Lowest, LowestX, LowestY;
  Real48 WalkX, WalkY, WalkStepX, WalkStepY;  // phase 4
  bool MapStopped = false;                    // a stop check found a key waiting
  bool Exchanged = false;                     // phase 5: the last pass exchanged a pair
  int PotentialEvaluations = 0;  // potentials this run has evaluated (2621 when complete)
};

// Phase 1, always run: the potential at every grid point of the plotter's
// drawing area, column by column; a waiting key after a column ends it.
void SampleMapGrid(MapWorkArea& work, const Charge* list, Plotter& plotter,
                   MapProgressSteps& progress);
// Phase 2: the highest and lowest grid potentials, the first in scan order
// winning ties. The starting values are set even when stopped; the scan then
// does not run.
void FindMapExtremes(MapWorkArea& work, Plotter& plotter, MapProgressSteps& progress);
// Phase 3: the screen y of every grid row (no stop check; harmless when stopped).
void FillMapRows(MapWorkArea& work);
// Phase 4: ExtremesClosed in any case; then, unless stopped, the 20 levels
// from the lowest point towards the highest in steps of 1/21 of the way.
void SampleMapLevels(MapWorkArea& work, const Charge* list, Plotter& plotter,
                     MapProgressSteps& progress);
// Phase 5: the levels sorted ascending by exchange; a waiting key ends the
// pass, and the sort with it (at once when stopped before).
void SortMapLevels(MapWorkArea& work, Plotter& plotter);
// Phase 6: draws levels 2 to 19 with the plotter's current colour, cells from
// the bottom row up, each row from the left; a waiting key after a cell ends
// it, leaving what is drawn. Returns LevelError: true, with nothing drawn,
// when levels 1 to 19 are not strictly increasing. When stopped before, it
// draws nothing and returns false.
bool TraceContours(MapWorkArea& work, Plotter& plotter);

// Phases 1 to 5 in order (what the driver runs under its progress panel).
void ComputeMapLevels(MapWorkArea& work, const Charge* list, Plotter& plotter,
                      MapProgressSteps& progress);

// The two pieces of the contouring, for the tests.
struct MapPoint {
  Real48 X, Y;
};
// Where the level crosses the edge from p to q, p and q on opposite sides of
// it: h are heights above the level, (x, y) the vertices' screen points.
MapPoint CrossingPoint(Real48 hp, Real48 xp, Real48 yp, Real48 hq, Real48 xq, Real48 yq);
// The line between the two points, each coordinate truncated toward zero.
void DrawMapSegment(Plotter& plotter, Real48 x1, Real48 y1, Real48 x2, Real48 y2);
// The case of a triangle (0 nothing, 1 to 9 one segment) for the states of its
// vertices a, b (the centre) and c: 0 below the level, 1 on it, 2 above it.
int ContourCase(int sa, int sb, int sc);
