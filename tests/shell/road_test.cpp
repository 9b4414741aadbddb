// SPDX-License-Identifier: MIT
// The road of a typical use, scripted end to end: an example loaded from the
// data menu, then every drawing, with the mouse and with the keyboard alone, on
// the colour display and on the two monochrome ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "field/launch.h"
#include "screen/globals.h"
#include "shell/road_support.h"
#include "support/headless_run.h"

namespace {

using road::ChargeView;
using road::PanelPixels;
using road::RunSteps;
using road::Step;
using testing_support::CountColour;
using testing_support::PixelAt;
using testing_support::RunSettings;
using testing_support::SavePicture;

struct Geometry {
  const char* display;
  int cx, cy, max_x, max_y;
  bool colour;
};

constexpr Geometry kVga = {"vga", 270, 240, 639, 479, true};
constexpr Geometry kCga = {"cga", 270, 100, 639, 199, false};
constexpr Geometry kHerc = {"herc", 310, 174, 719, 347, false};

std::string At(int x, int y) {
  return std::to_string(x) + " " + std::to_string(y);
}
std::string Click(int x, int y) {
  return "click " + At(x, y);
}
// The square button of a menu row, dy below the drawing area's centre.
std::string ClickSquare(const Geometry& g, int dy) {
  return Click(g.cx + 80, g.cy + dy + 10);
}
std::string ClickOperations(const Geometry& g) {
  return Click(g.max_x - 50, 20);
}
std::string ClickData(const Geometry& g) {
  return Click(g.max_x - 50, 45);
}

constexpr int kExamplesDy[] = {-70, -30, 10, 50};
constexpr const char* kExampleKeys[] = {"alt+i", "alt+h", "alt+q", "alt+c"};
constexpr const char* kExampleNames[] = {"dipolo", "hcl", "quadripolo", "condensador"};
enum Box { kLines, kMap, kLaunch, kOneEquipotential, kOneLine };
constexpr int kBoxDy[] = {-80, -45, -10, 25, 60};
constexpr int kGraphicsDy = -25;
constexpr int kExemplosDy = 10;

// The charges each example places on the display, written out here on purpose
// rather than taken from the program's table: the road checks that table.
std::vector<ChargeView> ExampleCharges(int example, const Geometry& g) {
  switch (example) {
    case 0:
      return {{15, g.cx - 100, g.cy}, {-15, g.cx + 100, g.cy}};
    case 1:
      return {{1, g.cx - 100, g.cy}, {-15, g.cx + 100, g.cy}};
    case 2:
      return {{5, g.cx - 75, g.cy},
              {5, g.cx + 78, g.cy - 2},
              {5, g.cx + 2, g.cy - 73},
              {5, g.cx, g.cy + 75}};
    default: {
      std::vector<ChargeView> plates;
      for (int x : {75, 150, 225, 300, 375}) plates.push_back({15, x, g.cy + 50});
      for (int x : {75, 150, 225, 300, 375}) plates.push_back({-15, x, g.cy - 50});
      return plates;
    }
  }
}

// On two-colour displays panels and drawings are both lit; a panel left behind
// shows as a 20 x 20 square lit all over, which no drawing makes.
bool LitSquareInDrawingArea(const road::Screen& s, const Geometry& g) {
  for (int y0 = 0; y0 + 20 <= g.max_y; y0 += 10) {
    for (int x0 = 0; x0 + 20 <= g.max_x - 101; x0 += 10) {
      if (CountColour(s, x0, y0, x0 + 19, y0 + 19, 1) == 400) return true;
    }
  }
  return false;
}

// The charges as DrawCharges leaves them: a disc in the charge's colour (lit
// on two-colour displays) with a black bar through the centre.
void ExpectChargesDrawn(const road::Screen& s, const std::vector<ChargeView>& charges,
                        const Geometry& g, const std::string& what) {
  for (const ChargeView& c : charges) {
    const int colour = g.colour ? (c.value >= 0 ? 4 : 1) : 1;
    EXPECT_EQ(PixelAt(s, c.x - 3, c.y), colour) << what << " " << c;
    EXPECT_EQ(PixelAt(s, c.x, c.y), 0) << what << " " << c;
  }
}

// What a drawing added to the drawing area: pixels of its colour only, its
// picked point among them.
void ExpectOnlyAdded(const road::Screen& before, const road::Screen& after, const Geometry& g,
                     int colour, int x, int y, const std::string& what) {
  int added = 0, other = 0;
  for (int py = 0; py <= g.max_y; ++py) {
    for (int px = 0; px <= g.max_x - 101; ++px) {
      const int a = PixelAt(after, px, py);
      if (a == PixelAt(before, px, py)) continue;
      (a == colour ? added : other) += 1;
    }
  }
  EXPECT_GT(added, 20) << what;
  EXPECT_EQ(other, 0) << what;
  EXPECT_EQ(PixelAt(after, x, y), colour) << what;
}

// The mouse road for one example on one display: loaded by clicks or by Alt keys,
// then the field lines and the map together, the potential at a click, the
// launch, one field line and one equipotential, each from the operations menu.
std::vector<Step> MouseRoad(const Geometry& g, int example, bool by_keys) {
  std::vector<Step> steps;
  const auto add = [&steps](std::string line, bool main_waits = false, bool timeout = false) {
    steps.push_back({std::move(line), main_waits, timeout});
  };
  if (by_keys) {
    add("key alt+d alt+e");
    add(std::string("key ") + kExampleKeys[example], true);
  } else {
    add(ClickData(g));
    add(ClickSquare(g, kExemplosDy));
    add(ClickSquare(g, kExamplesDy[example]), true);
  }
  add("shot loaded");
  // "Operaçoes", "Gráficos"; the lines and the map ticked; a tick refused.
  add(ClickOperations(g));
  add("shot operations");
  add(ClickSquare(g, kGraphicsDy));
  add(ClickSquare(g, kBoxDy[kLines]));
  add(ClickSquare(g, kBoxDy[kMap]));
  add(ClickSquare(g, kBoxDy[kOneEquipotential]));
  add("shot ticked");
  add(by_keys ? "key alt+o" : ClickOperations(g), true);
  add("shot lines_and_map");
  add(Click(g.cx + 40, g.cy), true);  // the potential there
  add("shot potential");
  // The launch, from a point picked with a click.
  add(ClickOperations(g));
  add(ClickSquare(g, kGraphicsDy));
  add(ClickSquare(g, kBoxDy[kLaunch]));
  add("key alt+o");
  add("shot launch_picking");
  add(Click(g.cx, g.cy + 60), true);
  add("shot launch");
  // One field line.
  add("key alt+o alt+g");
  add(ClickSquare(g, kBoxDy[kOneLine]));
  add("key alt+o");
  add(Click(g.cx - 50, g.cy + 30), true);
  add("shot field_line");
  // One equipotential: its picking refreshes the potential every 200 ms with the
  // same picture, and has settled while it waits for the click.
  add("key alt+o alt+g");
  add(ClickSquare(g, kBoxDy[kOneEquipotential]));
  add("key alt+o");
  add(Click(g.cx - 140, g.cy), true);
  add("shot equipotential");
  return steps;
}

const char* MainShots[] = {"loaded", "lines_and_map", "potential",
                           "launch", "field_line",    "equipotential"};

void CheckMouseRoad(const road::StepsRun& run, const Geometry& g, int example,
                    const std::string& what) {
  const auto& shots = run.result.shots;
  const auto charges = ExampleCharges(example, g);
  EXPECT_EQ(run.charges.back(), charges) << what;
  // Loaded: the charges and nothing else. Drawings may later cross them.
  ExpectChargesDrawn(shots.at("loaded"), charges, g, what);
  for (const char* name : MainShots) {
    const auto& s = shots.at(name);
    // No panel is left anywhere on the drawing area once the main loop waits again.
    if (g.colour) {
      EXPECT_EQ(PanelPixels(s, g.max_x, g.max_y), 0) << what << " " << name;
    } else {
      EXPECT_FALSE(LitSquareInDrawingArea(s, g)) << what << " " << name;
    }
  }
  // The operations menu is open over the drawing area, "Operaçoes" drawn pressed.
  const auto& ops = shots.at("operations");
  EXPECT_EQ(PixelAt(ops, g.cx - 100, g.cy), g.colour ? 15 : 1) << what;
  // Lines and map ticked; "Desenhar 1 equipotencial" refused to the mouse.
  const auto& ticked = shots.at("ticked");
  if (g.colour) {
    EXPECT_TRUE(road::SquarePressed(ticked, g.cx + 70, g.cy + kBoxDy[kLines])) << what;
    EXPECT_TRUE(road::SquarePressed(ticked, g.cx + 70, g.cy + kBoxDy[kMap])) << what;
    EXPECT_TRUE(road::SquareReleased(ticked, g.cx + 70, g.cy + kBoxDy[kOneEquipotential])) << what;
  } else {
    // Two-colour displays: a pressed square carries a black cross.
    EXPECT_EQ(PixelAt(ticked, g.cx + 80, g.cy + kBoxDy[kLines] + 10), 0) << what;
    EXPECT_EQ(PixelAt(ticked, g.cx + 80, g.cy + kBoxDy[kMap] + 10), 0) << what;
    EXPECT_EQ(PixelAt(ticked, g.cx + 80, g.cy + kBoxDy[kOneEquipotential] + 10), 1) << what;
  }
  // The launch started where it was picked.
  EXPECT_EQ(FreeCharge.StartX, g.cx) << what;
  EXPECT_EQ(FreeCharge.StartY, g.cy + 60) << what;
  // The readout of the potential at the click is written in the side panel.
  const int top = g.display == std::string("cga") ? g.cy - 25 : g.cy - 55;
  EXPECT_GT(CountColour(shots.at("potential"), g.max_x - 83, top, g.max_x - 18, top + 12,
                        g.colour ? 15 : 1),
            0)
      << what;

  // The drawings, each seen as what it added to the screen before it.
  const int lit = g.colour ? 0 : 1;  // the colour a drawing has on two-colour displays
  const auto colour = [&](int c) { return g.colour ? c : lit; };
  const auto& lines_and_map = shots.at("lines_and_map");
  const int area_x2 = g.max_x - 101;
  if (g.colour) {
    EXPECT_GT(CountColour(lines_and_map, 0, 0, area_x2, g.max_y, 1), 500) << what;
    EXPECT_GT(CountColour(lines_and_map, 0, 0, area_x2, g.max_y, 5), 500) << what;
  } else {
    EXPECT_GT(CountColour(lines_and_map, 0, 0, area_x2, g.max_y, 1), 1000) << what;
  }
  // A click on the main screen only reads the potential; had the refused tick
  // been taken, that click would have been the equipotential's point.
  EXPECT_EQ(road::Differences(lines_and_map, shots.at("potential"), 0, 0, area_x2, g.max_y), 0)
      << what;
  ExpectOnlyAdded(shots.at("potential"), shots.at("launch"), g, colour(14), g.cx, g.cy + 60,
                  what + " launch");
  ExpectOnlyAdded(shots.at("launch"), shots.at("field_line"), g, colour(1), g.cx - 50, g.cy + 30,
                  what + " field line");
  ExpectOnlyAdded(shots.at("field_line"), shots.at("equipotential"), g, colour(5), g.cx - 140, g.cy,
                  what + " equipotential");
}

TEST(Road, EveryExampleByClicksAndByKeysThenEveryDrawingWithTheMouse) {
  for (int example = 0; example < 4; ++example) {
    for (bool by_keys : {false, true}) {
      const std::string what =
          std::string(kExampleNames[example]) + (by_keys ? " keys" : " clicks");
      const auto run = RunSteps(MouseRoad(kVga, example, by_keys), {});
      CheckMouseRoad(run, kVga, example, what);
      if (!by_keys) {
        for (const char* name : MainShots) {
          SavePicture(run.result.shots.at(name),
                      std::string("road_") + kExampleNames[example] + "_" + name);
        }
      }
    }
  }
}

TEST(Road, MonochromeDisplaysTakeTheSameRoad) {
  for (const Geometry& g : {kCga, kHerc}) {
    for (int example : {0, 3}) {
      RunSettings settings;
      settings.display = g.display;
      const std::string what = std::string(g.display) + " " + kExampleNames[example];
      const auto run = RunSteps(MouseRoad(g, example, example == 3), settings);
      CheckMouseRoad(run, g, example, what);
      for (const char* name : {"operations", "ticked", "lines_and_map"}) {
        SavePicture(run.result.shots.at(name),
                    std::string("road_") + g.display + "_" + kExampleNames[example] + "_" + name);
      }
    }
  }
}

TEST(Road, MonochromeHotLettersAreUnderlinedAndPressedButtonsInverted) {
  for (const Geometry& g : {kCga, kHerc}) {
    RunSettings settings;
    settings.display = g.display;
    const auto run = testing_support::RunScript(
        "key alt+o\nshot operations\nkey alt+g\nshot drawing\nkey alt+o\nkey alt+d\nshot data\n",
        settings);
    const auto& ops = run.shots.at("operations");
    // "Operaçoes" pressed: a black box with white text; its left part is black.
    EXPECT_EQ(PixelAt(ops, g.max_x - 85 + 2, 12), 0) << g.display;
    EXPECT_EQ(PixelAt(ops, g.max_x - 85 + 69, 28), 0) << g.display;
    // Hot letter 1 of every item: a 4-pixel underline at y + 16 from x.
    for (int dy : {-60, -25, 10, 45}) {
      const int x = g.cx - 80, y = g.cy + dy + 16;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(ops, x + i, y), 0) << g.display << " " << dy;
      EXPECT_EQ(PixelAt(ops, x - 1, y), 1) << g.display << " " << dy;
    }
    // The drawing panel: "Lançamento" marks letter 2, "Desenhar 1 linha de força" letter 3:
    // the underline runs from x + 1 + 3 hot to x + 4 + 3 hot.
    const auto& drawing = run.shots.at("drawing");
    for (const auto& [dy, hot] : {std::pair{-10, 2}, std::pair{60, 3}}) {
      const int x = g.cx - 90, y = g.cy + dy + 16;
      for (int i = 1 + 3 * hot; i <= 4 + 3 * hot; ++i) {
        EXPECT_EQ(PixelAt(drawing, x + i, y), 0) << g.display << " " << dy;
      }
      EXPECT_EQ(PixelAt(drawing, x, y), 1) << g.display << " " << dy;
    }
    // "Dados" pressed, and "Operaçoes" released again: white face, black outline.
    const auto& data = run.shots.at("data");
    EXPECT_EQ(PixelAt(data, g.max_x - 85 + 2, 35 + 2), 0) << g.display;
    EXPECT_EQ(PixelAt(data, g.max_x - 85 + 3, 10 + 3), 1) << g.display;
    EXPECT_EQ(PixelAt(data, g.max_x - 85, 10 + 10), 0) << g.display;
  }
}

// The keyboard-only road: the same uses without a mouse; every point is picked
// with the crosshair.
std::vector<Step> KeyboardRoad(int example) {
  std::vector<Step> steps = {
      {"key alt+d alt+e", false},
      {std::string("key ") + kExampleKeys[example], true},
      {"shot loaded"},
      {"key alt+o alt+g alt+l alt+e alt+o", true},
      {"shot lines_and_map"},
      // The launch from 40 pixels right of the centre and 20 up.
      {"key alt+o alt+g alt+a esc", false},
      {"shot launch_picking"},
      {"key right right right right up up", false},
      {"shot launch_moved"},
      {"key enter", true},
      {"shot launch"},
      // One equipotential, accepted with Esc: the operations menu then takes one more key.
      {"key alt+o alt+g alt+d alt+o", false},
      {"key left left left left left left left left left left left left left left", false},
      {"key esc", false},
      {"key x", true},
      {"shot equipotential"},
      // One field line.
      {"key alt+o alt+g alt+s alt+o", false},
      {"key down down down enter", true},
      {"shot field_line"},
  };
  return steps;
}

TEST(Road, KeyboardAloneEveryExampleAndEveryDrawing) {
  RunSettings settings;
  settings.mouse = false;
  for (int example = 0; example < 4; ++example) {
    const std::string what = kExampleNames[example];
    const auto run = RunSteps(KeyboardRoad(example), settings);
    const auto& shots = run.result.shots;
    const auto charges = ExampleCharges(example, kVga);
    EXPECT_EQ(run.charges.back(), charges) << what;
    for (const char* name : {"loaded", "lines_and_map", "launch", "equipotential", "field_line"}) {
      EXPECT_EQ(PanelPixels(shots.at(name), kVga.max_x, kVga.max_y), 0) << what << " " << name;
      // The main loop's crosshair waits at the centre.
      EXPECT_EQ(PixelAt(shots.at(name), kVga.cx - 8, kVga.cy), 15) << what << " " << name;
    }
    // Picking starts at the centre and the readouts follow the cross.
    EXPECT_EQ(PixelAt(shots.at("launch_picking"), kVga.cx - 8, kVga.cy), 15) << what;
    EXPECT_EQ(PixelAt(shots.at("launch_moved"), kVga.cx + 40 - 8, kVga.cy - 20), 15) << what;
    EXPECT_EQ(FreeCharge.StartX, kVga.cx + 40) << what;
    EXPECT_EQ(FreeCharge.StartY, kVga.cy - 20) << what;
    for (const char* name : {"loaded", "launch", "field_line"}) {
      SavePicture(shots.at(name), std::string("keys_") + kExampleNames[example] + "_" + name);
    }
  }
}

TEST(Road, KeyboardAloneOnMonochromeDisplays) {
  for (const Geometry& g : {kCga, kHerc}) {
    RunSettings settings;
    settings.mouse = false;
    settings.display = g.display;
    const auto run = RunSteps(KeyboardRoad(0), settings);
    EXPECT_EQ(run.charges.back(), ExampleCharges(0, g)) << g.display;
    EXPECT_EQ(FreeCharge.StartX, g.cx + 40) << g.display;
    EXPECT_EQ(FreeCharge.StartY, g.cy - 20) << g.display;
    ExpectChargesDrawn(run.result.shots.at("loaded"), ExampleCharges(0, g), g, g.display);
  }
}

// Deleting and clearing on the road: one charge picked, then all, then the
// drawings answer "Dados nao definidos"; the map on an empty list says "Erro nos dados".
TEST(Road, DeletingClearingAndTheTwoMessages) {
  for (bool mouse : {true, false}) {
    RunSettings settings;
    settings.mouse = mouse;
    const Geometry& g = kVga;
    std::vector<Step> steps = {
        {"key alt+d alt+e alt+i", true},
        {"key alt+d alt+c alt+a alt+a", false},
        {mouse ? Click(g.cx - 100, g.cy)
               : "key left left left left left left left left left left enter",
         false},
        {"key alt+a alt+a", false},
        {mouse ? Click(g.cx + 100, g.cy)
               : "key right right right right right right right right right right enter",
         false},
        {"key esc", true},
        {"shot emptied"},
        // ChargesDefined is still set: the map runs on the empty list and finds its levels equal.
        {"key alt+o alt+g alt+e alt+o", false},
        {"shot error"},
        {"key x", true},
        {"shot after_error"},
        {"key alt+d alt+c alt+a alt+p", false},
        {"key esc", true},
        {"key alt+o alt+g alt+l alt+o", false},
        {"shot undefined"},
        {"key x", true},
        {"shot after_undefined"},
    };
    const auto run = RunSteps(steps, settings);
    const std::string what = mouse ? "mouse" : "keys";
    EXPECT_TRUE(run.charges.back().empty()) << what;
    EXPECT_FALSE(ChargesDefined) << what;
    const auto& shots = run.result.shots;
    const auto& undefined = shots.at("undefined");
    EXPECT_EQ(PixelAt(undefined, g.cx - 100, g.cy), 15) << what;
    EXPECT_GT(CountColour(undefined, g.cx - 70, g.cy - 7, g.cx + 90, g.cy + 8, 4), 100) << what;
    const auto& after = shots.at("after_undefined");
    // The message's place is black, but for the main screen's crosshair (24 pixels) without a
    // mouse.
    const int cross = mouse ? 0 : 24;
    EXPECT_EQ(CountColour(after, g.cx - 100, g.cy - 15, g.cx + 100, g.cy + 15, 0), 201 * 31 - cross)
        << what;
    for (const char* name : {"emptied", "after_error", "after_undefined"}) {
      EXPECT_EQ(PanelPixels(shots.at(name), g.max_x, g.max_y), 0) << what << " " << name;
    }
    // The map on the empty list: "Erro nos dados" in the middle of the drawing area.
    const auto& error = shots.at("error");
    EXPECT_EQ(PixelAt(error, g.cx - 80, g.cy), 15) << what;
    EXPECT_EQ(PixelAt(error, g.cx + 80, g.cy), 8) << what;
    EXPECT_GT(CountColour(error, g.cx - 55, g.cy - 7, g.cx + 70, g.cy + 8, 4), 50) << what;
    SavePicture(undefined, "road_dados_nao_definidos_" + what);
    SavePicture(shots.at("error"), "road_erro_nos_dados_" + what);
  }
}

// Every menu, dialog and drawing in turn; each time the main screen waits again
// only the images that belong there are alive (RunSteps checks it).
std::vector<Step> EveryScreen(bool mouse) {
  const std::string pick = mouse ? "click 200 300" : "key right enter";
  return {
      {"key alt+d esc", true},
      {"key alt+d alt+c esc", true},
      {"key alt+d alt+e esc", true},
      {"key alt+d alt+e alt+q", true},
      // The charges menu's dialogs.
      {"key alt+d alt+c alt+f", false},
      {"key alt+p", false},
      {pick, false},  // a charge placed, the menu again
      {"key alt+f", false},
      {"key alt+d", false},  // "Desistir"
      {"key alt+f esc", false},
      {"key alt+l", false},
      {"key esc", false},
      {"key alt+l alt+c", false},  // "Confirmar"
      {"key alt+a esc", false},
      {"key alt+a alt+a", false},
      {pick, false},
      {"key alt+e", false},  // "Limpar Ecra"
      {"key esc", true},
      // The operations menu's items.
      {"key alt+o esc", true},
      {"key alt+o alt+a", false},
      {"key alt+e", false},
      {"key esc", false},
      {"key esc", true},
      {"key alt+o alt+c", false},
      {"key esc", true},
      {"key alt+o alt+l", true},
      {"key alt+o alt+g alt+o", true},
      {"key alt+o alt+g alt+l alt+e alt+o", true},
      {"key alt+o alt+g alt+a alt+o", false},
      {pick, true},
      {"key alt+o alt+g alt+s alt+o", false},
      {pick, true},
      // The single equipotential is picked with the keyboard only: with a mouse its
      // picking never settles (see the mouse road).
      {"key alt+s esc", true},
      // All charges deleted: "Dados nao definidos"; then the exit refused.
      {"key alt+d alt+c alt+a alt+p", false},
      {"key esc", true},
      {"key alt+o alt+g alt+l alt+o", false},
      {"key x", true},
      {"key alt+s esc", true},
  };
}

TEST(Road, NoSavedImageOutlivesItsScreen) {
  for (bool mouse : {true, false}) {
    RunSettings settings;
    settings.mouse = mouse;
    auto steps = EveryScreen(mouse);
    if (!mouse) {
      // One equipotential from the keyboard, before the charges go.
      steps.insert(steps.begin() + 32,
                   {{"key alt+o alt+g alt+d alt+o", false}, {"key left left enter", true}});
    }
    const auto run = RunSteps(steps, settings);
    EXPECT_EQ(run.result.status, 3) << mouse;  // still running when the script ended
    // The roads did what they say: a fifth charge placed, then deleted again, then all.
    ASSERT_GT(run.charges.size(), 17u);
    EXPECT_EQ(run.charges[7].size(), 5u) << mouse;
    EXPECT_EQ(run.charges[16].size(), 4u) << mouse;
    EXPECT_TRUE(run.charges.back().empty()) << mouse;
    EXPECT_FALSE(ChargesDefined) << mouse;
  }
}

TEST(Road, KeyboardAloneAKeyStopsAFlightAndIsTheNextPickingsFirstKey) {
  RunSettings settings;
  settings.mouse = false;
  const std::string ten_left = "key left left left left left left left left left left";
  const std::string ten_right = "key right right right right right right right right right right";
  // Both charges deleted one by one: ChargesDefined stays set and the list is
  // empty, so the free charge, launched at rest, stays on its pixel flashing
  // until a key is pressed.
  const auto run = RunSteps({{"key alt+d alt+e alt+i", true},
                             {"key alt+d alt+c alt+a alt+a", false},
                             {ten_left + " enter", false},
                             {"key alt+a alt+a", false},
                             {ten_right + " enter", false},
                             {"key esc", true},
                             {"key alt+o alt+g alt+a alt+s esc", false},
                             {"key enter", false},  // the launch from the centre
                             {"key right", false, true},
                             {"shot picking"},
                             {"key enter", true},
                             {"shot done"}},
                            settings);
  EXPECT_TRUE(run.charges.back().empty());
  // The key that stopped the flight moved the field line's crosshair 10 pixels right.
  const auto& picking = run.result.shots.at("picking");
  EXPECT_EQ(PixelAt(picking, kVga.cx + 10 - 8, kVga.cy), 15);
  EXPECT_EQ(PixelAt(picking, kVga.cx - 8, kVga.cy), 0);
  EXPECT_EQ(FreeCharge.StartX, kVga.cx);
  EXPECT_EQ(PanelPixels(run.result.shots.at("done"), kVga.max_x, kVga.max_y), 0);
}

}  // namespace
