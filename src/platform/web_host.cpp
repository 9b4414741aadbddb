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
// Picture: the 4:3 shape with whole scale factors in device pixels
// (host_layout.h); the canvas is scaled by the browser with
// image-rendering: pixelated, or smoothly from a row-repeated image where no
// whole row height fits. A page smaller than the picture at its smallest shows
// it scaled down to fit, smoothly.
//
// Limits: the pointer cannot be moved by the program (browsers do not allow
// it): the next move of the mouse brings the drawn pointer back under the
// desktop's. The browser keeps some keys to itself whatever the page does
// (Ctrl+W, Ctrl+T, Alt+F4 and the like); F11 and F12 are left to it (full
// screen, developer tools), and Alt+Enter toggles full screen. Sound starts on
// the first key or click in the page, as browsers require.
//
// Dependencies: Emscripten (HTML5 events, Asyncify), the page's FieldLabPage,
// the platform layer (machine, console, mouse driver, the hosts' shared keys,
// layout, pacing and speaker).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/host_keys.h"
#include "platform/host_layout.h"
#include "platform/host_pacing.h"
#include "platform/host_speaker.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/run.h"

namespace {

// The browser's side, in the page's script. The sleeps return to the program
// once their time has passed or an input event woke them.
// clang-format off
EM_JS(int, PageWidth, (), { return window.innerWidth; });
EM_JS(int, PageHeight, (), { return window.innerHeight; });
EM_JS(void, PlaceCanvas, (double left, double top, double width, double height,
                          int upload_w, int upload_h, int smooth), {
  FieldLabPage.place(left, top, width, height, upload_w, upload_h, smooth !== 0);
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
EM_JS(void, ReportRunning, (), { FieldLabPage.running(); });
EM_JS(void, ReportEnded, (int status), { FieldLabPage.ended(status); });
// clang-format on

}  // namespace

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// While the program works, the page gets a turn at least this often: it shows
// the drawing and takes the key that stops it.
constexpr auto kYieldInterval = milliseconds(16);
// Input wakes a resting page at once, and a program that polls has no clock of
// its own to wait for: the rests are time-outs, longer once the page has been
// quiet for a while.
constexpr int kRestMs = 20;
constexpr int kLongRestMs = 100;
constexpr int kRestsBeforeLong = 50;  // about a second of quiet
constexpr int kInputWaitMs = 100;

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

class WebHost final : public Host {
 public:
  explicit WebHost(const Options& options)
      : options_(options), pointer_([this](int x, int y) { return ScreenPixelAt(x, y); }) {}
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;
  ~WebHost() override { Close(); }

  void Open() {
    auto* self = static_cast<void*>(this);
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, self, true, &WebHost::OnKeyDown);
    emscripten_set_keyup_callback(window, self, true, &WebHost::OnKeyUp);
    emscripten_set_mousedown_callback(window, self, true, &WebHost::OnMouse);
    emscripten_set_mouseup_callback(window, self, true, &WebHost::OnMouse);
    emscripten_set_mousemove_callback(window, self, true, &WebHost::OnMouse);
    emscripten_set_blur_callback(window, self, true, &WebHost::OnBlur);
    emscripten_set_resize_callback(window, self, false, &WebHost::OnResize);
    if (!options_.mute) speaker_.Open();
    UpdateLayout();
    const auto now = Clock::now();
    last_yield_ = now;
    pacing_.Start(now);
    open_ = true;
    ReportRunning();
  }

  void Close() {
    if (!open_) return;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, true, nullptr);
    emscripten_set_keyup_callback(window, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(window, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(window, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(window, nullptr, true, nullptr);
    emscripten_set_blur_callback(window, nullptr, true, nullptr);
    emscripten_set_resize_callback(window, nullptr, false, nullptr);
    speaker_.NoSound();
    open_ = false;
  }

  void Poll(bool working) override {
    const bool read_clock = pacing_.CountPoll(working);
    pointer_.CountPoll();
    if (!pointer_.Empty()) pointer_.Apply();
    // Reading the clock costs as much as a small drawing step: only every few polls.
    if (!read_clock) return;
    const auto now = Clock::now();
    pacing_.ClockRead(now);
    pacing_.NoteChanges(now);
    speaker_.Tick(now, false);
    if (pacing_.PresentDue(now)) Present();
    if (!working && pacing_.Quiet(now, !pointer_.Empty())) {
      Rest(quiet_rests_ < kRestsBeforeLong ? kRestMs : kLongRestMs);
      ++quiet_rests_;
    } else if (now - last_yield_ >= kYieldInterval) {
      YieldToPage();
      last_yield_ = Clock::now();
    }
  }

  void WaitForInput() override {
    const auto now = Clock::now();
    pointer_.CountPoll();
    pointer_.Apply();
    pacing_.NoteChanges(now);
    speaker_.Tick(now, true);
    if (!KeyboardEmpty()) return;
    if (pacing_.Dirty()) Present();
    if (!pointer_.Empty()) return;  // the queued clicks go on with the next calls
    Rest(kInputWaitMs);
  }

  void Delay(unsigned ms) override {
    const auto deadline = Clock::now() + milliseconds(ms);
    speaker_.Tick(Clock::now(), true);
    for (;;) {
      auto now = Clock::now();
      pacing_.NoteActivity(now);
      pointer_.CountPoll();
      pointer_.Apply();
      if (pacing_.PresentDue(now)) Present();
      now = Clock::now();
      if (now >= deadline) break;
      const auto wait = pacing_.SleepWithin(deadline, now);
      // Browsers' timers count whole milliseconds: round up, and the deadline holds.
      const auto wait_ms = std::chrono::ceil<milliseconds>(wait).count();
      SleepOrWake(static_cast<int>(std::max<decltype(wait_ms)>(wait_ms, 1)));
      last_yield_ = Clock::now();
    }
    pacing_.NoteActivity(Clock::now());
  }

  void Sound(unsigned hertz) override { speaker_.Sound(hertz, Clock::now()); }
  void NoSound() override { speaker_.NoSound(); }

  void PointerMovedByProgram(int, int) override {
    pacing_.NoteActivity(Clock::now());
    // Moves already queued would take the pointer back where it was.
    pointer_.DropMoves();
  }

  void ScreenChanged() override {
    UpdateLayout();
    pacing_.ForcePresent();
  }

 private:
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
    host->pacing_.ForcePresent();
    host->Woken();
    return EM_FALSE;
  }

  // True when the program takes the key, so that the browser does not act on it.
  bool HandleKeyDown(const EmscriptenKeyboardEvent& event) {
    if (event.metaKey != 0) return false;  // the system's and the browser's own shortcuts
    const std::string_view code = event.code;
    if (IsAltKey(code)) return true;
    const HostKeyEvent key = HostKeyEventOf(event);
    const KeyDecision decision = TranslateKeyDown(key);
    bool taken = false;
    switch (decision.action) {
      case KeyAction::kPushed:
        taken = true;
        break;
      case KeyAction::kFullscreen:
        if (event.repeat == 0) ToggleFullscreen();
        taken = true;
        break;
      case KeyAction::kScreenshot:
        return false;  // F12: the browser's developer tools
      case KeyAction::kNone:
        // Text: the character the key types, unless Ctrl makes it a shortcut
        // (Ctrl with Alt is AltGr on some systems, and types).
        taken = decision.drop_text;
        if (!taken && !AltHeld(key) && (!key.ctrl || key.alt) && IsOneCharacter(event.key)) {
          taken = PushTypedText(event.key);
        }
        break;
    }
    if (taken) Woken();
    return taken;
  }

  void HandleMouse(int type, const EmscriptenMouseEvent& event) {
    const int x = static_cast<int>(event.clientX);
    const int y = static_cast<int>(event.clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      pointer_.Push({false, false, false, x, y});
    } else {
      const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
      if (event.button == 0) left_ = down;
      if (event.button == 2) right_ = down;
      if (event.button != 0 && event.button != 2) return;
      pointer_.Push({true, left_, right_, x, y});
    }
    Woken();
  }

  void HandleBlur() {
    // The release may never come to this page.
    if (left_ || right_) {
      left_ = right_ = false;
      pointer_.Push({true, false, false, pointer_.LastX(), pointer_.LastY()});
      Woken();
    }
  }

  void Woken() {
    quiet_rests_ = 0;
    pacing_.NoteActivity(Clock::now());
    WakeSleeper();
  }

  // --- Picture

  // The screen's size: the framebuffer once the display is open, the card's before.
  void ScreenSize(int& w, int& h) const {
    const Framebuffer& fb = TheMachine().screen;
    w = fb.width > 0 ? fb.width : options_.card->width;
    h = fb.width > 0 ? fb.height : options_.card->height;
  }

  void UpdateLayout() {
    const double density = std::max(0.25, emscripten_get_device_pixel_ratio());
    const int area_w = static_cast<int>(PageWidth() * density);
    const int area_h = static_cast<int>(PageHeight() * density);
    int w = 0, h = 0;
    ScreenSize(w, h);
    layout_ = ChooseLayout(w, h, options_.card->pixel_aspect, area_w, area_h, options_.scale);
    bool smooth = NeedsSmoothScaling(layout_);
    int shown_w = layout_.width, shown_h = layout_.height;
    if (options_.scale == 0 && (shown_w > area_w || shown_h > area_h) && area_w > 0 && area_h > 0) {
      // Smaller than the picture at its smallest: scaled down to fit.
      const double fit =
          std::min(static_cast<double>(area_w) / shown_w, static_cast<double>(area_h) / shown_h);
      shown_w = std::max(1, static_cast<int>(shown_w * fit));
      shown_h = std::max(1, static_cast<int>(shown_h * fit));
      smooth = true;
    }
    placement_ = {std::max(0, (area_w - shown_w) / 2),
                  std::max(0, (area_h - shown_h) / 2),
                  shown_w,
                  shown_h,
                  density,
                  density};
    UploadSize(layout_, w, h, upload_w_, upload_h_);
    PlaceCanvas(placement_.x / density, placement_.y / density, shown_w / density,
                shown_h / density, upload_w_, upload_h_, smooth ? 1 : 0);
  }

  // Page coordinates (CSS pixels) to the screen pixel under them.
  std::pair<int, int> ScreenPixelAt(int px, int py) const {
    int w = 0, h = 0;
    ScreenSize(w, h);
    return platform::ScreenPixelAt(placement_, w, h, px, py);
  }

  void Present() {
    const auto start = Clock::now();
    const Framebuffer& fb = TheMachine().screen;
    const std::size_t count = static_cast<std::size_t>(fb.width) * fb.height;
    if (fb.width > 0 && fb.pixels.size() >= count) {
      int uw = 0, uh = 0;
      UploadSize(layout_, fb.width, fb.height, uw, uh);
      if (uw != upload_w_ || uh != upload_h_) UpdateLayout();
      shown_.assign(fb.pixels.begin(), fb.pixels.begin() + static_cast<std::ptrdiff_t>(count));
      ComposePointer(shown_.data(), fb.width, fb.height, fb.colour);
      std::uint32_t palette[16];
      for (int i = 0; i < 16; ++i) {
        // The canvas's bytes are red, green, blue, alpha.
        const std::uint32_t rgb = PaletteRgb(i, fb.colour);
        palette[i] = 0xFF000000U | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
      }
      rgba_.resize(static_cast<std::size_t>(upload_w_) * upload_h_ * 4);
      FillUpload(layout_, shown_.data(), fb.width, fb.height, palette, rgba_.data(),
                 static_cast<std::ptrdiff_t>(upload_w_) * 4);
      PresentImage(rgba_.data(), upload_w_, upload_h_);
    } else {
      PresentImage(nullptr, 0, 0);  // the display is closed: a black page
    }
    pacing_.Presented(start, Clock::now());
  }

  // Shows what changed and sleeps until the time has passed or input comes.
  void Rest(int ms) {
    if (pacing_.Dirty()) {
      Present();
      quiet_rests_ = 0;
    }
    SleepOrWake(ms);
    last_yield_ = Clock::now();
  }

  const Options& options_;
  bool open_ = false;
  Layout layout_;
  Placement placement_;
  int upload_w_ = 0, upload_h_ = 0;
  std::vector<std::uint8_t> shown_;
  std::vector<std::uint8_t> rgba_;
  WebSpeaker speaker_;
  bool left_ = false, right_ = false;
  PointerQueue pointer_;
  PresentPacing pacing_;
  Clock::time_point last_yield_{};
  int quiet_rests_ = 0;
};

}  // namespace

// The web build's stand-in for the window: the page.
int RunWindow(const Options& options, ProgramMain program) {
  int status = 0;
  {
    WebHost host(options);
    host.Open();
    status = RunOnMachine(options, host, program);
  }
  ReportEnded(status);
  return status;
}

}  // namespace platform
