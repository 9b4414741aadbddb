// The desktop window host, on SDL2: shows the framebuffer in a window, turns
// the desktop's keys and pointer into the console's keys and the mouse
// driver's state, and plays the speaker through the sound device.
//
// Picture: each screen pixel is a whole number of window pixels wide and, where
// the monitor's 4:3 shape allows it within 10 %, a whole number high (nearest
// scaling, no moiré). Where no whole height is that close (EGA, CGA and
// Hercules at small sizes), rows are first repeated a whole number of times in
// the texture and then scaled down to the exact 4:3 height with linear
// filtering: a slight softness at row edges instead of uneven rows.
//
// Timing: presents at most 60 times a second, from Poll during drawings (less
// often where presenting is slow, so that it takes at most about a fifteenth of
// a drawing's time) and at once when the program waits for input; inside busy
// loops the clock is read every few polls and events are pumped at most once a
// millisecond; a program that polls with nothing changing rests on
// SDL_WaitEventTimeout, so a waiting program takes almost no CPU.
//
// Limits: one window; AltGr (Ctrl+Alt, or the mode key) is not taken for Alt;
// the pointer is warped only while the desktop pointer is over the window and
// where the platform allows it; without a sound device the program is silent.
// FIELDLAB_WINDOW_STATS in the environment prints counts on standard error at
// the end (presents, rests, pumps), for measuring.
//
// Dependencies: SDL2 (video, audio), the platform layer (machine, console,
// mouse driver, code page 437, PNG writer).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/png.h"
#include "platform/run.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr double kShapeTolerance = 1.10;  // a whole row height may miss 4:3 by this factor
constexpr auto kFrameInterval = std::chrono::microseconds(16'600);  // at most 60 presents a second
// Where presenting is slow (no graphics card), a drawing spends at most about a
// fifteenth of its time on it: while one is under way, the interval grows to
// this many times a present's cost.
constexpr int kIntervalPerPresentCost = 15;
constexpr auto kPumpInterval = milliseconds(1);  // SDL_PumpEvents costs tens of microseconds
constexpr auto kQuietBeforeRest = milliseconds(20);
constexpr auto kWorkingGrace = milliseconds(300);  // no rest this soon after a drawing's stop check
constexpr int kRestMs = 10;
constexpr int kInputWaitMs = 100;
// A button change stays for this many polls before the next, so the program
// sees a click whose press and release came in the same batch of events.
constexpr int kPollsPerButtonChange = 3;
constexpr int kMaxClockStride = 1024;
constexpr auto kFrameWait = std::chrono::seconds(2);  // for the window manager's frame

// The speaker.
constexpr auto kSteadyAfter = milliseconds(3);  // a tone held this long plays steadily
constexpr double kSweepSeconds = 0.020;
constexpr double kAmplitude = 0.12 * 32767;  // quiet
constexpr double kRampSeconds = 0.001;       // against clicks at start and end

// --- The picture's size ------------------------------------------------------

struct Layout {
  int sx = 1;     // window pixels per screen pixel, across
  int sy = 1;     // down; 0 when the height is fractional
  int width = 0;  // the picture in output pixels
  int height = 0;
  int prescale = 1;  // fractional: rows repeated in the texture before the linear scaling
};

// The largest whole horizontal factor that fits the area (or forced_sx), with the
// whole row height nearest the 4:3 shape when it is close enough.
Layout ChooseLayout(int w, int h, double aspect, int area_w, int area_h, int forced_sx) {
  if (w <= 0 || h <= 0) return {};
  const int top = forced_sx > 0 ? forced_sx : std::max(1, area_w / w);
  for (int sx = top; sx >= 1; --sx) {
    const double ideal = sx * aspect;  // exact 4:3 row height in window pixels
    std::optional<Layout> best;
    double best_miss = 0;
    for (const double candidate : {std::floor(ideal), std::ceil(ideal)}) {
      const int sy = static_cast<int>(candidate);
      if (sy < 1) continue;
      const double miss = std::fabs(std::log(sy / ideal));
      if (miss > std::log(kShapeTolerance)) continue;
      if (forced_sx == 0 && h * sy > area_h) continue;
      if (!best || miss < best_miss) {
        best = Layout{sx, sy, w * sx, h * sy, 1};
        best_miss = miss;
      }
    }
    if (best) return *best;
    const int exact_h = static_cast<int>(std::lround(h * ideal));
    if (forced_sx > 0 || exact_h <= area_h || sx == 1) {
      return Layout{sx, 0, w * sx, exact_h, std::max(1, static_cast<int>(std::ceil(ideal)))};
    }
  }
  return {};
}

// Display and sound libraries print complaints of their own on standard error
// when there is no display or sound card: the program says why, or goes on
// silently. Standard error goes to /dev/null while such a library starts.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

#if defined(__unix__) || defined(__APPLE__)
QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  saved_ = dup(2);
  const int null = open("/dev/null", O_WRONLY);
  if (saved_ >= 0 && null >= 0) dup2(null, 2);
  if (null >= 0) close(null);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, 2);
  close(saved_);
}
#else
QuietStandardError::QuietStandardError() = default;
QuietStandardError::~QuietStandardError() = default;
#endif

// --- The speaker -------------------------------------------------------------

// The program's chirps are runs of Sound calls made within microseconds and
// ended by NoSound: such a run plays as a short sweep from its first to its
// last frequency. A tone left on while time passes plays steadily.
class Speaker {
 public:
  void Open() {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Speaker::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
  }

  void Close() {
    if (device_ == 0) return;
    const QuietStandardError quiet;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool IsOpen() const { return device_ != 0; }
  int Rate() const { return rate_; }

  void Sound(unsigned hertz, Clock::time_point now) {
    last_call_ = now;
    last_ = hertz;
    if (state_ == State::kSteady) {
      SetSteady(hertz);
    } else if (state_ == State::kSilent) {
      first_ = hertz;
      state_ = State::kRun;
    }
  }

  void NoSound() {
    if (state_ == State::kRun) {
      Queue(first_, last_);
    } else if (state_ == State::kSteady) {
      SetSteady(0);
    }
    state_ = State::kSilent;
  }

  // Time passes: a run still on becomes a steady tone.
  void Tick(Clock::time_point now, bool time_passes) {
    if (state_ != State::kRun) return;
    if (time_passes || now - last_call_ >= kSteadyAfter) {
      state_ = State::kSteady;
      SetSteady(last_);
    }
  }

 private:
  enum class State { kSilent, kRun, kSteady };
  struct Sweep {
    double from = 0, to = 0;
    int samples = 0;
  };

  void Queue(unsigned from, unsigned to) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    if (queued_ < static_cast<int>(sweeps_.size())) {
      sweeps_[queued_++] = {static_cast<double>(from), static_cast<double>(to),
                            static_cast<int>(rate_ * kSweepSeconds)};
    }
    SDL_UnlockAudioDevice(device_);
  }

  void SetSteady(unsigned hertz) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    steady_hz_ = hertz;
    SDL_UnlockAudioDevice(device_);
  }

  static void Callback(void* self, Uint8* stream, int length) {
    static_cast<Speaker*>(self)->Fill(reinterpret_cast<Sint16*>(stream),
                                      length / static_cast<int>(sizeof(Sint16)));
  }

  // Runs on the audio thread with the device locked.
  void Fill(Sint16* out, int count) {
    const double ramp_step = 1.0 / (kRampSeconds * rate_);
    for (int i = 0; i < count; ++i) {
      double hertz = 0;
      if (queued_ > 0) {
        const Sweep& s = sweeps_[0];
        hertz = s.from + (s.to - s.from) * done_ / s.samples;
        if (++done_ >= s.samples) {
          std::move(sweeps_.begin() + 1, sweeps_.begin() + queued_, sweeps_.begin());
          --queued_;
          done_ = 0;
        }
      } else {
        hertz = steady_hz_;
      }
      // Sweeps end at full gain: the ramp down runs on the frequency last heard.
      if (hertz > 0) {
        gain_ = std::min(1.0, gain_ + ramp_step);
        hertz_ = hertz;
      } else {
        gain_ = std::max(0.0, gain_ - ramp_step);
      }
      if (gain_ <= 0) {
        phase_ = 0;
        out[i] = 0;
        continue;
      }
      phase_ += hertz_ / rate_;
      if (phase_ >= 1) phase_ -= std::floor(phase_);
      out[i] = static_cast<Sint16>((phase_ < 0.5 ? kAmplitude : -kAmplitude) * gain_);
    }
  }

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  // Program side.
  State state_ = State::kSilent;
  unsigned first_ = 0, last_ = 0;
  Clock::time_point last_call_{};
  // Audio side, under the device lock.
  std::array<Sweep, 8> sweeps_{};
  int queued_ = 0;
  int done_ = 0;
  double steady_hz_ = 0;
  double hertz_ = 0;
  double phase_ = 0;
  double gain_ = 0;
};

// --- The pointer as shown ----------------------------------------------------

struct PointerLook {
  bool visible = false;
  int x = 0, y = 0, hot_x = 0, hot_y = 0;
  std::array<std::uint16_t, 32> masks{};
  bool operator==(const PointerLook&) const = default;
};

PointerLook CurrentPointerLook() {
  PointerLook look;
  if (!PointerVisible()) return look;
  const MouseDriverState& m = TheMouse();
  look = {true, m.x, m.y, m.hot_x, m.hot_y, m.masks};
  return look;
}

// --- Keys --------------------------------------------------------------------

// The letter or digit a key gives on the keyboard's layout, or the one printed
// on a US keyboard when the layout gives none (non-Latin layouts).
char LayoutLetterOrDigit(SDL_Keycode sym, SDL_Scancode code) {
  if ((sym >= 'a' && sym <= 'z') || (sym >= '0' && sym <= '9')) return static_cast<char>(sym);
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (code - SDL_SCANCODE_A));
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return static_cast<char>('1' + (code - SDL_SCANCODE_1));
  }
  if (code == SDL_SCANCODE_0) return '0';
  return 0;
}

// The scan code of a key that reads as 0 and a scan code, or 0.
std::uint8_t ExtendedScanCode(SDL_Scancode code, Uint16 mod) {
  switch (code) {
    case SDL_SCANCODE_UP:
      return kScanUp;
    case SDL_SCANCODE_DOWN:
      return kScanDown;
    case SDL_SCANCODE_LEFT:
      return kScanLeft;
    case SDL_SCANCODE_RIGHT:
      return kScanRight;
    case SDL_SCANCODE_HOME:
      return kScanHome;
    case SDL_SCANCODE_END:
      return kScanEnd;
    case SDL_SCANCODE_PAGEUP:
      return kScanPgUp;
    case SDL_SCANCODE_PAGEDOWN:
      return kScanPgDn;
    case SDL_SCANCODE_INSERT:
      return kScanIns;
    case SDL_SCANCODE_DELETE:
      return kScanDel;
    case SDL_SCANCODE_TAB:
      return (mod & KMOD_SHIFT) != 0 ? 15 : 0;  // Shift+Tab
    default:
      break;
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
    return static_cast<std::uint8_t>(kScanF1 + (code - SDL_SCANCODE_F1));
  }
  // The keypad moves the cursor when Num Lock is off; with it on, its digits come as text.
  if ((mod & KMOD_NUM) == 0) {
    switch (code) {
      case SDL_SCANCODE_KP_8:
        return kScanUp;
      case SDL_SCANCODE_KP_2:
        return kScanDown;
      case SDL_SCANCODE_KP_4:
        return kScanLeft;
      case SDL_SCANCODE_KP_6:
        return kScanRight;
      case SDL_SCANCODE_KP_7:
        return kScanHome;
      case SDL_SCANCODE_KP_1:
        return kScanEnd;
      case SDL_SCANCODE_KP_9:
        return kScanPgUp;
      case SDL_SCANCODE_KP_3:
        return kScanPgDn;
      case SDL_SCANCODE_KP_0:
        return kScanIns;
      case SDL_SCANCODE_KP_PERIOD:
        return kScanDel;
      default:
        break;
    }
  }
  return 0;
}

// The ASCII code of a control key, or 0.
std::uint8_t ControlKeyCode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return 13;
    case SDL_SCANCODE_ESCAPE:
      return 27;
    case SDL_SCANCODE_BACKSPACE:
      return 8;
    case SDL_SCANCODE_TAB:
      return 9;
    default:
      return 0;
  }
}

bool AltHeld(Uint16 mod) {
  // AltGr arrives as the mode key, or as Ctrl+Alt on some systems: it types characters.
  return (mod & KMOD_ALT) != 0 && (mod & (KMOD_CTRL | KMOD_MODE)) == 0;
}

std::string ScreenshotName() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("fieldlab-") + stamp + ".png";
  std::error_code error;
  for (int n = 2; std::filesystem::exists(name, error); ++n) {
    name = std::string("fieldlab-") + stamp + "-" + std::to_string(n) + ".png";
  }
  return name;
}

// --- The host ----------------------------------------------------------------

class WindowHost final : public Host {
 public:
  explicit WindowHost(const Options& options) : options_(options) {}
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  ~WindowHost() override { Close(); }

  // Opens the window; on failure returns why, and the host then shows nothing.
  std::string Open() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // a teaching program waits a lot
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    {
      // Without a display, the libraries SDL tries print complaints of their own;
      // the program says why in its one line instead.
      const QuietStandardError quiet;
      if (SDL_Init(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    }
    video_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    if ((name == "dummy" || name == "offscreen") && !DriverChosenByUser(name)) {
      return "no display available (SDL video driver '" + name + "')";
    }

    const DisplayCard& card = *options_.card;
    SDL_Rect usable{0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    window_layout_ = ChooseLayout(card.width, card.height, card.pixel_aspect, usable.w, usable.h,
                                  options_.scale);
    window_ = SDL_CreateWindow("FieldLab", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               window_layout_.width, window_layout_.height,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return SDL_GetError();
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return SDL_GetError();
    const Layout smallest = ChooseLayout(card.width, card.height, card.pixel_aspect, 0, 0, 1);
    SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);

    SDL_ShowWindow(window_);
    usable_ = usable;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    if (options_.fullscreen) SetFullscreen(true);
    UpdateLayout();
    if (texture_ == nullptr) return SDL_GetError();
    if (!options_.mute) speaker_.Open();

    const auto now = Clock::now();
    start_ = last_pump_ = last_activity_ = now;
    last_present_ = now - kFrameInterval;
    last_working_ = now - kWorkingGrace;
    force_present_ = true;
    Present();
    return {};
  }

  void Close() {
    speaker_.Close();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (video_) SDL_Quit();
    video_ = false;
  }

  static double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }

  void PrintStats() const {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    SDL_RendererInfo info{};
    if (renderer_ != nullptr) SDL_GetRendererInfo(renderer_, &info);
    std::cerr << "fieldlab: window: " << seconds << " s, " << presents_ << " presents ("
              << presents_ / std::max(seconds, 1e-9) << "/s; " << working_presents_
              << " during drawings), " << rests_ << " rests, " << pumps_ << " pumps, " << polls_
              << " polls; presenting " << Ms(present_time_) << " ms (about " << Ms(present_cost_)
              << " ms each), pumping " << Ms(pump_time_) << " ms; renderer "
              << (info.name != nullptr ? info.name : "none") << ", sound "
              << (speaker_.IsOpen() ? std::to_string(speaker_.Rate()) + " Hz" : "off") << "\n";
  }

  void Poll(bool working) override {
    if (window_ == nullptr) return;
    ++polls_;
    working_seen_ = working_seen_ || working;
    CountPollForButtons();
    if (!pointer_events_.empty()) ApplyPointerEvents();
    // Reading the clock costs as much as a small drawing step: only every few polls.
    if (--polls_until_clock_ > 0) return;
    const auto now = Clock::now();
    AdaptClockStride(now);
    if (working_seen_) last_working_ = last_activity_ = now;
    working_seen_ = false;
    if (now - last_pump_ >= kPumpInterval) Pump(now);
    NoteChanges(now);
    speaker_.Tick(now, false);
    if (Dirty() && now - last_present_ >= FrameInterval(now)) {
      Present();
      if (working) ++working_presents_;
    }
    if (!working && Quiet(now)) Rest();
  }

  void WaitForInput() override {
    if (window_ == nullptr) {
      std::this_thread::sleep_for(milliseconds(kRestMs));
      return;
    }
    const auto now = Clock::now();
    ++polls_;
    CountPollForButtons();
    Pump(now);
    ApplyPointerEvents();
    NoteChanges(now);
    speaker_.Tick(now, true);
    if (!KeyboardEmpty()) return;
    if (Dirty()) Present();
    if (!pointer_events_.empty()) return;  // the queued clicks go on with the next calls
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kInputWaitMs) != 0) {
      Handle(event);
      Drain();
    }
    last_pump_ = Clock::now();
  }

  void Delay(unsigned ms) override {
    const auto deadline = Clock::now() + milliseconds(ms);
    if (window_ == nullptr) {
      std::this_thread::sleep_until(deadline);
      return;
    }
    speaker_.Tick(Clock::now(), true);
    for (;;) {
      auto now = Clock::now();
      last_activity_ = now;
      if (now - last_pump_ >= kPumpInterval) Pump(now);
      CountPollForButtons();
      ApplyPointerEvents();
      if (Dirty() && now - last_present_ >= FrameInterval(now)) Present();
      now = Clock::now();
      if (now >= deadline) break;
      auto wait = deadline - now;
      if (Dirty()) {
        wait = std::min<Clock::duration>(wait, last_present_ + FrameInterval(now) - now);
      }
      const auto wait_ms = std::chrono::duration_cast<milliseconds>(wait).count();
      if (wait_ms < 1) {
        std::this_thread::sleep_for(wait);
        continue;
      }
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms)) != 0) {
        Handle(event);
        Drain();
      }
      last_pump_ = Clock::now();
    }
    last_activity_ = Clock::now();
  }

  void Sound(unsigned hertz) override { speaker_.Sound(hertz, Clock::now()); }
  void NoSound() override { speaker_.NoSound(); }

  void PointerMovedByProgram(int x, int y) override {
    if (window_ == nullptr) return;
    last_activity_ = Clock::now();
    if (SDL_GetMouseFocus() != window_) return;
    // Motion already on its way would take the pointer back where it was.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    std::erase_if(pointer_events_, [](const PointerEvent& e) { return !e.buttons; });
    const auto [wx, wy] = WindowPointFor(x, y);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }

  void ScreenChanged() override {
    if (window_ == nullptr) return;
    UpdateLayout();
    force_present_ = true;
  }

 private:
  struct PointerEvent {
    bool buttons = false;  // false: a move alone
    bool left = false, right = false;
    int x = 0, y = 0;
  };

  static bool DriverChosenByUser(const std::string& name) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen == nullptr) return false;
    std::string text = chosen;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find(name) != std::string::npos;
  }

  // The window and its title bar must fit the usable area (thin side and bottom
  // edges may go past it). The window manager tells the frame's size some time
  // after the window shows, if at all.
  void FitWindowWithFrame(Clock::time_point now) {
    if (frame_fitted_) return;
    if (options_.scale > 0 || fullscreen_ || now - start_ > kFrameWait) {
      frame_fitted_ = true;
      return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
    if (top + left + bottom + right == 0) return;
    frame_fitted_ = true;
    const DisplayCard& card = *options_.card;
    const SDL_Rect& usable = usable_;
    if (window_layout_.width <= usable.w && window_layout_.height + top <= usable.h) return;
    window_layout_ =
        ChooseLayout(card.width, card.height, card.pixel_aspect, usable.w, usable.h - top, 0);
    SDL_SetWindowSize(window_, window_layout_.width, window_layout_.height);
    SDL_SetWindowPosition(window_, usable.x + (usable.w - window_layout_.width) / 2,
                          usable.y + top + (usable.h - top - window_layout_.height) / 2);
  }

  void SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
      fullscreen_ = on;
    }
    UpdateLayout();
    force_present_ = true;
  }

  // The screen's size: the framebuffer once the display is open, the card's before.
  void ScreenSize(int& w, int& h) const {
    const Framebuffer& fb = TheMachine().screen;
    w = fb.width > 0 ? fb.width : options_.card->width;
    h = fb.width > 0 ? fb.height : options_.card->height;
  }

  // Where the picture goes in the output, and the texture it needs.
  void UpdateLayout() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    output_per_window_x_ = ww > 0 ? static_cast<double>(ow) / ww : 1;
    output_per_window_y_ = wh > 0 ? static_cast<double>(oh) / wh : 1;
    int w = 0, h = 0;
    ScreenSize(w, h);
    const double aspect = options_.card->pixel_aspect;
    const DisplayCard& card = *options_.card;
    if (!fullscreen_ && ow == window_layout_.width && oh == window_layout_.height &&
        w == card.width && h == card.height) {
      layout_ = window_layout_;
    } else {
      layout_ = ChooseLayout(w, h, aspect, ow, oh, 0);
    }
    dst_ = {(ow - layout_.width) / 2, (oh - layout_.height) / 2, layout_.width, layout_.height};

    const bool fractional = layout_.sy == 0;
    int tw = 0, th = 0;
    TextureSize(w, h, tw, th);
    if (texture_ == nullptr || tw != texture_w_ || th != texture_h_) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   tw, th);
      texture_w_ = tw;
      texture_h_ = th;
    }
    if (texture_ != nullptr) {
      SDL_SetTextureScaleMode(texture_, fractional ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    force_present_ = true;
  }

  // Whole factors scale in the renderer; a fractional height needs the rows
  // (and, so that the linear filter keeps columns sharp, the columns) repeated first.
  void TextureSize(int w, int h, int& tw, int& th) const {
    const bool fractional = layout_.sy == 0;
    tw = fractional ? w * layout_.sx : w;
    th = fractional ? h * layout_.prescale : h;
  }

  // Window coordinates to a screen pixel, and the window point at a pixel's centre.
  std::pair<int, int> ScreenPixelAt(int wx, int wy) const {
    int w = 0, h = 0;
    ScreenSize(w, h);
    const double px = wx * output_per_window_x_ - dst_.x;
    const double py = wy * output_per_window_y_ - dst_.y;
    const int x = static_cast<int>(std::floor(px * w / std::max(1, dst_.w)));
    const int y = static_cast<int>(std::floor(py * h / std::max(1, dst_.h)));
    return {std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)};
  }

  std::pair<int, int> WindowPointFor(int x, int y) const {
    int w = 0, h = 0;
    ScreenSize(w, h);
    const double px = dst_.x + (x + 0.5) * dst_.w / std::max(1, w);
    const double py = dst_.y + (y + 0.5) * dst_.h / std::max(1, h);
    return {static_cast<int>(px / output_per_window_x_),
            static_cast<int>(py / output_per_window_y_)};
  }

  void Pump(Clock::time_point now) {
    SDL_PumpEvents();
    Drain();
    FitWindowWithFrame(now);
    last_pump_ = now;
    ++pumps_;
    pump_time_ += Clock::now() - now;
  }

  // Polls in a busy loop come every few hundred nanoseconds: the clock is read
  // every polls_until_clock_ polls, about every 50 to 200 microseconds, and at
  // every poll once they come slower.
  void AdaptClockStride(Clock::time_point now) {
    const auto since = now - last_clock_;
    last_clock_ = now;
    if (since < std::chrono::microseconds(50)) {
      clock_stride_ = std::min(clock_stride_ * 2, kMaxClockStride);
    } else if (since > std::chrono::microseconds(1000)) {
      clock_stride_ = 1;
    } else if (since > std::chrono::microseconds(200)) {
      clock_stride_ = std::max(clock_stride_ / 2, 1);
    }
    polls_until_clock_ = clock_stride_;
  }

  // Slow presents are spaced out only while a drawing is under way.
  Clock::duration FrameInterval(Clock::time_point now) const {
    if (now - last_working_ >= kWorkingGrace) return kFrameInterval;
    return std::max<Clock::duration>(kFrameInterval, kIntervalPerPresentCost * present_cost_);
  }

  // Takes the events already queued, without pumping again.
  void Drain() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      Handle(event);
    }
  }

  void Handle(const SDL_Event& event) {
    const bool after_alt_key = drop_text_;
    drop_text_ = false;
    switch (event.type) {
      case SDL_QUIT:
        Halt(0);
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_KEYDOWN:
        HandleKey(event.key);
        break;
      case SDL_TEXTINPUT:
        // Alt+letter comes as a key; on some systems its character follows as text.
        if (!after_alt_key && !AltHeld(static_cast<Uint16>(SDL_GetModState()))) {
          HandleText(event.text.text);
        }
        break;
      case SDL_MOUSEMOTION:
        QueuePointer({false, false, false, event.motion.x, event.motion.y});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.button == SDL_BUTTON_LEFT) left_ = down;
        if (event.button.button == SDL_BUTTON_RIGHT) right_ = down;
        QueuePointer({true, left_, right_, event.button.x, event.button.y});
        break;
      }
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        UpdateLayout();
        break;
      default:
        return;  // not input: the program is no less quiet
    }
    last_activity_ = Clock::now();
  }

  void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        Halt(0);
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateLayout();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        force_present_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // The release may never come to this window.
        if (left_ || right_) {
          left_ = right_ = false;
          QueuePointer({true, false, false, last_x_, last_y_});
        }
        break;
      default:
        break;
    }
  }

  void HandleKey(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const Uint16 mod = key.keysym.mod;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (enter && (mod & KMOD_ALT) != 0) {
      if (key.repeat == 0) SetFullscreen(!fullscreen_);
      drop_text_ = true;
      return;
    }
    if (code == SDL_SCANCODE_F12) {
      if (key.repeat == 0) Screenshot();
      return;
    }
    if (AltHeld(mod)) {
      if (const char c = LayoutLetterOrDigit(key.keysym.sym, code); c != 0) {
        if (const auto scan = AltScanCode(c)) PushExtendedKey(*scan);
        drop_text_ = true;
        return;
      }
    }
    if (const std::uint8_t scan = ExtendedScanCode(code, mod); scan != 0) {
      PushExtendedKey(scan);
    } else if (const std::uint8_t ascii = ControlKeyCode(code); ascii != 0) {
      PushKey(ascii);
    }
  }

  static void HandleText(const char* utf8) {
    const auto text = Cp437Exact(utf8);
    if (!text) return;  // no such character in the code page
    for (const char c : *text) {
      if (static_cast<unsigned char>(c) >= 32) PushKey(static_cast<std::uint8_t>(c));
    }
  }

  void Screenshot() const {
    const Framebuffer& fb = TheMachine().screen;
    if (fb.width <= 0) return;
    const std::string name = ScreenshotName();
    if (WritePng(name, fb)) {
      std::cerr << "fieldlab: screenshot " << name << "\n";
    } else {
      std::cerr << "fieldlab: cannot write the screenshot " << name << "\n";
    }
  }

  // Pointer events wait behind a button change until the program has polled a
  // few times, so that it sees every press and every release.
  void QueuePointer(const PointerEvent& event) {
    last_x_ = event.x;
    last_y_ = event.y;
    pointer_events_.push_back(event);
    ApplyPointerEvents();
  }

  void CountPollForButtons() {
    if (polls_since_button_ < kPollsPerButtonChange) ++polls_since_button_;
  }

  void ApplyPointerEvents() {
    while (!pointer_events_.empty()) {
      const PointerEvent e = pointer_events_.front();
      if (e.buttons && polls_since_button_ < kPollsPerButtonChange) return;
      pointer_events_.pop_front();
      const auto [x, y] = ScreenPixelAt(e.x, e.y);
      HostMovePointer(x, y);
      if (e.buttons) {
        HostSetButtons(e.left, e.right);
        polls_since_button_ = 0;
      }
    }
  }

  // A change the program made since the last poll (a drawing, the pointer shown,
  // hidden, reshaped or moved) keeps it from resting.
  void NoteChanges(Clock::time_point now) {
    const std::uint64_t writes = TheMachine().screen.writes;
    PointerLook look = CurrentPointerLook();
    if (writes != seen_writes_ || !(look == seen_pointer_)) {
      seen_writes_ = writes;
      seen_pointer_ = look;
      last_activity_ = now;
    }
  }

  bool Dirty() const {
    return force_present_ || TheMachine().screen.writes != presented_writes_ ||
           !(CurrentPointerLook() == presented_pointer_);
  }

  bool Quiet(Clock::time_point now) const {
    return pointer_events_.empty() && now - last_activity_ >= kQuietBeforeRest &&
           now - last_working_ >= kWorkingGrace;
  }

  void Rest() {
    if (Dirty()) Present();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kRestMs) != 0) {
      Handle(event);
      Drain();
    }
    last_pump_ = Clock::now();
    FitWindowWithFrame(last_pump_);
    ++rests_;
  }

  void Present() {
    const auto start = Clock::now();
    const Framebuffer& fb = TheMachine().screen;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const std::size_t count = static_cast<std::size_t>(fb.width) * fb.height;
    if (fb.width > 0 && fb.pixels.size() >= count && texture_ != nullptr) {
      int tw = 0, th = 0;
      TextureSize(fb.width, fb.height, tw, th);
      if (tw != texture_w_ || th != texture_h_) UpdateLayout();
      shown_.assign(fb.pixels.begin(), fb.pixels.begin() + static_cast<std::ptrdiff_t>(count));
      ComposePointer(shown_.data(), fb.width, fb.height, fb.colour);
      FillTexture(fb.width, fb.height, fb.colour);
      SDL_RenderCopy(renderer_, texture_, nullptr, &dst_);
    }
    SDL_RenderPresent(renderer_);
    presented_writes_ = fb.writes;
    presented_pointer_ = CurrentPointerLook();
    force_present_ = false;
    last_present_ = Clock::now();
    // Smoothed, so that one slow present does not stall the next ones.
    present_cost_ = (3 * present_cost_ + (last_present_ - start)) / 4;
    present_time_ += last_present_ - start;
    ++presents_;
  }

  void FillTexture(int w, int h, bool colour) {
    std::uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = 0xFF000000U | PaletteRgb(i, colour);
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &memory, &pitch) != 0) return;
    auto* out = static_cast<std::uint8_t*>(memory);
    const int across = layout_.sy == 0 ? layout_.sx : 1;
    const int down = layout_.sy == 0 ? layout_.prescale : 1;
    for (int y = 0; y < h; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * down * pitch);
      const std::uint8_t* in = shown_.data() + static_cast<std::ptrdiff_t>(y) * w;
      if (across == 1) {
        for (int x = 0; x < w; ++x) row[x] = palette[in[x] & 15];
      } else {
        for (int x = 0; x < w; ++x) std::fill_n(row + x * across, across, palette[in[x] & 15]);
      }
      for (int r = 1; r < down; ++r) {
        std::memcpy(out + (static_cast<std::ptrdiff_t>(y) * down + r) * pitch, row,
                    static_cast<std::size_t>(w) * across * sizeof(std::uint32_t));
      }
    }
    SDL_UnlockTexture(texture_);
  }

  const Options& options_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  Layout window_layout_;  // the window's own size, as opened
  SDL_Rect usable_{};
  bool frame_fitted_ = false;
  Layout layout_;  // as shown now
  SDL_Rect dst_{};
  double output_per_window_x_ = 1, output_per_window_y_ = 1;
  bool fullscreen_ = false;
  std::vector<std::uint8_t> shown_;

  Speaker speaker_;

  bool drop_text_ = false;
  bool left_ = false, right_ = false;
  int last_x_ = 0, last_y_ = 0;
  std::deque<PointerEvent> pointer_events_;
  int polls_since_button_ = kPollsPerButtonChange;

  bool working_seen_ = false;
  int clock_stride_ = 1, polls_until_clock_ = 1;
  Clock::time_point last_clock_{};
  Clock::time_point start_{}, last_pump_{}, last_present_{}, last_activity_{}, last_working_{};
  Clock::duration present_cost_{}, present_time_{}, pump_time_{};
  std::uint64_t seen_writes_ = 0, presented_writes_ = 0;
  PointerLook seen_pointer_, presented_pointer_;
  bool force_present_ = true;

  std::uint64_t presents_ = 0, working_presents_ = 0, rests_ = 0, pumps_ = 0, polls_ = 0;
};

}  // namespace

int RunWindow(const Options& options, ProgramMain program) {
  WindowHost host(options);
  const std::string failure = host.Open();
  if (!failure.empty()) host.Close();
  const int status = RunOnMachine(options, host, program, failure);
  if (std::getenv("FIELDLAB_WINDOW_STATS") != nullptr) host.PrintStats();
  host.Close();
  return status;
}

}  // namespace platform
