// SPDX-License-Identifier: MIT
// The web page host, on Emscripten: shows the framebuffer in the page's canvas,
// turns the browser's keys and pointer into the console's keys and the mouse
// driver's state, and plays the speaker through Web Audio. The page's own
// script (web/page.js, the object FieldLabPage) does the browser's side: it
// puts the picture into the canvas, sleeps and wakes, and plays the sounds.
//
// One thread, polling: the program's loops poll for input as they would on the
// old machine, and Asyncify lets a poll give the browser its turn in the middle
// of them. A poll yields at least once a frame while the program works, so the
// page shows the drawing and takes keys; a program that polls with nothing
// changing, or waits for a key, sleeps until an input event wakes it (or for
// 20 to 100 ms), so a waiting page takes almost no CPU.
//
// Picture: the largest 4:3 picture that fits the part of the page (or of its
// full screen) that the on-screen keys leave, in device pixels (host_layout.h);
// the page's script keeps it crisp with the canvas one device pixel a canvas
// pixel, and lays it out anew when the page's size or its device pixel ratio
// changes.
//
// Touches and the on-screen keys reach the program as the mouse's and the
// keyboard's events (web/touch.js makes them).
//
// Limits: the pointer cannot be moved by the program (browsers do not allow
// it): the next move of the mouse brings the drawn pointer back under the
// desktop's. The browser keeps some keys to itself whatever the page does
// (Ctrl+W, Ctrl+T, Alt+F4 and the like); F11 and F12 are left to it (full
// screen, developer tools), and Alt+Enter toggles full screen. Sound starts on
// the first key or click in the page, as browsers require.
//
// Arrangements: the page fetches the file of ?open=URL (or takes the items of
// ?charges=...) before the program starts, and the host checks it against the
// display; F2 gives the page the arrangement on the screen to offer as a file
// and to show in its address.
//
// Lessons: the page fetches the script of ?script=URL before the program
// starts and the host plays it on the paced host's player; its captions go to
// the page's caption line, and the page's stop control, or a key or press of
// the user's, stops it. The page writes no files: a lesson's shot and save
// lines are passed over, with a note on the console.
//
// Recording: the page's "Gravar" control (or ?record=1) has the session
// written as a script by the window's recorder, each line handed to the page
// as it comes; the page offers the lesson as a file once the recording stops.
// While it records, F12 is the page's screenshot (the screen offered as a PNG
// file, without the pointer, as the window writes it) and a shot line naming
// that file, as F2 is a save line naming the arrangement's, so that the
// recording played headless writes the same files.
//
// Instruments: F3 and F4 (keys, or the page's buttons) show the field's arrows
// and the probes, drawn at the picture's size in device pixels by the hosts'
// shared drawing and laid over the picture by the page, which says the probes'
// values in a live region. A press with Shift held or of the right button, or
// a tap in the page's probe mode, places the nearer probe and never reaches
// the program.
//
// Dependencies: Emscripten (HTML5 events, Asyncify), the page's FieldLabPage,
// the platform layer (machine, console, mouse driver, the paced host, the
// hosts' shared keys, layout and speaker, the arrangements' text).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/arrangement.h"
#include "files/arrangement_link.h"
#include "host/host_keys.h"
#include "host/host_layout.h"
#include "host/host_speaker.h"
#include "host/instrument_drawing.h"
#include "host/instruments.h"
#include "host/paced_host.h"
#include "host/run.h"
#include "host/script_player.h"
#include "host/session_recorder.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace {

// The browser's side, in the page's script. The sleeps return to the program
// once their time has passed or an input event woke them.
// clang-format off
// The part of the page the picture may take (the on-screen keys take the
// rest), in CSS pixels: left, top, width, height.
EM_JS(void, PictureArea, (double* area), {
  var a = FieldLabPage.pictureArea();
  HEAPF64.set([a.left, a.top, a.width, a.height], area >> 3);
});
EM_JS(void, PlaceCanvas, (int x, int y, int width, int height, int across, int down,
                          double density), {
  FieldLabPage.place(x, y, width, height, across, down, density);
});
EM_JS(void, PresentImage, (const std::uint8_t* rgba, int w, int h), {
  FieldLabPage.present(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
EM_ASYNC_JS(void, SleepOrWake, (int milliseconds), { await FieldLabPage.sleep(milliseconds); });
EM_ASYNC_JS(void, YieldToPage, (), { await FieldLabPage.yieldNow(); });
EM_JS(void, WakeSleeper, (), { FieldLabPage.wake(); });
EM_JS(void, ToggleFullscreen, (), { FieldLabPage.toggleFullscreen(); });
EM_JS(void, OpenSound, (double level, double ramp_seconds), {
  FieldLabPage.openSound(level, ramp_seconds);
});
EM_JS(void, PlaySoundSweep, (int from_hz, int to_hz, double seconds), {
  FieldLabPage.sweep(from_hz, to_hz, seconds);
});
EM_JS(void, PlaySoundSteady, (int hertz), { FieldLabPage.steady(hertz); });
// The arrangement the address asks for: 0 none, 1 a file's bytes (?open=URL,
// fetched by the page before the program started), 2 the address's own items.
// CopyPageArrangement copies its name (0) or its bytes (1), only when size holds
// them all, and the size they need is returned.
EM_JS(int, PageArrangementKind, (), {
  var a = FieldLabPage.arrangement();
  return a ? (a.file ? 1 : 2) : 0;
});
EM_JS(int, CopyPageArrangement, (int part, std::uint8_t* out, int size), {
  var a = FieldLabPage.arrangement();
  var bytes = part === 0 ? new TextEncoder().encode(a.name) : a.bytes;
  if (bytes.length <= size) HEAPU8.set(bytes, out);
  return bytes.length;
});
// F2: the page offers the file for download and shows the address form in its
// address. The file's name is copied into name when size holds it, and its
// length returned.
EM_JS(int, OfferArrangement, (const char* text, int text_size, const char* address,
                              int address_size, char* name, int size), {
  var file = FieldLabPage.saveArrangement(HEAPU8.slice(text, text + text_size),
                                          new TextDecoder().decode(HEAPU8.subarray(address,
                                                                   address + address_size)));
  var bytes = new TextEncoder().encode(file);
  if (bytes.length <= size) HEAPU8.set(bytes, name);
  return bytes.length;
});
// The page's screenshot: the screen (red, green, blue, alpha) offered as a PNG
// file, its name copied as OfferArrangement's is.
EM_JS(int, OfferPicture, (const std::uint8_t* rgba, int w, int h, char* name, int size), {
  var file = FieldLabPage.savePicture(HEAPU8.slice(rgba, rgba + w * h * 4), w, h);
  var bytes = new TextEncoder().encode(file);
  if (bytes.length <= size) HEAPU8.set(bytes, name);
  return bytes.length;
});
// The arrangement a recording begins on, offered as a file (but not put in the
// address, as F2's is); its name copied as OfferArrangement's is.
EM_JS(int, OfferStartArrangement, (const char* text, int text_size, char* name, int size), {
  var file = FieldLabPage.saveStartArrangement(HEAPU8.slice(text, text + text_size));
  var bytes = new TextEncoder().encode(file);
  if (bytes.length <= size) HEAPU8.set(bytes, name);
  return bytes.length;
});
// The page's "Gravar" control pressed since the program last looked.
EM_JS(int, RecordingAsked, (), { return FieldLabPage.recordingAsked() ? 1 : 0; });
EM_JS(void, ReportRecording, (int on), { FieldLabPage.recording(on !== 0); });
EM_JS(void, RecordedLine, (const char* text, int size), {
  FieldLabPage.recordedLine(new TextDecoder().decode(HEAPU8.subarray(text, text + size)));
});
// The lesson of ?script=URL, fetched by the page; copied when size holds it, the size it needs returned.
EM_JS(int, CopyPageLesson, (std::uint8_t* out, int size), {
  var bytes = FieldLabPage.lesson() || new Uint8Array(0);
  if (bytes.length <= size) HEAPU8.set(bytes, out);
  return bytes.length;
});
// An arrangement a lesson's open line names, fetched by the page with the
// lesson; copied when size holds it, the size it needs returned (-1: none).
EM_JS(int, CopyLessonFile, (const char* name, int name_size, std::uint8_t* out, int size), {
  var bytes = FieldLabPage.lessonFile(new TextDecoder().decode(HEAPU8.subarray(name,
                                                                             name + name_size)));
  if (!bytes) return -1;
  if (bytes.length <= size) HEAPU8.set(bytes, out);
  return bytes.length;
});
EM_JS(void, ShowCaption, (const char* text, int size), {
  FieldLabPage.caption(new TextDecoder().decode(HEAPU8.subarray(text, text + size)));
});
EM_JS(void, SayReadouts, (const char* text, int size), {
  FieldLabPage.readouts(new TextDecoder().decode(HEAPU8.subarray(text, text + size)));
});
// A button or link of the page has the keyboard's focus (Tab took it there):
// its keys are the page's.
EM_JS(int, PageButtonFocused, (), {
  // The on-screen keys' own keydown events (not the user's) are the program's.
  if (window.event && !window.event.isTrusted) return 0;
  var e = document.activeElement;
  return e && (e.tagName === 'BUTTON' || e.tagName === 'A') ? 1 : 0;
});
// The instruments over the picture: an RGBA image of the picture's size (none
// where width is 0), the probes' values as text, and which instruments are on.
EM_JS(void, ShowInstruments, (const std::uint8_t* rgba, int w, int h, const char* text,
                              int text_size, int vectors, int probes), {
  FieldLabPage.instruments(w > 0 ? HEAPU8.subarray(rgba, rgba + w * h * 4) : null, w, h,
                           new TextDecoder().decode(HEAPU8.subarray(text, text + text_size)),
                           vectors !== 0, probes !== 0);
});
// Whether the page shows the probes' values beside the picture, and the
// picture leaves them out.
EM_JS(int, PageInstrumentsBeside, (), {
  return window.FieldLabTouch && FieldLabTouch.instrumentsBeside() ? 1 : 0;
});
// The page's probe mode ("Sondas" among the on-screen keys): its taps place the probes.
EM_JS(int, PageProbeMode, (), { return window.FieldLabTouch && FieldLabTouch.probeMode() ? 1 : 0; });
EM_JS(void, ReportLessonEnded, (int by_user), { FieldLabPage.lessonEnded(by_user !== 0); });
EM_JS(int, LessonStopAsked, (), { return FieldLabPage.lessonStopAsked() ? 1 : 0; });
// The page's steering control pressed last: 0 none, then as ScriptPlayer::Steering, from 1.
EM_JS(int, LessonSteerAsked, (), { return FieldLabPage.lessonSteerAsked(); });
EM_JS(void, ReportRunning, (), { FieldLabPage.running(); });
EM_JS(void, ReportEnded, (int status), { FieldLabPage.ended(status); });
// clang-format on

}  // namespace

namespace platform {
namespace {

using std::chrono::milliseconds;

constexpr PacedTimings kPageTimings{
    .pump_interval = kNever,  // events come in during sleeps and yields
    // While the program works, the page gets a turn at least this often: it
    // shows the drawing and takes the key that stops it.
    .yield_interval = milliseconds(16),
    // Input wakes a resting page at once, and a program that polls has no clock
    // of its own to wait for: the rests are time-outs, longer once the page has
    // been quiet for a while.
    .rest = milliseconds(20),
    .long_rest = milliseconds(100),
    .rests_before_long = 50,  // about a second of quiet
    .input_wait = milliseconds(100),
};

// --- Keys --------------------------------------------------------------------

// The keys that are not text, by the browser's names of their places.
PhysicalKey PhysicalKeyOf(std::string_view code) {
  static constexpr struct {
    std::string_view name;
    PhysicalKey key;
  } kNames[] = {
      {"ArrowUp", PhysicalKey::kUp},
      {"ArrowDown", PhysicalKey::kDown},
      {"ArrowLeft", PhysicalKey::kLeft},
      {"ArrowRight", PhysicalKey::kRight},
      {"Home", PhysicalKey::kHome},
      {"End", PhysicalKey::kEnd},
      {"PageUp", PhysicalKey::kPageUp},
      {"PageDown", PhysicalKey::kPageDown},
      {"Insert", PhysicalKey::kInsert},
      {"Delete", PhysicalKey::kDelete},
      {"Tab", PhysicalKey::kTab},
      {"Enter", PhysicalKey::kEnter},
      {"NumpadEnter", PhysicalKey::kKeypadEnter},
      {"Escape", PhysicalKey::kEscape},
      {"Backspace", PhysicalKey::kBackspace},
      {"NumpadDecimal", PhysicalKey::kKeypadPeriod},
  };
  for (const auto& n : kNames) {
    if (code == n.name) return n.key;
  }
  const auto number = [](std::string_view digits) {
    int n = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    return digits.empty() ? -1 : n;
  };
  if (code.size() >= 2 && code[0] == 'F') {
    const int n = number(code.substr(1));
    if (n >= 1 && n <= 12) {
      return static_cast<PhysicalKey>(static_cast<int>(PhysicalKey::kF1) + n - 1);
    }
  }
  if (code.starts_with("Numpad")) {
    const int n = number(code.substr(6));
    if (n >= 0 && n <= 9) {
      return static_cast<PhysicalKey>(static_cast<int>(PhysicalKey::kKeypad0) + n);
    }
  }
  return PhysicalKey::kOther;
}

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One character (one UTF-8 sequence), as the browser names a key that types it.
bool IsOneCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return key.size() == length;
}

HostKeyEvent HostKeyEventOf(const EmscriptenKeyboardEvent& e) {
  HostKeyEvent key;
  const std::string_view code = e.code;
  const std::string_view name = e.key;
  key.key = PhysicalKeyOf(code);
  if (name.size() == 1 && IsLetterOrDigit(Lower(name[0]))) key.layout_char = Lower(name[0]);
  if (code.size() == 4 && code.starts_with("Key")) key.us_char = Lower(code[3]);
  if (code.size() == 6 && code.starts_with("Digit")) key.us_char = code[5];
  key.shift = e.shiftKey != 0;
  key.ctrl = e.ctrlKey != 0;
  key.alt = e.altKey != 0;
  // The browser names a keypad key by what it does: a digit with Num Lock on.
  const int k = static_cast<int>(key.key);
  if (k >= static_cast<int>(PhysicalKey::kKeypad0) &&
      k <= static_cast<int>(PhysicalKey::kKeypadPeriod)) {
    key.num_lock = IsOneCharacter(name);
  }
  return key;
}

bool IsAltKey(std::string_view code) {
  return code == "AltLeft" || code == "AltRight";
}

// --- The speaker -------------------------------------------------------------

class WebSpeaker final : public SpeakerSweeps {
 public:
  void Open() {
    OpenSound(kSpeakerLevel, kSpeakerRampSeconds);
    open_ = true;
  }

 protected:
  void PlaySweep(unsigned from, unsigned to) override {
    if (open_) PlaySoundSweep(static_cast<int>(from), static_cast<int>(to), kSweepSeconds);
  }
  void PlaySteady(unsigned hertz) override {
    if (open_) PlaySoundSteady(static_cast<int>(hertz));
  }

 private:
  bool open_ = false;
};

// --- The host ----------------------------------------------------------------

constexpr const char* kCanvas = "#screen";  // the page's canvas, web/index.html

// The status of a run left for the lesson to be played again from its start.
constexpr int kPlayAgain = -1;

// Room for the name the page gives a file it offers (fieldlab-STAMP-N.png).
constexpr int kLongestName = 64;

// The canvas's bytes are red, green, blue, alpha.
void CanvasPalette(bool colour, std::uint32_t (&palette)[16]) {
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = PaletteRgb(i, colour);
    palette[i] = 0xFF000000U | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  }
}

class WebHost final : public PacedHost {
 public:
  WebHost(const Options& options, WebSpeaker& speaker)
      : PacedHost(options, speaker, kPageTimings), speaker_(speaker) {}
  ~WebHost() override { Close(); }

  // Asked from a steering key's event, outside the program's stack: the run
  // ends at the next chance (-1: nothing asked).
  void PlayAgainFrom(int step) {
    play_again_from_ = step;
    if (step >= 0) Woken();
  }
  int PlayAgainStep() const { return play_again_from_; }

  // The session written as a script from now on (the page's "Gravar", or
  // ?record=1 before the program starts), each line handed to the page as it
  // comes. Begun with the program under way, it starts where the user is, so
  // that played on a new program it goes as the session did: the charges and
  // settings of the user's opened from a file offered with it, and the
  // pointer moved to where it is (the readouts follow it).
  void StartRecording(bool under_way) {
    recorder_.Open(
        [](const std::string& line) { RecordedLine(line.data(), static_cast<int>(line.size())); },
        milliseconds(HostOptions().pace_ms), Clock::now());
    WatchKeys(&WebHost::KeyPushed, this);
    ReportRecording(1);
    if (!under_way) return;
    const auto arrangement = ArrangementOnScreen();
    // The address of a new program's arrangement has no items.
    if (arrangement && ArrangementAddress(*arrangement) != "charges=") {
      const std::string text = ArrangementText(*arrangement);
      char name[kLongestName] = {};
      const int length =
          OfferStartArrangement(text.data(), static_cast<int>(text.size()), name, kLongestName);
      if (length <= kLongestName) {
        recorder_.Opened(std::string(name, static_cast<std::size_t>(length)), Clock::now());
      }
    }
    if (TheMachine().mouse_installed) recorder_.MoveTo(TheMouse().x, TheMouse().y, Clock::now());
  }

  void Open() {
    auto* self = static_cast<void*>(this);
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, self, true, &WebHost::OnKeyDown);
    emscripten_set_keyup_callback(window, self, true, &WebHost::OnKeyUp);
    // A press counts on the picture only: a tap on the on-screen keys (over the
    // canvas), or a click on the black bars beside the picture (the canvas's
    // own, see HandleMouse), is no click on the screen, and would stay down
    // until the program next reads the buttons. Releases and moves count anywhere.
    emscripten_set_mousedown_callback(kCanvas, self, true, &WebHost::OnMouse);
    emscripten_set_mouseup_callback(window, self, true, &WebHost::OnMouse);
    emscripten_set_mousemove_callback(window, self, true, &WebHost::OnMouse);
    emscripten_set_blur_callback(window, self, true, &WebHost::OnBlur);
    emscripten_set_resize_callback(window, self, false, &WebHost::OnResize);
    if (!HostOptions().mute) speaker_.Open();
    ReportRunning();  // a forced scale's warning is then the console's, not the page's
    UpdateLayout();
    Start();
    open_ = true;
  }

  void Close() {
    if (!open_) return;
    StopRecording();  // the page offers what was recorded
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, true, nullptr);
    emscripten_set_keyup_callback(window, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(window, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(window, nullptr, true, nullptr);
    emscripten_set_blur_callback(window, nullptr, true, nullptr);
    emscripten_set_resize_callback(window, nullptr, false, nullptr);
    speaker_.NoSound();
    open_ = false;
  }

 private:
  // --- The paced host's primitives.

  // The browser hands events in only while the program sleeps or yields.
  void PumpEvents(Clock::time_point) override {}

  void SleepUntilWoken(milliseconds duration) override {
    SleepOrWake(static_cast<int>(duration.count()));
    TakeRecordControl();
    TakeStopControl();
    UpdateInstruments();
  }

  // A message's turn: far shorter than a timer's.
  void Yield(Clock::duration) override {
    YieldToPage();
    TakeRecordControl();
    TakeStopControl();
    UpdateInstruments();
  }

  void StopRecording() {
    if (!recorder_.IsOpen()) return;
    WatchKeys(nullptr, nullptr);
    recorder_.Close();
    ReportRecording(0);
  }

  // The page's "Gravar" control was pressed while the program slept or yielded.
  void TakeRecordControl() {
    if (RecordingAsked() == 0) return;
    if (recorder_.IsOpen()) {
      StopRecording();
    } else {
      StartRecording(true);
    }
  }

  // A key of the user's, not a lesson's, written into the recorded session.
  static void KeyPushed(void* self, bool extended, std::uint8_t code) {
    auto& host = *static_cast<WebHost*>(self);
    if (!host.Playing()) host.recorder_.Key({extended, code}, Clock::now());
  }

  // The page's stop or steering control was pressed, or a steering key, while
  // the program slept or yielded. Going back plays the lesson again from its
  // start: the run ends here, on the program's own stack.
  void TakeStopControl() {
    if (Playing() && LessonStopAsked() != 0) StopPlaying();
    if (const int steer = LessonSteerAsked(); steer > 0 && Playing()) {
      SteerPlaying(static_cast<ScriptPlayer::Steering>(steer - 1));
    }
    if (play_again_from_ >= 0) Halt(kPlayAgain);
  }

  void ShowPicture(const std::uint8_t* indices, int w, int h, bool colour) override {
    if (indices == nullptr) {
      PresentImage(nullptr, 0, 0);  // the display is closed: a black page
      return;
    }
    std::uint32_t palette[16];
    CanvasPalette(colour, palette);
    rgba_.resize(static_cast<std::size_t>(w) * h * 4);
    FillImage(indices, w, h, palette, rgba_.data(), static_cast<std::ptrdiff_t>(w) * 4);
    UpdateInstruments();
    PresentImage(rgba_.data(), w, h);
  }

  // --- The instruments over the picture.

  // What the instruments drawn for the page were drawn from: when none of it
  // changed, neither did they, and the field is not computed again.
  struct InstrumentsShown {
    bool vectors = false, probes = false, beside = false;
    std::optional<std::pair<int, int>> probe[2];
    std::vector<ArrangedCharge> charges;
    int width = 0, height = 0;
    bool operator==(const InstrumentsShown&) const = default;
  };

  // Draws the instruments again for the page, at the picture's size in device
  // pixels, where what they show has changed (F3, F4, a probe placed, a
  // script's line, the charges, the picture's size); the page lays them over
  // the picture and says the probes' values in its live region.
  void UpdateInstruments() {
    const InstrumentSettings& settings = Instruments();
    const Layout& layout = CurrentLayout();
    InstrumentsShown now{.vectors = settings.vectors,
                         .probes = settings.probes,
                         .beside = PageInstrumentsBeside() != 0,
                         .probe = {settings.probe[0], settings.probe[1]},
                         .charges = {},
                         .width = layout.width,
                         .height = layout.height};
    if (now.vectors || now.probes) {
      if (const auto arrangement = ArrangementOnScreen()) now.charges = arrangement->charges;
    }
    if (now == instruments_shown_) return;
    instruments_shown_ = std::move(now);
    InstrumentOverlay overlay = CurrentOverlay();
    std::string text;
    for (const std::string& line : overlay.panel) {
      if (!text.empty()) text += '\n';
      text += line;
    }
    // Shown as text beside the picture: not over it as well.
    if (instruments_shown_.beside) overlay.panel.clear();
    int w = 0, h = 0;
    ScreenSize(w, h);
    const int vectors = settings.vectors ? 1 : 0, probes = settings.probes ? 1 : 0;
    if (EmptyOverlay(overlay) || layout.width <= 0 || layout.height <= 0) {
      ShowInstruments(nullptr, 0, 0, text.data(), static_cast<int>(text.size()), vectors, probes);
      return;
    }
    const std::vector<std::uint32_t> argb = OverlayArgb(layout.width, layout.height, w, h, overlay);
    // The canvas's bytes are red, green, blue, alpha.
    std::vector<std::uint8_t> rgba(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
      rgba[4 * i] = static_cast<std::uint8_t>(argb[i] >> 16);
      rgba[4 * i + 1] = static_cast<std::uint8_t>(argb[i] >> 8);
      rgba[4 * i + 2] = static_cast<std::uint8_t>(argb[i]);
      rgba[4 * i + 3] = static_cast<std::uint8_t>(argb[i] >> 24);
    }
    ShowInstruments(rgba.data(), layout.width, layout.height, text.data(),
                    static_cast<int>(text.size()), vectors, probes);
  }

  // A press with Shift held, or of the right button (which the program never
  // reads), or any press in the page's probe mode, places the nearer probe
  // where the probes are shown; neither it nor its release reaches the
  // program. In the probe mode no press does.
  bool ProbePress(int type, const EmscriptenMouseEvent& event, int x, int y) {
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
      const bool taken = probe_press_held_;
      probe_press_held_ = false;
      return taken;
    }
    const bool mode = PageProbeMode() != 0;
    if (!mode && event.shiftKey == 0 && event.button != 2) return false;
    int w = 0, h = 0;
    ScreenSize(w, h);
    const auto [sx, sy] = ScreenPixelAt(CurrentPlacement(), w, h, x, y);
    if (!PlaceProbeByPress(sx, sy) && !mode) return false;
    probe_press_held_ = true;
    return true;
  }

  void UpdateLayout() override {
    const double density = std::max(0.25, emscripten_get_device_pixel_ratio());
    double area[4] = {};
    PictureArea(area);
    const int area_x = static_cast<int>(area[0] * density);
    const int area_y = static_cast<int>(area[1] * density);
    const int area_w = static_cast<int>(area[2] * density);
    const int area_h = static_cast<int>(area[3] * density);
    int w = 0, h = 0;
    ScreenSize(w, h);
    Layout layout = ChooseLayout(area_w, area_h, w, h, HostOptions().scale);
    layout.x += area_x;
    layout.y += area_y;
    SetLayout(layout, density, density);
    PlaceCanvas(layout.x, layout.y, layout.width, layout.height, layout.across, layout.down,
                density);
  }

  // Browsers do not let a page move the pointer; the moves queued still go, so
  // the drawn pointer stays where the program put it until the mouse moves.
  bool FollowProgramPointer(int, int) override { return true; }

  void ReadoutsSaid(std::string_view text) override {
    SayReadouts(text.data(), static_cast<int>(text.size()));
  }

  // --- Events: called by the browser while the program sleeps or yields.

  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
    return static_cast<WebHost*>(self)->HandleKeyDown(*event) ? EM_TRUE : EM_FALSE;
  }

  static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    // Alt alone, let go, would open some browsers' menu bar.
    return IsAltKey(event->code) ? EM_TRUE : EM_FALSE;
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    static_cast<WebHost*>(self)->HandleMouse(type, *event);
    return EM_FALSE;  // the page keeps its focus handling
  }

  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebHost*>(self)->HandleBlur();
    return EM_FALSE;
  }

  static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* self) {
    auto* host = static_cast<WebHost*>(self);
    host->UpdateLayout();
    host->ForcePresent();
    host->Woken();
    return EM_FALSE;
  }

  // True when the program takes the key, so that the browser does not act on it.
  bool HandleKeyDown(const EmscriptenKeyboardEvent& event) {
    if (event.metaKey != 0) return false;  // the system's and the browser's own shortcuts
    const std::string_view code = event.code;
    // The program has no use for Tab: it moves the focus between the picture
    // and the page's buttons, which take Enter and space while they have it.
    if (code == "Tab" || PageButtonFocused() != 0) return false;
    // Space, PgDn, PgUp and Home steer a lesson that plays, rather than stop it.
    if (Playing() && event.ctrlKey == 0 && event.altKey == 0 && event.shiftKey == 0) {
      const std::optional<ScriptPlayer::Steering> steering =
          code == "Space"      ? ScriptPlayer::Steering::kPauseOrGo
          : code == "PageDown" ? ScriptPlayer::Steering::kNext
          : code == "PageUp"   ? ScriptPlayer::Steering::kPrevious
          : code == "Home"     ? std::optional(ScriptPlayer::Steering::kStart)
                               : std::nullopt;
      if (steering) {
        if (event.repeat == 0) SteerPlaying(*steering);
        Woken();
        return true;
      }
    }
    if (IsAltKey(code)) return true;
    const HostKeyEvent key = HostKeyEventOf(event);
    const KeyDecision decision = TranslateKeyDown(key);
    bool taken = false;
    switch (decision.action) {
      case KeyAction::kPushed:
        UserKeyPushed();
        taken = true;
        break;
      case KeyAction::kFullscreen:
        if (event.repeat == 0) ToggleFullscreen();
        taken = true;
        break;
      case KeyAction::kScreenshot:
        // F12 is the browser's developer tools, but while the session is
        // recorded it is the page's screenshot, for the recording's shot line.
        if (!recorder_.IsOpen()) return false;
        if (event.repeat == 0) Screenshot();
        taken = true;
        break;
      case KeyAction::kSaveArrangement:
        if (event.repeat == 0) SaveArrangement();
        taken = true;
        break;
      case KeyAction::kToggleVectors:
      case KeyAction::kToggleProbes:
        // Drawn once the program has its turn again; F3 is not the browser's find.
        if (event.repeat == 0) {
          if (decision.action == KeyAction::kToggleVectors)
            ToggleVectors();
          else
            ToggleProbes();
        }
        taken = true;
        break;
      case KeyAction::kNone:
        // Text: the character the key types, unless Ctrl makes it a shortcut
        // (Ctrl with Alt is AltGr on some systems, and types).
        taken = decision.drop_text;
        if (!taken && !AltHeld(key) && (!key.ctrl || key.alt) && IsOneCharacter(event.key)) {
          taken = PushTypedText(event.key);
          if (taken) UserKeyPushed();
        }
        break;
    }
    if (taken) Woken();
    return taken;
  }

  void SaveArrangement() {
    const auto arrangement = ArrangementOnScreen();
    if (!arrangement) return;  // the program has not started yet
    const std::string text = ArrangementText(*arrangement);
    const std::string address = ArrangementAddress(*arrangement);
    char name[kLongestName] = {};
    const int length = OfferArrangement(text.data(), static_cast<int>(text.size()), address.data(),
                                        static_cast<int>(address.size()), name, kLongestName);
    if (!Playing() && length <= kLongestName) {
      recorder_.Save(std::string(name, static_cast<std::size_t>(length)), TheMouse().x,
                     TheMouse().y, Clock::now());
    }
  }

  // The screen as the program drew it, without the pointer: what a played
  // shot line writes.
  void Screenshot() {
    const Framebuffer& fb = TheMachine().screen;
    const std::size_t count = static_cast<std::size_t>(fb.width) * fb.height;
    if (fb.width <= 0 || fb.pixels.size() < count) return;
    std::uint32_t palette[16];
    CanvasPalette(fb.colour, palette);
    std::vector<std::uint8_t> rgba(count * 4);
    FillImage(fb.pixels.data(), fb.width, fb.height, palette, rgba.data(),
              static_cast<std::ptrdiff_t>(fb.width) * 4);
    char name[kLongestName] = {};
    const int length = OfferPicture(rgba.data(), fb.width, fb.height, name, kLongestName);
    if (!Playing() && length <= kLongestName) {
      recorder_.Shot(std::string(name, static_cast<std::size_t>(length)), TheMouse().x,
                     TheMouse().y, Clock::now());
    }
  }

  void HandleMouse(int type, const EmscriptenMouseEvent& event) {
    const int x = static_cast<int>(event.clientX);
    const int y = static_cast<int>(event.clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      PointerMotion(x, y);
    } else {
      if (event.button != 0 && event.button != 2) return;
      if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && !OnPicture(CurrentPlacement(), x, y)) return;
      if (ProbePress(type, event, x, y)) {
        Woken();
        return;
      }
      if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && event.button == 0) RecordClick(x, y);
      PointerButton(event.button == 0 ? MouseButton::kLeft : MouseButton::kRight,
                    type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
    }
    Woken();
  }

  void RecordClick(int x, int y) {
    if (!recorder_.IsOpen() || Playing() || !TheMachine().mouse_installed) return;
    int w = 0, h = 0;
    ScreenSize(w, h);
    const auto [px, py] = ScreenPixelAt(CurrentPlacement(), w, h, x, y);
    recorder_.Click(px, py, Clock::now());
  }

  void HandleBlur() {
    if (ReleaseButtons()) Woken();
  }

  void Woken() {
    NoteInput();
    WakeSleeper();
  }

  WebSpeaker& speaker_;
  bool open_ = false;
  std::vector<std::uint8_t> rgba_;
  int play_again_from_ = -1;  // a step to play the lesson again from, asked
  InstrumentsShown instruments_shown_;
  // The button went down to place a probe: its release is not the program's either.
  bool probe_press_held_ = false;
  SessionRecorder recorder_;
};

std::string PageArrangementPart(int part) {
  std::string bytes(static_cast<std::size_t>(CopyPageArrangement(part, nullptr, 0)), '\0');
  CopyPageArrangement(part, reinterpret_cast<std::uint8_t*>(bytes.data()),
                      static_cast<int>(bytes.size()));
  return bytes;
}

// The arrangement the address asks for, checked against the display before the
// program starts; false, having said why, for one that does not hold.
bool RequestPageArrangement(const Options& options) {
  const int kind = PageArrangementKind();
  if (kind == 0) return true;
  const ArrangementLimits limits = LimitsForScreen(options.card->width, options.card->height);
  Arrangement arrangement;
  std::string error;
  const std::string bytes = PageArrangementPart(1);
  const bool read =
      kind == 1 ? ParseArrangement(bytes, PageArrangementPart(0), limits, arrangement, error)
                : ParseArrangementAddress(bytes, limits, arrangement, error);
  if (!read) {
    std::cerr << "fieldlab: " << error << std::endl;
    return false;
  }
  RequestArrangement(std::move(arrangement));
  return true;
}

// The lesson the address asks for (options.script_file names it), checked
// before the program starts; false, having said why, for one with a bad line.
bool LoadPageLesson(const Options& options, Script& script) {
  std::string bytes(static_cast<std::size_t>(CopyPageLesson(nullptr, 0)), '\0');
  CopyPageLesson(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  std::istringstream in(bytes);
  std::string error;
  if (script.Load(in, error, options.mouse)) return true;
  std::cerr << "fieldlab: " << options.script_file << ": " << error << std::endl;
  return false;
}

// A lesson's open line: the arrangement of the site the page fetched with the
// lesson, asked of the program; one that is no good ends the run, as in the window.
void OpenLessonFile(const ScriptLine& line) {
  const auto size = [&](std::uint8_t* out, int room) {
    return CopyLessonFile(line.file.data(), static_cast<int>(line.file.size()), out, room);
  };
  const int needed = size(nullptr, 0);
  std::string bytes(static_cast<std::size_t>(std::max(needed, 0)), '\0');
  size(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  const DisplayCard& card = TheMachine().card;
  Arrangement arrangement;
  std::string error = "cannot read " + line.file;
  if (needed < 0 || !ParseArrangement(bytes, line.file, LimitsForScreen(card.width, card.height),
                                      arrangement, error)) {
    std::cerr << "fieldlab: " << error << std::endl;
    Halt(kBadArrangementFile);
  }
  RequestArrangement(std::move(arrangement));
}

ScriptPlayer::Hooks PageLessonHooks(WebHost& host) {
  return {
      .caption =
          [](const std::string& text) { ShowCaption(text.data(), static_cast<int>(text.size())); },
      .file_line =
          [](const ScriptLine& line) {
            if (line.kind == ScriptLine::Kind::kOpen) {
              OpenLessonFile(line);
            } else {
              std::cerr << "fieldlab: script:" << line.number
                        << ": the page writes no files; line passed over" << std::endl;
            }
          },
      .ended = [](bool by_user) { ReportLessonEnded(by_user ? 1 : 0); },
      .settled = {},
      .restart = [&host](int step) { host.PlayAgainFrom(step); },
  };
}

}  // namespace

// The web build's stand-in for the window: the page.
int RunWindow(const Options& options, ProgramMain program) {
  Script script;
  const bool playing = !options.script_file.empty();
  if (!RequestPageArrangement(options) || (playing && !LoadPageLesson(options, script))) {
    ReportEnded(2);
    return 2;
  }
  int status = 0;
  {
    WebSpeaker speaker;
    WebHost host(options, speaker);
    std::optional<ScriptPlayer> player;
    host.Open();
    if (!options.record_file.empty()) host.StartRecording(false);
    for (int step = 0;;) {
      if (playing) {
        player.emplace(script, milliseconds(options.pace_ms), PageLessonHooks(host), step);
        host.Play(&*player);
      }
      status = RunOnMachine(options, host, program);
      step = host.PlayAgainStep();
      host.Play(nullptr);
      if (status != kPlayAgain || !playing) break;
      // The program is deterministic: run again from a new process's state on
      // the same lines, it comes to the very same step.
      host.PlayAgainFrom(-1);
      ResetProgram();
      script.Rewind();
      if (!RequestPageArrangement(options)) break;
    }
  }
  ReportEnded(status);
  return status;
}

}  // namespace platform
