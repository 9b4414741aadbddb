// SPDX-License-Identifier: MIT
// Draws the physics' pictures on the emulated screen and prints one line per
// picture: its name and a hash of the screen's pixels, and with --time the
// milliseconds it took. Built for the desktop and with Emscripten for node,
// the two must print the same hashes (tests/web/physics_compare.sh): the
// page's arithmetic gives the desktop's pictures.
//
// The pictures: for every display, each example's field lines, map, launch,
// one equipotential and one field line, and a few charge sets as a user types
// them; then seeded random charge sets with random settings, each drawn in all
// five ways, on the four displays in turn.
//
//   physics_pictures [--random N] [--seed S] [--time] [--only PREFIX] [--dump DIR]
// --dump writes each picture's colour indices to DIR/NAME.raw (slashes as
// dashes), to count the pixels where two builds differ.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editing/examples.h"
#include "field/charges.h"
#include "field/equipotential.h"
#include "field/field_lines.h"
#include "field/launch.h"
#include "field/plotter.h"
#include "machine/machine.h"
#include "map/map_computation.h"
#include "screen/drawing_area.h"
#include "toolkit/display.h"
#include "toolkit/services.h"

namespace {

// The screen through the graphics service, with no pauses; it reports a key
// once a drawing has asked `budget` times, so a drawing that would run until a
// key (a charge at rest where the field vanishes) ends at the same point in
// every build.
class PicturePlotter final : public Plotter {
 public:
  explicit PicturePlotter(long budget) : budget_(budget) {}
  int MaxX() const override { return ::MaxX; }
  int MaxY() const override { return ::MaxY; }
  bool ColourDisplay() const override { return ::ColourDisplay; }
  void SetColor(int colour) override { ::SetColor(colour); }
  void MoveTo(int x, int y) override { ::MoveTo(x, y); }
  void LineTo(int x, int y) override { ::LineTo(x, y); }
  void Line(int x1, int y1, int x2, int y2) override { ::Line(x1, y1, x2, y2); }
  void PutPixel(int x, int y, int colour) override { ::PutPixel(x, y, colour); }
  void PutImage(int x, int y, ImageBlock image, int mode) override {
    ::PutImage(x, y, image, mode);
  }
  void Delay(unsigned) override {}
  bool KeyWaiting() override { return --budget_ < 0; }

 private:
  long budget_;
};

constexpr long kDrawingBudget = 2000000;  // key checks before the stand-in key
constexpr long kLaunchBudget = 20000;

struct Settings {
  Real48 speed_factor = 1.0L;
  Real48 precision_percent = 100.0L;
  FreeChargeRecord free_charge{15.0L, 9.1E-31L, 0.0L, 0.0L, 0, 0};
  int pick_x = 0, pick_y = 0;  // the point of the launch, the equipotential and the line
};

std::uint64_t ScreenHash() {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (const std::uint8_t p : platform::TheMachine().screen.pixels) {
    h = (h ^ p) * 1099511628211ULL;
  }
  return h;
}

class Pictures {
 public:
  Pictures(bool timed, std::string only, std::string dump)
      : timed_(timed), only_(std::move(only)), dump_(std::move(dump)) {}

  void OnDisplay(const char* card) {
    platform::ResetMachine(*platform::CardNamed(card), true);
    OpenDisplay();
    MakeFreeChargeSprite(sprite_);
    card_ = card;
  }

  // The five drawings of one charge set, each on a cleared drawing area.
  void DrawAll(const std::string& name, Charge*& list, Real48 reference, const Settings& s) {
    Draw(name + "/lines", list,
         [&](Plotter& p) { DrawAllFieldLines(list, reference, s.speed_factor, p); });
    Draw(name + "/map", list, [&](Plotter& p) {
      MapWorkArea work;
      MapProgressSteps progress;
      ComputeMapLevels(work, list, p, progress);
      p.SetColor(p.ColourFor(5, 15));
      TraceContours(work, p);
    });
    Draw(
        name + "/launch", list,
        [&](Plotter& p) {
          FreeChargeRecord fc = s.free_charge;
          fc.StartX = static_cast<std::uint16_t>(s.pick_x);
          fc.StartY = static_cast<std::uint16_t>(s.pick_y);
          LaunchFreeCharge(list, fc, sprite_, p);
        },
        kLaunchBudget);
    Draw(name + "/equipotential", list, [&](Plotter& p) {
      DrawEquipotentialThrough(list, static_cast<std::int16_t>(s.pick_x),
                               static_cast<std::int16_t>(s.pick_y), s.precision_percent, p);
    });
    Draw(name + "/line", list, [&](Plotter& p) {
      DrawFieldLineThrough(list, static_cast<std::int16_t>(s.pick_x),
                           static_cast<std::int16_t>(s.pick_y), s.speed_factor, p);
    });
  }

  const char* Card() const { return card_; }

 private:
  template <typename F>
  void Draw(const std::string& name, const Charge* list, F drawing, long budget = kDrawingBudget) {
    const std::string full = std::string(card_) + "/" + name;
    if (full.compare(0, only_.size(), only_) != 0) return;
    ClearDevice();
    SetViewPort(0, 0, ::MaxX - 101, ::MaxY, true);
    DrawCharges(list);
    PicturePlotter plotter(budget);
    const auto start = std::chrono::steady_clock::now();
    drawing(plotter);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!dump_.empty()) Dump(full);
    if (timed_) {
      std::printf("%s %016llx %.3f\n", full.c_str(), static_cast<unsigned long long>(ScreenHash()),
                  took.count());
    } else {
      std::printf("%s %016llx\n", full.c_str(), static_cast<unsigned long long>(ScreenHash()));
    }
  }

  void Dump(std::string name) const {
    for (char& c : name) c = c == '/' ? '-' : c;
    const auto& pixels = platform::TheMachine().screen.pixels;
    if (FILE* f = std::fopen((dump_ + "/" + name + ".raw").c_str(), "wb")) {
      std::fwrite(pixels.data(), 1, pixels.size(), f);
      std::fclose(f);
    }
  }

  bool timed_;
  std::string only_, dump_;
  const char* card_ = "";
  ImageBlock sprite_ = nullptr;
};

int CentreX() {
  return (::MaxX - 100) / 2;
}
int CentreY() {
  return ::MaxY / 2;
}

void Place(Charge*& list, Real48& reference, long double value, int x, int y) {
  LinkChargeByMagnitude(
      list, NewCharge(value, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
  if (std::fabs(value) > static_cast<long double>(reference)) reference = std::fabs(value);
}

}  // namespace

int main(int argc, char** argv) {
  int random_sets = 300;
  unsigned seed = 1;
  bool timed = false;
  std::string only, dump;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--random" && i + 1 < argc) {
      random_sets = std::atoi(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--time") {
      timed = true;
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--dump" && i + 1 < argc) {
      dump = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: physics_pictures [--random N] [--seed S] [--time] [--only PREFIX] "
                   "[--dump DIR]\n");
      return 2;
    }
  }
  Pictures pictures(timed, only, dump);
  const char* const cards[] = {"vga", "ega", "cga", "herc"};
  const struct {
    Example example;
    const char* name;
  } examples[] = {{Example::kDipole, "dipole"},
                  {Example::kHydrogenChloride, "hcl"},
                  {Example::kFourCharges, "four"},
                  {Example::kCapacitor, "capacitor"}};
  for (const char* card : cards) {
    pictures.OnDisplay(card);
    for (const auto& e : examples) {
      Charge* list = nullptr;
      BuildExample(e.example, CentreX(), CentreY(), list);
      Settings s;
      s.pick_x = CentreX() + 30;
      s.pick_y = CentreY() - ::MaxY / 6;
      pictures.DrawAll(e.name, list, 15.0L, s);
      ClearChargeList(list);
    }
    // Charges as a user types them: whole values placed by magnitude, the
    // reference raised by each.
    const struct {
      long double value;
      int dx, dy;
    } typed[][4] = {{{3, -120, 10}, {-1, 40, -30}, {2, 90, 60}, {0, 0, 0}},
                    {{-7, -60, -40}, {7, 60, 40}, {0, 0, 0}, {0, 0, 0}},
                    {{15, 0, 0}, {-4, 25, 0}, {1, -150, -70}, {-9, 130, 80}}};
    const int counts[] = {3, 2, 4};
    for (int t = 0; t < 3; ++t) {
      Charge* list = nullptr;
      Real48 reference = 1.0L;
      for (int k = 0; k < counts[t]; ++k) {
        Place(list, reference, typed[t][k].value, CentreX() + typed[t][k].dx,
              CentreY() + typed[t][k].dy * ::MaxY / 480);
      }
      Settings s;
      s.speed_factor = t + 1;
      s.precision_percent = 100 - 30 * t;
      s.free_charge.Value = t == 1 ? -3.0L : 15.0L;
      s.free_charge.VX = t * 0.5L;
      s.pick_x = CentreX() - 40;
      s.pick_y = CentreY() + ::MaxY / 8;
      pictures.DrawAll("typed" + std::to_string(t), list, reference, s);
      ClearChargeList(list);
    }
  }
  std::mt19937 random(seed);
  // Not uniform_int_distribution: each standard library has its own.
  const auto pick = [&](int low, int high) {
    return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
  };
  const long double speeds[] = {1, 1.5L, 2, 2.7L, 3.3L, 5};
  const long double precisions[] = {100, 75, 50, 33.3L, 20};
  const long double masses[] = {0.5L, 1, 2, 10, 100};
  for (int n = 0; n < random_sets; ++n) {
    pictures.OnDisplay(cards[n % 4]);
    Charge* list = nullptr;
    Real48 reference = 1.0L;
    const int count = pick(1, 6);
    for (int k = 0; k < count; ++k) {
      // One pick per statement: the order of a call's arguments is the compiler's.
      const int value = pick(-15, 15);
      const int x = pick(0, ::MaxX - 101);
      const int y = pick(0, ::MaxY);
      Place(list, reference, value, x, y);
    }
    Settings s;
    s.speed_factor = speeds[pick(0, 5)];
    s.precision_percent = precisions[pick(0, 4)];
    s.free_charge.Value = pick(-15, 15);
    s.free_charge.Mass = masses[pick(0, 4)] * 9.1E-31L;
    s.free_charge.VX = pick(-4, 4) * 0.5L;
    s.free_charge.VY = pick(-4, 4) * 0.5L;
    s.pick_x = pick(0, ::MaxX - 101);
    s.pick_y = pick(0, ::MaxY);
    pictures.DrawAll("random" + std::to_string(n), list, reference, s);
    ClearChargeList(list);
  }
  return 0;
}
