// SPDX-License-Identifier: MIT
#include "host/instruments.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "field/charges.h"
#include "field/instruments.h"
#include "files/arrangement_link.h"
#include "files/printable.h"
#include "host/png.h"
#include "machine/machine.h"
#include "screen/instrument_text.h"

namespace platform {
namespace {

// The charges on the screen as a list of their own, in the program's order:
// the arrangement lists them so that placing them one by one builds the
// program's list, each ahead of those placed before it.
class ScreenCharges {
 public:
  // Turns the arrangement's order round, because the program's list has the charge placed last at
  // its head. With three charges, charges_[0] is made from placed[2] and charges_[2], whose Next
  // is null, from placed[0]. Without an arrangement the list stays empty.
  ScreenCharges() {
    const auto arrangement = ArrangementOnScreen();
    if (!arrangement) return;
    const int max_y = TheMachine().screen.height - 1;
    const auto& placed = arrangement->charges;
    // The vector gets its full size before any address is taken: growing it later could move the
    // charges and leave every Next dangling.
    charges_.resize(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const ArrangedCharge& a = placed[placed.size() - 1 - i];
      Charge& c = charges_[i];
      c.Value = a.value;
      c.X = static_cast<std::int16_t>(a.x);
      // The arrangement counts y upwards from the bottom row and the screen downwards from the
      // top: with a height of 480, y = 0 becomes row 479.
      c.Y = static_cast<std::int16_t>(max_y - a.y);
      c.Next = i + 1 < placed.size() ? &charges_[i + 1] : nullptr;
    }
  }
  // A copy's Next pointers would still lead into the original's vector, so copying is ruled out.
  ScreenCharges(const ScreenCharges&) = delete;
  ScreenCharges& operator=(const ScreenCharges&) = delete;
  const Charge* List() const { return charges_.empty() ? nullptr : charges_.data(); }

 private:
  std::vector<Charge> charges_;
};

std::string ProbeLine(char name, const ProbeReading& r) {
  return std::string(1, name) + "  V=" + InstrumentValueText(r.volts) +
         " V  E=" + InstrumentValueText(r.field) + " V/m  " + AngleText(r.angle) + " graus";
}

std::optional<std::string> WriteViewLine(const ScriptLine& line) {
  const Framebuffer& screen = TheMachine().screen;
  Layout layout;
  // The height follows from the width at 4:3 in whole numbers, so 640 gives 480. ScaledScreen also
  // fills in layout, which DrawOverlay needs to put the instruments on the picture, so it has to
  // come first.
  RgbImage image = ScaledScreen(screen, line.width, line.width * 3 / 4, layout);
  DrawOverlay(image, layout, screen.width, screen.height, CurrentOverlay());
  const auto error = WriteRgbPng(line.file, image.width, image.height, image.pixels);
  if (!error) return std::nullopt;
  return "cannot write " + Printable(line.file) + ": " + *error;
}

}  // namespace

void PlaceProbe(int x, int y) {
  InstrumentSettings& s = Instruments();
  s.probe[s.next_probe] = {x, y};
  s.next_probe = 1 - s.next_probe;
}

bool PlaceProbeByPress(int x, int y) {
  InstrumentSettings& s = Instruments();
  if (!s.probes) return false;
  // The nearer one moves; while B is not placed yet, the press places it.
  int k = s.next_probe;
  // Distances are measured only when both probes are placed, since d dereferences them. A tie
  // moves A.
  if (s.probe[0] && s.probe[1]) {
    const auto d = [&](int i) { return std::hypot(s.probe[i]->first - x, s.probe[i]->second - y); };
    k = d(0) <= d(1) ? 0 : 1;
  }
  s.probe[k] = {x, y};
  // The other probe becomes the next one, so a script's probe line after this press moves that one
  // and not the probe just placed.
  s.next_probe = 1 - k;
  return true;
}

void ToggleVectors() {
  Instruments().vectors = !Instruments().vectors;
}

void ToggleProbes() {
  Instruments().probes = !Instruments().probes;
}

namespace {

// The panel's lines for the probes placed, of their readings.
std::vector<std::string> PanelOf(const std::optional<ProbeReading> (&readings)[2]) {
  std::vector<std::string> panel;
  const InstrumentSettings& s = Instruments();
  for (int k = 0; k < 2; ++k) {
    if (readings[k]) panel.push_back(ProbeLine(k == 0 ? 'A' : 'B', *readings[k]));
  }
  if (readings[0] && readings[1]) {
    // Stays empty when either probe has no voltage; the line is still added, as the distance does
    // not depend on the voltages.
    std::optional<double> difference;
    if (readings[0]->volts && readings[1]->volts)
      difference = *readings[1]->volts - *readings[0]->volts;
    const auto [ax, ay] = *s.probe[0];
    const auto [bx, by] = *s.probe[1];
    // The distance is taken in pixels and then converted: probes at (100, 100) and (103, 104) are
    // 5 pixels apart, so d is 5 * kMetresPerPixel.
    const double metres = std::hypot(bx - ax, by - ay) * kMetresPerPixel;
    std::string line = "B-A  dV=";
    line += InstrumentValueText(difference);
    line += " V  d=";
    line += InstrumentValueText(metres);
    line += " m";
    panel.push_back(std::move(line));
  }
  return panel;
}

}  // namespace

InstrumentOverlay CurrentOverlay() {
  InstrumentOverlay overlay;
  const InstrumentSettings& s = Instruments();
  // With both instruments off the charges are not even listed, and the overlay stays empty.
  if (!s.vectors && !s.probes) return overlay;
  const ScreenCharges charges;
  const Framebuffer& screen = TheMachine().screen;
  // The drawing area: every column left of the side panel's 100 and one.
  if (s.vectors) overlay.arrows = FieldArrowGrid(charges.List(), screen.width - 100, screen.height);
  if (!s.probes) return overlay;
  overlay.ground = PaletteRgb(0, screen.colour);
  // Indexed by probe and not by order of placing, so that PanelOf can tell a lone B from an A.
  std::optional<ProbeReading> readings[2];
  for (int k = 0; k < 2; ++k) {
    if (!s.probe[k]) continue;
    const char name = k == 0 ? 'A' : 'B';
    const auto [x, y] = *s.probe[k];
    overlay.probes.push_back({name, x, y});
    readings[k] = ReadProbe(charges.List(), x, y);
  }
  overlay.panel = PanelOf(readings);
  return overlay;
}

InstrumentLineResult RunInstrumentScriptLine(const ScriptLine& line) {
  InstrumentSettings& s = Instruments();
  InstrumentLineResult result;
  switch (line.kind) {
    case ScriptLine::Kind::kMeasure: {
      const ScreenCharges charges;
      result.measured = MeasureLine(line.x, line.y, ReadProbe(charges.List(), line.x, line.y));
      // Flushed at once, so that a reader at the other end of a pipe gets each reading as it is
      // made.
      std::cout << result.measured << "\n" << std::flush;
      break;
    }
    case ScriptLine::Kind::kProbe:
      PlaceProbe(line.x, line.y);
      break;
    case ScriptLine::Kind::kShow:
    case ScriptLine::Kind::kHide:
      (line.text == "vectors" ? s.vectors : s.probes) = line.kind == ScriptLine::Kind::kShow;
      break;
    case ScriptLine::Kind::kView:
      result.failure = WriteViewLine(line);
      break;
    default:
      break;
  }
  return result;
}

}  // namespace platform
