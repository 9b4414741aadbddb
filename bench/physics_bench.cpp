// SPDX-License-Identifier: MIT
// Timings of the physics: the field per charge, all field lines of each
// example, the map, one equipotential. Each drawing is timed twice: on the
// VGA screen through the graphics service with its stop checks, and on a
// plotter that draws nothing, which leaves the arithmetic alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "editing/examples.h"
#include "field/charges.h"
#include "field/equipotential.h"
#include "field/evaluation.h"
#include "field/field_lines.h"
#include "field/plotter.h"
#include "machine/graph.h"
#include "machine/machine.h"
#include "map/map_computation.h"
#include "screen/screen_plotter.h"
#include "toolkit/display.h"

namespace {

constexpr int kAcx = 270, kAcy = 240;  // the VGA drawing area's centre

class Charges {
 public:
  explicit Charges(Example e) { BuildExample(e, kAcx, kAcy, head_); }
  // n charges spread over the drawing area, for the evaluation per charge.
  explicit Charges(int n) {
    for (int k = 0; k < n; ++k) Add(k % 2 == 0 ? 7 : -5, 40 + 47 * k % 460, 30 + 71 * k % 420);
  }
  Charges(const Charges&) = delete;
  Charges& operator=(const Charges&) = delete;
  ~Charges() { ClearChargeList(head_); }
  Charge* Head() const { return head_; }

 private:
  void Add(long double value, int x, int y) {
    AppendCharge(head_,
                 NewCharge(value, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
  }
  Charge* head_ = nullptr;
};

// A VGA screen, headless, with the drawing area as the clipping viewport.
Plotter& Screen() {
  static ScreenPlotter* screen = [] {
    platform::ResetMachine(platform::VgaCard(), true);
    OpenDisplay();
    SetViewPort(0, 0, MaxX - 101, MaxY, true);
    return new ScreenPlotter;
  }();
  return *screen;
}

Plotter& Nothing() {
  static NullPlotter nothing(639, 479, true);
  return nothing;
}

Plotter& Target(bool on_screen) {
  return on_screen ? Screen() : Nothing();
}

// The drawing settings the program starts with.
constexpr long double kSpeedFactor = 1, kPrecisionPercent = 100;

// What storing one six-byte real costs: the field of a charge stores seven.
void BM_Real48Store(benchmark::State& state) {
  long double v = 1.0L / 3;
  for (auto _ : state) {
    Real48 r = v;
    benchmark::DoNotOptimize(r);
    v += 1e-9L;
  }
}
BENCHMARK(BM_Real48Store);

void BM_FieldAtPerCharge_Real48(benchmark::State& state) {
  const Charges set(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto f = FieldAt<Real48>(set.Head(), 123.25L, 201.5L);
    benchmark::DoNotOptimize(f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FieldAtPerCharge_Real48)->Arg(1)->Arg(4)->Arg(10);

void BM_FieldAtPerCharge_Double(benchmark::State& state) {
  const Charges set(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto f = FieldAt<double>(set.Head(), 123.25, 201.5);
    benchmark::DoNotOptimize(f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FieldAtPerCharge_Double)->Arg(1)->Arg(4)->Arg(10);

void BM_PotentialAtPerCharge(benchmark::State& state) {
  const Charges set(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Real48 v = PotentialAt(set.Head(), 123, 201);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PotentialAtPerCharge)->Arg(1)->Arg(4)->Arg(10);

void BM_AllFieldLines(benchmark::State& state, Example e, bool on_screen) {
  const Charges set(e);
  Plotter& plotter = Target(on_screen);
  for (auto _ : state) DrawAllFieldLines(set.Head(), 15, kSpeedFactor, plotter);
}
BENCHMARK_CAPTURE(BM_AllFieldLines, dipole_screen, Example::kDipole, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllFieldLines, dipole_arithmetic, Example::kDipole, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllFieldLines, hcl_screen, Example::kHydrogenChloride, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllFieldLines, hcl_arithmetic, Example::kHydrogenChloride, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllFieldLines, quadrupole_screen, Example::kFourCharges, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllFieldLines, quadrupole_arithmetic, Example::kFourCharges, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllFieldLines, capacitor_screen, Example::kCapacitor, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllFieldLines, capacitor_arithmetic, Example::kCapacitor, false)
    ->Unit(benchmark::kMillisecond);

void BM_Map(benchmark::State& state, Example e, bool on_screen) {
  const Charges set(e);
  Plotter& plotter = Target(on_screen);
  auto work = std::make_unique<MapWorkArea>();
  MapProgressSteps no_progress;
  for (auto _ : state) {
    *work = MapWorkArea{};
    ComputeMapLevels(*work, set.Head(), plotter, no_progress);
    benchmark::DoNotOptimize(TraceContours(*work, plotter));
  }
}
BENCHMARK_CAPTURE(BM_Map, dipole_screen, Example::kDipole, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Map, dipole_arithmetic, Example::kDipole, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Map, capacitor_screen, Example::kCapacitor, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Map, capacitor_arithmetic, Example::kCapacitor, false)
    ->Unit(benchmark::kMillisecond);

// The closed line around the dipole's positive charge, 40 pixels right of it.
void BM_OneEquipotential(benchmark::State& state, bool on_screen) {
  const Charges set(Example::kDipole);
  Plotter& plotter = Target(on_screen);
  for (auto _ : state)
    DrawEquipotentialThrough(set.Head(), kAcx - 60, kAcy, kPrecisionPercent, plotter);
}
BENCHMARK_CAPTURE(BM_OneEquipotential, dipole_screen, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneEquipotential, dipole_arithmetic, false)->Unit(benchmark::kMillisecond);

}  // namespace
