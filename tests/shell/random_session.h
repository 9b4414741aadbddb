// SPDX-License-Identifier: MIT
// A long random session: the whole program run headless on a host that plays a
// student pressing anything, in any order, from a seeded random stream of keys
// and clicks, and that checks all the way through that
//  - the program keeps taking input: whatever screen is up takes a key or a
//    click (with a mouse one of the two may be ignored, as sliders and point
//    picking ignore keys and key waits ignore clicks) within a span of program
//    time, and a drawing stops once a key waits;
//  - whenever the main screen waits, the only saved images alive are the free
//    charge's sprite and, without a mouse, the picture under the crosshair;
//  - the charge list is a finite list in ascending order of magnitude, of
//    charges that could have been placed, and the settings and the free charge
//    stay within the ranges their dialogs clamp them to.
// A confirmed exit starts the program again, so a session can be any length.
// A run the session stops (as a script that runs out stops the program, inside
// whatever screen is up) may leave behind only the saved images the program's
// globals still hold.
// The same settings give the same session every time.
//
// Used by the short sessions of the test suite and by tools/random_session.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../support/new_process.h"
#include "field/charges.h"
#include "field/launch.h"
#include "host/png.h"
#include "host/run.h"
#include "machine/console.h"
#include "machine/heap.h"
#include "machine/host.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "screen/globals.h"
#include "screen/readouts.h"
#include "shell/main_routine.h"
#include "toolkit/crosshair.h"
#include "toolkit/display.h"
#include "toolkit/mouse.h"
#include "toolkit/widgets.h"

namespace random_session {

struct Settings {
  std::string display = "vga";
  bool mouse = true;
  std::uint64_t seed = 1;
  long events = 1000;
  // Offered input may wait untaken this long in program time (with a mouse: a
  // key and a click both waiting) before the program counts as hung.
  std::uint64_t input_span_us = 10'000'000;
  // The program to run: the real one, or a stand-in in the checker's own tests.
  platform::ProgramMain program = &RunFieldLab;
  // Called at each settling with the number of events given so far (tests plant faults here).
  std::function<void(long events)> on_settled;
  // Where a hung program's screen is written as a PNG; empty: nowhere.
  std::string picture_dir;
  // When set, every event is handed to it as a script line.
  std::function<void(const std::string& line)> trace;
  // When not empty, the session ends inside the screen these Alt letters lead
  // to from the main screen ("dcfu": Dados, Cargas, fixed charge, its slider):
  // once the events are given, the main screen is found waiting, the letters
  // are pressed, and the program is stopped when it waits again.
  std::string end_inside;
};

struct Report {
  long events = 0;        // keys and clicks given
  long starts = 0;        // runs of the program
  long exits = 0;         // confirmed exits
  long settlings = 0;     // times the program waited for input
  long main_waits = 0;    // settlings known to be the main screen's, images checked
  long longest_away = 0;  // most events between two of them
  long events_while_drawing = 0;
  long stop_checks = 0;
  long ended_inside = 0;  // runs stopped in the screen end_inside leads to
  std::size_t longest_list = 0;
  std::size_t most_blocks = 0;
  std::uint64_t program_time_us = 0;
  std::uint64_t longest_untaken_us = 0;  // longest wait of offered input
  std::vector<std::string> faults;
  std::vector<std::string> recent;  // the last events as script lines, when a fault was found
};

namespace detail {

using platform::KeyCode;

constexpr std::uint64_t kPollCostUs = 100;  // program time one poll stands for
constexpr int kQuietPollsToSettle = 5;
constexpr std::uint64_t kQuietSpanToSettleUs = 20'000;
// With a mouse, input of one kind left untaken this long is followed by the other kind.
constexpr std::uint64_t kOtherKindAfterUs = 1'000'000;
// A screen reached by the road of end_inside that works on without waiting is stopped after this.
constexpr std::uint64_t kWorkBeforeStopUs = 1'000'000;
constexpr int kSessionEnded = 250, kHung = 251;  // statuses of runs the host ends
constexpr std::size_t kRecentEvents = 40;
constexpr long kMostEventsAway = 3000;
// Sprite, panel background, crosshair picture and slider thumb: the most that
// can be alive at once.
constexpr std::size_t kMostBlocks = 4;
constexpr long double kLargestCharge = 15, kElectronMass = 9.1E-31L;

struct Rect {
  int x, y, w, h;
};

// Every place that does something on some screen, from the centre of the
// drawing area: side-panel buttons, menu squares, dialog boxes, sliders and
// buttons, the help pages' buttons.
inline std::vector<Rect> HotSpots() {
  const int cx = AreaCentreX, cy = AreaCentreY, mx = MaxX, my = MaxY;
  std::vector<Rect> r = {
      {mx - 85, 10, 70, 20},
      {mx - 85, 35, 70, 20},
      {mx - 85, my - 30, 70, 20},
      {cx - 35, cy + 10, 70, 20},  // "Confirma?"
      // Fixed charge: box, slider, "Posicionar", "Desistir".
      {cx - 85, cy - 35, 100, 20},
      {cx - 85, cy - 5, 100, 20},
      {cx - 85, cy + 25, 70, 20},
      {cx + 15, cy + 25, 70, 20},
      // Free charge: three boxes and sliders, the mass box and slider, two buttons.
      {cx - 175, cy - 75, 75, 20},
      {cx - 60, cy - 75, 75, 20},
      {cx + 55, cy - 75, 75, 20},
      {cx - 175, cy - 45, 100, 20},
      {cx - 60, cy - 45, 100, 20},
      {cx + 55, cy - 45, 100, 20},
      {cx - 175, cy - 5, 75, 20},
      {cx - 175, cy + 25, 380, 20},
      {cx - 175, cy + 53, 70, 20},
      {cx - 75, cy + 53, 70, 20},
      // Configuration: two boxes, two sliders.
      {cx - 110, cy - 60, 75, 20},
      {cx - 110, cy - 30, 75, 20},
      {cx - 110, cy + 10, 75, 20},
      {cx - 110, cy + 40, 75, 20},
      // Help pages: "Anterior", "Próxima".
      {cx - 115, cy + 70, 70, 20},
      {cx + 45, cy + 70, 70, 20},
  };
  // The squares of the menus, the examples, the drawings and the deletion, all in one column.
  for (int dy : {-80, -70, -60, -45, -30, -25, -10, 10, 25, 45, 50, 60}) {
    r.push_back({cx + 70, cy + dy, 20, 20});
  }
  return r;
}

// The Alt keys that choose something on some screen.
constexpr char kHotLetters[] = "odsagclefpuihqxymvr123";
constexpr char kAnyLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
const char* const kNumbers[] = {
    "0",
    "1",
    "-1",
    "7",
    "15",
    "-15",
    "16",
    "-16",
    "40",
    "-40",
    "300",
    "500",
    "2.5",
    "-0.5",
    "0.9",
    "55.5",
    "1e5",
    "1e999",
    "-1e40",
    "9999999",
    "1e38",
    "1e39",
    ".",
    "-",
    "5-",
    "1.2.3",
    "e5",
    "--1",
    "12345678901234567890",
    "-2.7",
    "20",
    "100",
    "3.89",
    "1E2",
};
constexpr std::uint8_t kOtherScans[] = {
    platform::kScanHome, platform::kScanEnd,    platform::kScanPgUp,   platform::kScanPgDn,
    platform::kScanF1,   platform::kScanF1 + 4, platform::kScanF1 + 9,
};
constexpr std::uint8_t kCursorScans[] = {platform::kScanUp, platform::kScanDown,
                                         platform::kScanLeft, platform::kScanRight};

inline std::string KeyName(const KeyCode& k) {
  if (!k.extended) {
    switch (k.code) {
      case 13:
        return "enter";
      case 27:
        return "esc";
      case 8:
        return "backspace";
      case 9:
        return "tab";
      case ' ':
        return "space";
      default:
        return std::string(1, static_cast<char>(k.code));
    }
  }
  switch (k.code) {
    case platform::kScanUp:
      return "up";
    case platform::kScanDown:
      return "down";
    case platform::kScanLeft:
      return "left";
    case platform::kScanRight:
      return "right";
    case platform::kScanHome:
      return "home";
    case platform::kScanEnd:
      return "end";
    case platform::kScanPgUp:
      return "pgup";
    case platform::kScanPgDn:
      return "pgdn";
    case platform::kScanIns:
      return "ins";
    case platform::kScanDel:
      return "del";
    default:
      break;
  }
  if (k.code >= platform::kScanF1 && k.code < platform::kScanF1 + 10) {
    return "f" + std::to_string(k.code - platform::kScanF1 + 1);
  }
  for (char c : std::string(kAnyLetters)) {
    if (platform::AltScanCode(c) == k.code) return std::string("alt+") + c;
  }
  return "?";
}

struct Event {
  enum class Kind { kKeys, kClick, kMove, kPress, kRelease } kind = Kind::kKeys;
  std::vector<KeyCode> keys;
  int x = 0, y = 0;
  bool typed = false;  // the keys were typed as text

  std::string ScriptLine() const {
    switch (kind) {
      case Kind::kClick:
        return "click " + std::to_string(x) + " " + std::to_string(y);
      case Kind::kMove:
        return "move " + std::to_string(x) + " " + std::to_string(y);
      case Kind::kPress:
        return "press";
      case Kind::kRelease:
        return "release";
      case Kind::kKeys:
        break;
    }
    std::string line = typed ? "type " : "key";
    for (const KeyCode& k : keys)
      line += typed ? std::string(1, static_cast<char>(k.code)) : " " + KeyName(k);
    return line;
  }
};

inline Event Keys(std::vector<KeyCode> keys) {
  Event e;
  e.keys = std::move(keys);
  return e;
}
inline Event Alt(char c) {
  return Keys({{true, *platform::AltScanCode(c)}});
}
inline Event Plain(std::uint8_t code) {
  return Keys({{false, code}});
}

// Screens, as far as the host needs to tell them apart by their pixels.
inline int Pixel(int x, int y) {
  const platform::Framebuffer& s = platform::TheMachine().screen;
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return -1;
  return s.pixels[static_cast<std::size_t>(y) * s.width + x];
}
// A text button at (x, y) drawn pressed: on a colour screen its right inner edge
// is light, on a two-colour screen its face is black.
inline bool ButtonPressed(int x, int y) {
  return ColourDisplay ? Pixel(x + 69, y + 10) == 15 : Pixel(x + 3, y + 3) == 0;
}
inline bool ButtonReleased(int x, int y) {
  return ColourDisplay ? Pixel(x + 69, y + 10) == 8 : Pixel(x + 3, y + 3) != 0;
}
// The boxes "Dados nao definidos" and "Erro nos dados": a panel face on the
// rows above and below the black box (no drawing paints such rows whole).
inline bool MessageBoxShown() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  for (int half_width : {100, 80}) {
    bool face = true;
    for (int y : {cy - 12, cy + 12}) {
      for (int x = cx - half_width + 3; face && x <= cx + half_width - 3; ++x) {
        face = ColourDisplay ? Pixel(x, y) == 7 : Pixel(x, y) != 0;
      }
    }
    if (face) return true;
  }
  return false;
}
// All three side-panel buttons released and no message box: the main screen
// may be the one waiting (or a drawing operation's point picking, or the key
// the operations menu takes after a drawing was given up with Esc).
inline bool MainScreenMayWait() {
  return ButtonReleased(MaxX - 85, 10) && ButtonReleased(MaxX - 85, 35) &&
         ButtonReleased(MaxX - 85, MaxY - 30) && !MessageBoxShown();
}
// "Sair" pressed with the "Confirma?" box over the drawing area: only the main
// screen's Alt+S brings this.
inline bool ConfirmExitShown() {
  return ButtonPressed(MaxX - 85, MaxY - 30) && ButtonReleased(AreaCentreX - 35, AreaCentreY + 10);
}

struct Session;

class SessionHost final : public platform::Host {
 public:
  explicit SessionHost(Session& session) : s_(session) {}
  void Poll(bool working) override;
  void WaitForInput() override { Poll(false); }
  void Delay(unsigned milliseconds) override {
    now_us_ += std::uint64_t{milliseconds} * 1000;
    Drive();
  }
  void Sound(unsigned) override {}
  void NoSound() override {}
  void PointerMovedByProgram(int, int) override {}
  void ScreenChanged() override {}
  std::uint64_t Now() const { return now_us_; }

 private:
  static bool KeyWaiting() { return !platform::KeyboardEmpty(); }
  static bool ClickWaiting() { return platform::TheMouse().release_after_read; }
  void NoteQuiet(bool idle_poll);
  bool Settled() const {
    return quiet_polls_ >= kQuietPollsToSettle && now_us_ - quiet_since_us_ >= kQuietSpanToSettleUs;
  }
  void Drive();
  void Give(const Event& e, bool settled);
  void OtherKindOrHang();

  Session& s_;
  bool in_drive_ = false;
  std::uint64_t now_us_ = 0;
  std::uint64_t last_writes_ = 0;
  int quiet_polls_ = 0;
  std::uint64_t quiet_since_us_ = 0;
  // Unsettled, the next event comes at this time; the first waits for the main screen.
  std::uint64_t next_due_us_ = UINT64_MAX;
  std::uint64_t last_event_us_ = 0;
  std::uint64_t key_since_us_ = 0, click_since_us_ = 0;
  bool drawing_seen_ = false;  // stop checks since the last event
  bool first_settling_ = true;
};

struct Session {
  explicit Session(const Settings& s) : settings(s), rng(s.seed) {}

  const Settings& settings;
  std::mt19937_64 rng;
  Report report;
  std::deque<std::string> recent;
  std::vector<Rect> hot_spots;
  bool probing = false;  // Alt+S given to find out whether the main screen waited
  std::size_t blocks_at_probe = 0;
  bool road_inside_given = false;  // the road of end_inside is under way
  long last_main_event = 0;        // events given when the main screen was last seen waiting
  std::vector<Event> forced;       // given next, before any random event

  std::size_t MainBlocks() const { return settings.mouse ? 1 : 2; }

  int Uniform(int low, int high) {  // both included
    return std::uniform_int_distribution<int>(low, high)(rng);
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

  void Fault(const std::string& what) {
    if (report.faults.size() < 20) {
      report.faults.push_back("event " + std::to_string(report.events) + ": " + what);
    }
    if (report.recent.empty()) report.recent.assign(recent.begin(), recent.end());
  }

  void Log(const std::string& line) {
    if (settings.trace) settings.trace(line);
    recent.push_back(line);
    if (recent.size() > kRecentEvents) recent.pop_front();
  }

  const Rect& RandomHotSpot() {
    if (hot_spots.empty()) hot_spots = HotSpots();
    return hot_spots[static_cast<std::size_t>(Uniform(0, static_cast<int>(hot_spots.size()) - 1))];
  }

  Event RandomClickAt(const Rect& r) {
    Event e;
    e.kind = Event::Kind::kClick;
    e.x = r.x + Uniform(0, r.w);
    e.y = r.y + Uniform(0, r.h);
    return e;
  }

  // Drawn from what a student does: mostly the Alt keys that choose things and
  // clicks on buttons and boxes, then cursor keys, numbers, Enter, Esc, Del,
  // Ins, and now and then anything else.
  Event RandomEvent() {
    const bool mouse = settings.mouse;
    const int roll = Uniform(0, 99);
    if (mouse && roll < 26) {
      if (roll < 14) return RandomClickAt(RandomHotSpot());
      if (roll < 20) return RandomClickAt({0, 0, MaxX - 101, MaxY});
      if (roll < 22 && ChargeList != nullptr) {  // next to a charge, as deleting it takes
        const Charge* c = ChargeList;
        for (int skip = Uniform(0, 9); skip > 0 && c->Next != nullptr; --skip) c = c->Next;
        return RandomClickAt({c->X - 6, c->Y - 6, 12, 12});
      }
      if (roll < 23) return RandomClickAt({0, 0, MaxX, MaxY});
      Event e;
      e.kind = roll < 25 ? Event::Kind::kMove
                         : (Chance(0.5) ? Event::Kind::kPress : Event::Kind::kRelease);
      e.x = Uniform(0, MaxX);
      e.y = Uniform(0, MaxY);
      return e;
    }
    const int k = Uniform(0, 99);
    if (k < 34) return Alt(kHotLetters[Uniform(0, sizeof kHotLetters - 2)]);
    if (k < 36) return Alt(kAnyLetters[Uniform(0, sizeof kAnyLetters - 2)]);
    if (k < 50) {
      std::vector<KeyCode> keys;
      const std::uint8_t first = kCursorScans[Uniform(0, 3)];
      for (int n = Uniform(1, 8); n > 0; --n) {
        keys.push_back({true, Chance(0.7) ? first : kCursorScans[Uniform(0, 3)]});
      }
      return Keys(keys);
    }
    if (k < 60) {
      std::string text = Chance(0.7) ? kNumbers[Uniform(0, std::size(kNumbers) - 1)] : "";
      for (int n = text.empty() ? Uniform(1, 9) : 0; n > 0; --n) {
        text += "0123456789-.eE"[Uniform(0, 13)];
      }
      Event e;
      e.typed = true;
      for (char c : text) e.keys.push_back({false, static_cast<std::uint8_t>(c)});
      return e;
    }
    if (k < 68) return Plain(13);
    if (k < 77) return Plain(27);
    if (k < 84) {
      std::vector<KeyCode> keys(static_cast<std::size_t>(Uniform(1, 5)),
                                {true, platform::kScanDel});
      return Keys(keys);
    }
    if (k < 87) return Keys({{true, platform::kScanIns}});
    if (k < 94)
      return Plain(static_cast<std::uint8_t>("abcdefghijklmnopqrstuvwxyz"[Uniform(0, 25)]));
    switch (Uniform(0, 5)) {
      case 0:
        return Plain(8);
      case 1:
        return Plain(9);
      case 2:
        return Plain(' ');
      case 3:
        return Plain('+');
      default:
        return Keys({{true, kOtherScans[Uniform(0, std::size(kOtherScans) - 1)]}});
    }
  }

  // One step of a road through the menus: its Alt key, or (with a mouse, half
  // the time) a click on its button.
  void Step(std::vector<Event>& out, char alt, const Rect& spot) {
    out.push_back(settings.mouse && spot.w > 0 && Chance(0.5) ? RandomClickAt(spot) : Alt(alt));
  }
  void Square(std::vector<Event>& out, char alt, int dy) {
    Step(out, alt, {AreaCentreX + 70, AreaCentreY + dy, 20, 20});
  }
  // Typing a number into a value box: its Alt key or a click on it, a few
  // Delete keys, the text, Enter.
  void EditBox(std::vector<Event>& out, char alt, const Rect& box) {
    Step(out, alt, box);
    out.push_back(Keys(
        std::vector<KeyCode>(static_cast<std::size_t>(Uniform(0, 4)), {true, platform::kScanDel})));
    if (out.back().keys.empty()) out.pop_back();
    if (Chance(0.2)) out.push_back(Keys({{true, platform::kScanIns}}));
    Event e;
    e.typed = true;
    for (char c : std::string(kNumbers[Uniform(0, std::size(kNumbers) - 1)])) {
      e.keys.push_back({false, static_cast<std::uint8_t>(c)});
    }
    out.push_back(e);
    out.push_back(Plain(13));
  }
  // Moving a slider: its Alt key or a click, then cursor keys (no mouse) or a
  // move and a click (mouse).
  void MoveSlider(std::vector<Event>& out, char alt, const Rect& slider) {
    Step(out, alt, slider);
    if (settings.mouse) {
      Event m;
      m.kind = Event::Kind::kMove;
      m.x = slider.x + Uniform(-10, slider.w + 10);
      m.y = slider.y + Uniform(-30, 30);
      out.push_back(m);
      out.push_back(RandomClickAt({m.x - 2, m.y - 2, 4, 4}));
    } else {
      out.push_back(Keys(
          std::vector<KeyCode>(static_cast<std::size_t>(Uniform(1, 12)),
                               {true, Chance(0.5) ? platform::kScanLeft : platform::kScanRight})));
      out.push_back(Plain(Chance(0.8) ? 13 : 27));
    }
  }
  // Picking a point: a click in the drawing area, or the crosshair steered and Enter.
  void PickPoint(std::vector<Event>& out) {
    if (settings.mouse) {
      out.push_back(RandomClickAt({0, 0, MaxX - 101 + 10, MaxY}));
      return;
    }
    std::vector<KeyCode> keys;
    for (int n = Uniform(0, 12); n > 0; --n) keys.push_back({true, kCursorScans[Uniform(0, 3)]});
    if (!keys.empty()) out.push_back(Keys(keys));
    out.push_back(Plain(Chance(0.85) ? 13 : 27));
  }

  // A road from the main screen to somewhere, and through what is found there,
  // as a student who knows the program would take it.
  std::vector<Event> RandomRoad() {
    const int cx = AreaCentreX, cy = AreaCentreY;
    const Rect operations{MaxX - 85, 10, 70, 20}, data{MaxX - 85, 35, 70, 20};
    std::vector<Event> out;
    switch (Uniform(0, 9)) {
      case 0:  // an example
        Step(out, 'd', data);
        Square(out, 'e', 10);
        switch (Uniform(0, 4)) {
          case 0:
            Square(out, 'i', -70);
            break;
          case 1:
            Square(out, 'h', -30);
            break;
          case 2:
            Square(out, 'q', 10);
            break;
          case 3:
            Square(out, 'c', 50);
            break;
          default:
            out.push_back(Plain(27));
            break;
        }
        break;
      case 1:
      case 2: {  // fixed charges, one or a few
        Step(out, 'd', data);
        Square(out, 'c', -30);
        for (int n = Uniform(1, 4); n > 0; --n) {
          Square(out, 'f', -70);
          if (Chance(0.6)) EditBox(out, 'c', {cx - 85, cy - 35, 100, 20});
          if (Chance(0.3)) MoveSlider(out, 'u', {cx - 85, cy - 5, 100, 20});
          if (Chance(0.85)) {
            Step(out, 'p', {cx - 85, cy + 25, 70, 20});
            PickPoint(out);
          } else {
            Step(out, 'd', {cx + 15, cy + 25, 70, 20});
          }
        }
        if (Chance(0.7)) Step(out, 'd', data);
        break;
      }
      case 3: {  // the free charge
        Step(out, 'd', data);
        Square(out, 'c', -30);
        Square(out, 'l', -30);
        const char boxes[] = {'a', 'x', 'y', 'm'};
        const Rect box_rects[] = {{cx - 175, cy - 75, 75, 20},
                                  {cx - 60, cy - 75, 75, 20},
                                  {cx + 55, cy - 75, 75, 20},
                                  {cx - 175, cy - 5, 75, 20}};
        const char sliders[] = {'1', '2', '3', 'u'};
        const Rect slider_rects[] = {{cx - 175, cy - 45, 100, 20},
                                     {cx - 60, cy - 45, 100, 20},
                                     {cx + 55, cy - 45, 100, 20},
                                     {cx - 175, cy + 25, 380, 20}};
        for (int n = Uniform(1, 4); n > 0; --n) {
          const int i = Uniform(0, 3);
          if (Chance(0.6)) {
            EditBox(out, boxes[i], box_rects[i]);
          } else {
            MoveSlider(out, sliders[i], slider_rects[i]);
          }
        }
        if (Chance(0.7)) {
          Step(out, 'c', {cx - 175, cy + 53, 70, 20});
        } else {
          Step(out, 'd', {cx - 75, cy + 53, 70, 20});
        }
        Step(out, 'd', data);
        break;
      }
      case 4: {  // deleting
        Step(out, 'd', data);
        Square(out, 'c', -30);
        Square(out, 'a', 10);
        if (Chance(0.75)) {
          Square(out, 'a', -30);
          if (settings.mouse && ChargeList != nullptr) {
            const Charge* c = ChargeList;
            for (int skip = Uniform(0, 5); skip > 0 && c->Next != nullptr; --skip) c = c->Next;
            out.push_back(RandomClickAt({c->X - 6, c->Y - 6, 12, 12}));
          } else {
            PickPoint(out);
          }
        } else {
          Square(out, 'p', 10);
        }
        Step(out, 'd', data);
        break;
      }
      case 5:
      case 6:
      case 7: {  // drawings
        Step(out, 'o', operations);
        Square(out, 'g', -25);
        const struct {
          char alt;
          int dy;
        } ticks[] = {{'l', -80}, {'e', -45}, {'a', -10}, {'d', 25}, {'s', 60}};
        for (int n = Uniform(1, 3); n > 0; --n) {
          const auto& t = ticks[Uniform(0, 4)];
          Square(out, t.alt, t.dy);
        }
        Step(out, 'o', operations);
        for (int n = Uniform(0, 2); n > 0; --n) PickPoint(out);
        break;
      }
      case 8:  // the configuration
        Step(out, 'o', operations);
        Square(out, 'c', 10);
        for (int n = Uniform(1, 3); n > 0; --n) {
          switch (Uniform(0, 3)) {
            case 0:
              EditBox(out, 'p', {cx - 110, cy - 60, 75, 20});
              break;
            case 1:
              MoveSlider(out, 'c', {cx - 110, cy - 30, 75, 20});
              break;
            case 2:
              EditBox(out, 'v', {cx - 110, cy + 10, 75, 20});
              break;
            default:
              MoveSlider(out, 'u', {cx - 110, cy + 40, 75, 20});
              break;
          }
        }
        Step(out, 'o', operations);
        break;
      default:  // help, or clearing the drawing area
        Step(out, 'o', operations);
        if (Chance(0.3)) {
          Square(out, 'l', 45);
          break;
        }
        Square(out, 'a', -60);
        switch (Uniform(0, 3)) {
          case 0:
            Square(out, 'u', -60);
            break;
          case 1:
            Square(out, 'e', -25);
            break;
          case 2:
            Square(out, 'r', 10);
            break;
          default:
            Square(out, 'c', 45);
            break;
        }
        for (int n = Uniform(0, 5); n > 0; --n) {
          out.push_back(Chance(0.5) ? Alt('p') : Alt('a'));
        }
        out.push_back(Chance(0.5) ? Alt('o') : Plain(27));
        break;
    }
    return out;
  }

  // How long a drawing (or any work that does not settle) may run before the
  // next event: mostly short, sometimes long enough for a whole drawing.
  std::uint64_t RandomBudgetUs() {
    const int roll = Uniform(0, 99);
    if (roll < 35) return static_cast<std::uint64_t>(Uniform(0, 50)) * 1000;
    if (roll < 75) return static_cast<std::uint64_t>(Uniform(50, 1000)) * 1000;
    if (roll < 95) return static_cast<std::uint64_t>(Uniform(1000, 5000)) * 1000;
    return static_cast<std::uint64_t>(Uniform(5000, 30000)) * 1000;
  }

  void CheckChargeList() {
    // Every example lists its charges in ascending order of magnitude too, so
    // the order holds for every list, however it was built.
    const std::size_t bound = static_cast<std::size_t>(report.events) + 16;
    std::size_t n = 0;
    long double largest = 0;
    for (const Charge* c = ChargeList; c != nullptr; c = c->Next) {
      if (++n > bound) {
        Fault("the charge list is longer than " + std::to_string(bound) + " (a cycle?)");
        return;
      }
      const long double v = c->Value;
      if (v != std::trunc(v) || std::fabs(v) > kLargestCharge) {
        Fault("a charge of value " + std::to_string(static_cast<double>(v)));
      }
      if (c->X < 0 || c->X > MaxX - 105 || c->Y < 0 || c->Y > MaxY) {
        Fault("a charge at " + std::to_string(c->X) + "," + std::to_string(c->Y));
      }
      if (c->Next != nullptr &&
          std::fabs(v) > std::fabs(static_cast<long double>(c->Next->Value))) {
        Fault("the charge list is out of order: |" + std::to_string(static_cast<double>(v)) +
              "| before |" + std::to_string(static_cast<double>(c->Next->Value)) + "|");
      }
      largest = std::max(largest, std::fabs(v));
    }
    report.longest_list = std::max(report.longest_list, n);
    if (!ChargesDefined && n != 0) Fault("charges in the list while none are defined");
    const long double m = MaxChargeMagnitude;
    if (m < largest || m < 1 || m > kLargestCharge) {
      Fault("MaxChargeMagnitude " + std::to_string(static_cast<double>(m)) +
            " with a largest charge of " + std::to_string(static_cast<double>(largest)));
    }
  }

  void CheckSettings() {
    auto within = [this](const char* name, long double v, long double low, long double high) {
      if (!(v >= low && v <= high)) {
        Fault(std::string(name) + " is " + std::to_string(static_cast<double>(v)));
      }
    };
    within("PrecisionPercent", PrecisionPercent, 20, 100);
    within("SpeedFactor", SpeedFactor, 1, 5);
    within("the free charge's |Value|", std::fabs(static_cast<long double>(FreeCharge.Value)), 1,
           kLargestCharge);
    within("the free charge's mass in electron masses", FreeCharge.Mass / kElectronMass, 1 - 1e-9L,
           300 + 1e-9L);
    within("the free charge's VX", FreeCharge.VX, -20, 20);
    within("the free charge's VY", FreeCharge.VY, -20, 20);
  }

  void CheckMainBlocks(std::size_t blocks, const char* when) {
    ++report.main_waits;
    last_main_event = report.events;
    if (blocks != MainBlocks()) {
      Fault(std::to_string(blocks) + " saved images alive while the main screen waited (" + when +
            "), " + std::to_string(MainBlocks()) + " expected");
    }
  }

  // The program waits for input: check, then choose what comes next.
  void OnSettled(bool first_of_run) {
    ++report.settlings;
    CheckChargeList();
    CheckSettings();
    const std::size_t blocks = platform::LiveBlockCount();
    report.most_blocks = std::max(report.most_blocks, blocks);
    if (blocks > kMostBlocks) Fault(std::to_string(blocks) + " saved images alive");
    // Every screen can be left: the stream's Esc, Enter, clicks and Alt keys
    // bring the main screen back again and again.
    const long away = report.events - last_main_event;
    report.longest_away = std::max(report.longest_away, away);
    if (away > kMostEventsAway) {
      Fault("the main screen has not been seen waiting for " + std::to_string(away) + " events");
    }
    if (first_of_run) CheckMainBlocks(blocks, "at start");
    // Out of events with a screen to end in: probe until the main screen is
    // known to wait, then take the road there.
    const bool road_inside_due =
        !settings.end_inside.empty() && !road_inside_given && report.events >= settings.events;
    if (probing) {
      probing = false;
      if (ConfirmExitShown()) {
        CheckMainBlocks(blocks_at_probe, "before Alt+S");
        if (road_inside_due) {
          forced.push_back(Plain(27));
          for (char c : settings.end_inside) forced.push_back(Alt(c));
          road_inside_given = true;
        } else {
          // Mostly stay; now and then leave, and the program starts again.
          forced.push_back(Chance(0.08) ? Alt('c') : Plain(27));
        }
      }
    } else if (forced.empty() && !road_inside_given && MainScreenMayWait()) {
      const int roll = Uniform(0, 99);
      if (roll < 20 || road_inside_due) {
        probing = true;
        blocks_at_probe = blocks;
        forced.push_back(Alt('s'));
      } else if (roll < 60) {
        forced = RandomRoad();
      }
    }
    if (settings.on_settled) settings.on_settled(report.events);
    // What follows a fault would only bury it.
    if (!report.faults.empty()) platform::Halt(kSessionEnded);
  }

  Event NextEvent() {
    if (!forced.empty()) {
      Event e = forced.front();
      forced.erase(forced.begin());
      return e;
    }
    probing = false;  // an event of the stream came between the probe and its answer
    return RandomEvent();
  }
};

inline void SessionHost::Poll(bool working) {
  now_us_ += kPollCostUs;
  if (working) {
    ++s_.report.stop_checks;
    drawing_seen_ = true;
  }
  NoteQuiet(!working);
  Drive();
}

inline void SessionHost::NoteQuiet(bool idle_poll) {
  const auto writes = platform::TheMachine().screen.writes;
  const bool quiet = idle_poll && writes == last_writes_ && !KeyWaiting() && !ClickWaiting();
  last_writes_ = writes;
  if (!quiet) {
    quiet_polls_ = 0;
  } else if (quiet_polls_++ == 0) {
    quiet_since_us_ = now_us_;
  }
}

inline void SessionHost::Give(const Event& e, bool settled) {
  if (!settled) {
    s_.Log("wait " + std::to_string((now_us_ - last_event_us_) / 1000));
    if (drawing_seen_) ++s_.report.events_while_drawing;
  }
  s_.Log(e.ScriptLine());
  ++s_.report.events;
  switch (e.kind) {
    case Event::Kind::kKeys:
      for (const KeyCode& k : e.keys) platform::PushKeyCode(k);
      if (!e.keys.empty() && key_since_us_ == 0) key_since_us_ = now_us_;
      break;
    case Event::Kind::kClick:
      platform::HostMovePointer(e.x, e.y);
      platform::HostClick();
      click_since_us_ = now_us_;
      break;
    case Event::Kind::kMove:
      platform::HostMovePointer(e.x, e.y);
      break;
    case Event::Kind::kPress:
      platform::HostMovePointer(e.x, e.y);
      platform::HostSetButtons(true, false);
      break;
    case Event::Kind::kRelease:
      platform::HostSetButtons(false, false);
      break;
  }
  quiet_polls_ = 0;
  drawing_seen_ = false;
  last_event_us_ = now_us_;
  next_due_us_ = now_us_ + s_.RandomBudgetUs();
}

// Offered input waits untaken. With a mouse the screen may take only the other
// kind (a slider or a point picking takes clicks, a key wait takes keys), so
// that kind comes next; if neither is taken within the span, the program hangs.
inline void SessionHost::OtherKindOrHang() {
  const bool key = KeyWaiting(), click = ClickWaiting();
  const std::uint64_t key_age = key ? now_us_ - key_since_us_ : 0;
  const std::uint64_t click_age = click ? now_us_ - click_since_us_ : 0;
  s_.report.longest_untaken_us = std::max({s_.report.longest_untaken_us, key_age, click_age});
  bool hung = false;
  const bool other_kind_due = now_us_ - last_event_us_ >= kOtherKindAfterUs;
  if (s_.settings.mouse) {
    // A probe answered only after other input tells nothing.
    if (other_kind_due && key != click) s_.probing = false;
    if (key && !click && other_kind_due) {
      Give(s_.RandomClickAt(s_.RandomHotSpot()), false);
    } else if (click && !key && other_kind_due) {
      Give(s_.Chance(0.5) ? Plain(27) : Plain(13), false);
    }
    hung = key && click && std::min(key_age, click_age) >= s_.settings.input_span_us;
  } else {
    hung = key && key_age >= s_.settings.input_span_us;
  }
  if (!hung) return;
  s_.Fault(std::string("no input taken for ") + std::to_string(s_.settings.input_span_us / 1000) +
           " ms of program time" + (drawing_seen_ ? " (a drawing ran on)" : ""));
  if (!s_.settings.picture_dir.empty()) {
    const std::string path = s_.settings.picture_dir + "/random-session-hang-" +
                             std::to_string(s_.settings.seed) + ".png";
    platform::WritePng(path, platform::TheMachine().screen);
    s_.Fault("its screen: " + path);
  }
  platform::Halt(kHung);
}

inline void SessionHost::Drive() {
  if (in_drive_) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(in_drive_);
  if (!KeyWaiting()) key_since_us_ = 0;
  if (!ClickWaiting()) click_since_us_ = 0;
  if (KeyWaiting() || ClickWaiting()) {
    OtherKindOrHang();
    return;
  }
  // At the end of the road of end_inside nothing more is given: the run is
  // stopped when the screen waits, or once it has worked on for a while.
  const bool road_inside_ended = s_.road_inside_given && s_.forced.empty();
  if (Settled()) {
    s_.OnSettled(first_settling_);
    first_settling_ = false;
    if (s_.report.events >= s_.settings.events && s_.forced.empty() &&
        (s_.settings.end_inside.empty() || road_inside_ended)) {
      if (road_inside_ended) ++s_.report.ended_inside;
      platform::Halt(kSessionEnded);
    }
    Give(s_.NextEvent(), true);
  } else if (road_inside_ended) {
    if (now_us_ - last_event_us_ >= kWorkBeforeStopUs) {
      ++s_.report.ended_inside;
      platform::Halt(kSessionEnded);
    }
  } else if (now_us_ >= next_due_us_) {
    Give(s_.NextEvent(), false);
  }
}

// The saved images the program's globals hold: all that a stopped run may leave.
inline std::size_t HeldBlocks() {
  std::size_t n = 0;
  for (ImageBlock b : {PanelBackground, CrosshairBackground, FreeChargeSprite}) {
    n += b != nullptr ? 1 : 0;
  }
  return n;
}

inline void ReleaseWhatTheRunLeft() {
  // A list found to run in a circle is cut first, so that it can be released.
  std::vector<const Charge*> seen;
  for (Charge* c = ChargeList; c != nullptr; c = c->Next) {
    seen.push_back(c);
    if (c->Next != nullptr && std::find(seen.begin(), seen.end(), c->Next) != seen.end()) {
      c->Next = nullptr;
    }
  }
  ClearChargeList(ChargeList);
  platform::ReleaseAllBlocks();
  PanelBackground = nullptr;
  CrosshairBackground = nullptr;
  FreeChargeSprite = nullptr;
}

// Each run of the program starts like the first, whatever ran in this process before.
inline void StartAfresh() {
  testing_support::ResetToNewProcess();
}

}  // namespace detail

// Runs the session: the program again and again until the events are given or
// a fault ends it.
inline Report Run(const Settings& settings) {
  using namespace detail;
  Session session(settings);
  platform::Options options;
  options.card = platform::CardNamed(settings.display);
  options.mouse = settings.mouse;
  options.headless = true;
  if (options.card == nullptr) {
    session.report.faults.push_back("no display called '" + settings.display + "'");
    return session.report;
  }
  while (session.report.events < settings.events && session.report.faults.empty()) {
    SessionHost host(session);
    ++session.report.starts;
    StartAfresh();
    // The hot spots follow the screen's size, known once the program has opened the display.
    session.hot_spots.clear();
    session.probing = false;
    session.road_inside_given = false;
    session.forced.clear();
    const int status = platform::RunOnMachine(options, host, settings.program);
    session.report.program_time_us += host.Now();
    if (status == 0) {
      ++session.report.exits;
      if (platform::LiveBlockCount() != 0) {
        session.Fault(std::to_string(platform::LiveBlockCount()) +
                      " saved images alive after the exit");
      }
    } else if (status != kSessionEnded && status != kHung) {
      session.Fault("the program ended with status " + std::to_string(status));
    } else if (platform::LiveBlockCount() != HeldBlocks()) {
      session.Fault(std::to_string(platform::LiveBlockCount()) +
                    " saved images alive after the run was stopped, " +
                    std::to_string(HeldBlocks()) + " of them held by the program");
    }
    ReleaseWhatTheRunLeft();
  }
  return session.report;
}

}  // namespace random_session
