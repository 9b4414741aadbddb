// SPDX-License-Identifier: MIT
// The desktop window host, on SDL2: shows the framebuffer in a window, turns
// the desktop's keys and pointer into the console's keys and the mouse
// driver's state, and plays the speaker through the sound device.
//
// Picture: the largest 4:3 picture that fits the window or the full screen
// (host_layout.h), kept crisp in the renderer: the screen's texture is drawn by
// whole factors (nearest) into a texture of the renderer's, which is drawn to
// the picture's size with linear filtering; at whole factors the screen's
// texture goes straight to the window. Where the renderer draws on the
// processor, the window's surface is used instead of it (window_surface.h),
// and a present sends only the rows that changed.
//
// Timing: the paced host's flow (paced_host.h); events are pumped at most once
// a millisecond; a program that polls with nothing changing rests on
// SDL_WaitEventTimeout, so a waiting program takes almost no CPU.
//
// Limits: one window; AltGr (Ctrl+Alt, or the mode key) is not taken for Alt;
// the desktop pointer follows the program's moves of the pointer only while the
// window has the keyboard focus, and where the platform allows it; without a
// sound device the program is silent.
// A script played in the window (--script without --headless) runs on the
// paced host's player; its say lines set the window's title, and show on the
// output itself (caption_text.h), drawn over the presented picture. So do the
// notes of F12, F2 and a lesson's file lines, for a while.
//
// FIELDLAB_WINDOW_STATS in the environment prints counts on standard error at
// the end (presents, rests, pumps), for measuring; FIELDLAB_WINDOW_PRESENT,
// "surface" or "renderer", chooses how the picture is presented.
//
// Dependencies: SDL2 (video, audio), the platform layer (machine, console,
// mouse driver, the paced host, the hosts' shared keys, layout and speaker, PNG
// writer, the arrangements' text), taken from the program that loads this
// module (window_module.h).
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "files/arrangement.h"
#include "files/arrangement_link.h"
#include "host/caption_text.h"
#include "host/host_keys.h"
#include "host/host_layout.h"
#include "host/host_speaker.h"
#include "host/instrument_link.h"
#include "host/instruments.h"
#include "host/paced_host.h"
#include "host/png.h"
#include "host/run.h"
#include "host/script_player.h"
#include "host/session_recorder.h"
#include "host/window_instruments.h"
#include "host/window_module.h"
#include "host/window_surface.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

#if defined(__unix__) || defined(__APPLE__)
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

using std::chrono::milliseconds;

constexpr PacedTimings kWindowTimings{
    .pump_interval = milliseconds(1),  // SDL_PumpEvents costs tens of microseconds
    .yield_interval = kNever,          // SDL queues the events until a pump
    .rest = milliseconds(10),
    .long_rest = milliseconds(10),
    .rests_before_long = 0,
    .input_wait = milliseconds(100),
};
constexpr auto kFrameWait = std::chrono::seconds(2);  // for the window manager's frame
constexpr auto kTitleNoteTime = std::chrono::seconds(2);
constexpr const char* kTitle = "FieldLab";
constexpr int kSidePanelColumns = 101;  // the screen's last columns, which captions leave clear

constexpr double kAmplitude = kSpeakerLevel * 32767;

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

// The chirps' sweeps and steady tones (host_speaker.h) as square waves from the
// sound device's callback.
class Speaker final : public SpeakerSweeps {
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

 private:
  struct Sweep {
    double from = 0, to = 0;
    int samples = 0;
  };

  void PlaySweep(unsigned from, unsigned to) override {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    if (queued_ < static_cast<int>(sweeps_.size())) {
      sweeps_[queued_++] = {static_cast<double>(from), static_cast<double>(to),
                            static_cast<int>(rate_ * kSweepSeconds)};
    }
    SDL_UnlockAudioDevice(device_);
  }

  void PlaySteady(unsigned hertz) override {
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
    const double ramp_step = 1.0 / (kSpeakerRampSeconds * rate_);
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
  // Audio side, under the device lock.
  std::array<Sweep, 8> sweeps_{};
  int queued_ = 0;
  int done_ = 0;
  double steady_hz_ = 0;
  double hertz_ = 0;
  double phase_ = 0;
  double gain_ = 0;
};

// --- Keys --------------------------------------------------------------------

// A key of the desktop's keyboard by its place, for the keys that are not text.
PhysicalKey PhysicalKeyOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP:
      return PhysicalKey::kUp;
    case SDL_SCANCODE_DOWN:
      return PhysicalKey::kDown;
    case SDL_SCANCODE_LEFT:
      return PhysicalKey::kLeft;
    case SDL_SCANCODE_RIGHT:
      return PhysicalKey::kRight;
    case SDL_SCANCODE_HOME:
      return PhysicalKey::kHome;
    case SDL_SCANCODE_END:
      return PhysicalKey::kEnd;
    case SDL_SCANCODE_PAGEUP:
      return PhysicalKey::kPageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return PhysicalKey::kPageDown;
    case SDL_SCANCODE_INSERT:
      return PhysicalKey::kInsert;
    case SDL_SCANCODE_DELETE:
      return PhysicalKey::kDelete;
    case SDL_SCANCODE_TAB:
      return PhysicalKey::kTab;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
      return PhysicalKey::kEnter;
    case SDL_SCANCODE_KP_ENTER:
      return PhysicalKey::kKeypadEnter;
    case SDL_SCANCODE_ESCAPE:
      return PhysicalKey::kEscape;
    case SDL_SCANCODE_BACKSPACE:
      return PhysicalKey::kBackspace;
    case SDL_SCANCODE_KP_0:
      return PhysicalKey::kKeypad0;
    case SDL_SCANCODE_KP_PERIOD:
      return PhysicalKey::kKeypadPeriod;
    default:
      break;
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return static_cast<PhysicalKey>(static_cast<int>(PhysicalKey::kF1) + (code - SDL_SCANCODE_F1));
  }
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    return static_cast<PhysicalKey>(static_cast<int>(PhysicalKey::kKeypad1) +
                                    (code - SDL_SCANCODE_KP_1));
  }
  return PhysicalKey::kOther;
}

void SetModifiers(HostKeyEvent& key, Uint16 mod) {
  key.shift = (mod & KMOD_SHIFT) != 0;
  key.ctrl = (mod & KMOD_CTRL) != 0;
  key.alt = (mod & KMOD_ALT) != 0;
  key.mode = (mod & KMOD_MODE) != 0;
  key.num_lock = (mod & KMOD_NUM) != 0;
}

bool AltHeldNow() {
  HostKeyEvent key;
  SetModifiers(key, static_cast<Uint16>(SDL_GetModState()));
  return AltHeld(key);
}

HostKeyEvent HostKeyEventOf(const SDL_Keysym& keysym) {
  HostKeyEvent key;
  key.key = PhysicalKeyOf(keysym.scancode);
  const SDL_Keycode sym = keysym.sym;
  const SDL_Scancode code = keysym.scancode;
  if ((sym >= 'a' && sym <= 'z') || (sym >= '0' && sym <= '9')) {
    key.layout_char = static_cast<char>(sym);
  }
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    key.us_char = static_cast<char>('a' + (code - SDL_SCANCODE_A));
  } else if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    key.us_char = static_cast<char>('1' + (code - SDL_SCANCODE_1));
  } else if (code == SDL_SCANCODE_0) {
    key.us_char = '0';
  }
  SetModifiers(key, keysym.mod);
  return key;
}

// fieldlab-YYYYMMDD-HHMMSS.EXTENSION in the current folder, numbered on when taken.
std::string StampedName(const std::string& extension) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("fieldlab-") + stamp + extension;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(name, error); ++n) {
    name = std::string("fieldlab-") + stamp + "-" + std::to_string(n) + extension;
  }
  return name;
}

// Why SDL found no display to show a window on, when it fell back to a video
// driver that shows nothing (its own words say no more than "x11 not available"):
// the display the environment names cannot be opened, or it names none.
std::string NoDisplayReason() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (x11 != nullptr && *x11 != '\0') {
    return std::string("cannot open the X display \"") + x11 + "\" (DISPLAY)";
  }
  if (wayland != nullptr && *wayland != '\0') {
    return std::string("cannot open the Wayland display \"") + wayland + "\" (WAYLAND_DISPLAY)";
  }
  return "no display to open: DISPLAY is not set";
}

// Sets the window's title, UTF-8. SDL hands it to X through the C library's
// character locale, which is "C" in a program that never sets it: a title with
// letters outside ASCII would then not reach the title bar (_NET_WM_NAME).
void SetWindowTitle(SDL_Window* window, const std::string& title) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  SDL_SetWindowTitle(window, title.c_str());
  if (utf8) std::setlocale(LC_CTYPE, saved.c_str());
}

// Whether the window's X display has a window manager, which is what grants a
// window full screen: without one (a kiosk, xvfb-run) SDL believes the window
// covers the screen while it keeps its size and place. Asked of the X library
// SDL has loaded, so that the module needs no library of its own for it; true
// where that cannot be told (another platform than X).
bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(__unix__)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  using RootOf = Window (*)(Display*);
  const auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  const auto get_property = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
  const auto x_free = reinterpret_cast<Free>(dlsym(x11, "XFree"));
  const auto root_of = reinterpret_cast<RootOf>(dlsym(x11, "XDefaultRootWindow"));
  bool runs = true;
  if (intern != nullptr && get_property != nullptr && x_free != nullptr && root_of != nullptr) {
    Display* display = info.info.x11.display;
    // A window manager that follows the desktop's conventions names itself here.
    const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    runs = check != 0 &&
           get_property(display, root_of(display), check, 0, 1, False, AnyPropertyType, &type,
                        &format, &items, &after, &data) == Success &&
           items > 0;
    if (data != nullptr) x_free(data);
  }
  dlclose(x11);
  return runs;
#else
  static_cast<void>(window);
  return true;
#endif
}

// --- The host ----------------------------------------------------------------

class WindowHost final : public PacedHost {
 public:
  WindowHost(const Options& options, Speaker& speaker)
      : PacedHost(options, speaker, kWindowTimings), speaker_(speaker) {}
  ~WindowHost() override { Close(); }

  // Opens the window; on failure returns why, and the host then shows nothing.
  std::string Open() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // a teaching program waits a lot
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's surface, where it is used, is the display's own, not a texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SIGTERM and SIGINT end the program with their status, as in every host
    // (SetFileSignals), rather than as the close button does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    {
      // Without a display, the libraries SDL tries print complaints of their own;
      // the program says why in its one line instead.
      const QuietStandardError quiet;
      if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return std::string(SDL_GetError()) + ": " + NoDisplayReason();
      }
    }
    video_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    if ((name == "dummy" || name == "offscreen") && !DriverChosenByUser(name)) {
      return NoDisplayReason();
    }

    const Options& options = HostOptions();
    const DisplayCard& card = *options.card;
    SDL_Rect usable{0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    window_layout_ = ChooseLayout(usable.w, usable.h, card.width, card.height, options.scale);
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               window_layout_.width, window_layout_.height,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return SDL_GetError();
    if (!OpenRenderer()) return SDL_GetError();
    if (PresentThroughSurface(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      if (SDL_GetWindowSurface(window_) != nullptr) {
        surface_.emplace(window_);
      } else if (!OpenRenderer()) {  // no surface on this platform (Wayland has none)
        return SDL_GetError();
      }
    }
    // Below scale 1 the picture loses columns and rows: only on a desktop too small for it.
    SDL_SetWindowMinimumSize(window_, std::min(card.width, window_layout_.width),
                             std::min(card.width * 3 / 4, window_layout_.height));

    SDL_ShowWindow(window_);
    usable_ = usable;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    if (options.fullscreen) SetFullscreen(true);
    UpdateLayout();
    if (!surface_ && screen_ == nullptr) return SDL_GetError();
    if (!options.mute) speaker_.Open();

    start_ = Clock::now();
    Start();
    Present();
    return {};
  }

  // --record: the session written as a script from now on; why not, when the
  // file cannot be written.
  std::optional<std::string> StartRecording(const std::string& file) {
    if (auto error = recorder_.Open(file, milliseconds(HostOptions().pace_ms), Clock::now())) {
      return error;
    }
    WatchKeys(&WindowHost::KeyPushed, this);
    return std::nullopt;
  }

  void Close() {
    if (recorder_.IsOpen()) WatchKeys(nullptr, nullptr);
    speaker_.Close();
    DestroyTextures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (video_) SDL_Quit();
    video_ = false;
  }

  // A lesson's shot, save, view or open line. One that cannot be written is
  // said and passed over: in front of a class the lesson goes on, where a
  // headless run ends for want of its picture.
  void LessonFileLine(const ScriptLine& line) {
    if (line.kind == ScriptLine::Kind::kOpen) {
      RunOpenLine(line);
    } else if (const auto error = line.kind == ScriptLine::Kind::kView
                                      ? RunInstrumentLine(line).failure
                                      : WriteFileLine(line)) {
      std::cerr << "fieldlab: script:" << line.number << ": " << *error << "; line passed over\n";
      ShowNote(*error);
    }
  }

  // A script's caption, shown in the title after the program's name and on the
  // output; empty: none.
  void SetCaption(const std::string& text) {
    title_ = text.empty() ? std::string(kTitle)
                          : std::string(kTitle) + " \xE2\x80\x94 " + text;  // an em dash
    if (!title_note_ && window_ != nullptr) SetWindowTitle(window_, title_);
    caption_ = text;
    ForcePresent();
  }

  static double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }

  void PrintStats() const {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    SDL_RendererInfo info{};
    if (renderer_ != nullptr) SDL_GetRendererInfo(renderer_, &info);
    if (surface_) info.name = "the window's surface";
    const PresentPacing& pacing = Pacing();
    const std::uint64_t presents = pacing.Presents();
    std::cerr << "fieldlab: window: " << seconds << " s, " << presents << " presents ("
              << presents / std::max(seconds, 1e-9) << "/s; " << WorkingPresents()
              << " during drawings), " << Rests() << " rests, " << pumps_ << " pumps, " << Polls()
              << " polls; presenting " << Ms(pacing.PresentTime()) << " ms (about "
              << Ms(pacing.PresentCost()) << " ms each), pumping " << Ms(pump_time_)
              << " ms; the instruments' image made " << instruments_.ImagesMade() << " times in "
              << Ms(instruments_.ImageTime()) << " ms; renderer "
              << (info.name != nullptr ? info.name : "none") << ", sound "
              << (speaker_.IsOpen() ? std::to_string(speaker_.Rate()) + " Hz" : "off") << "\n";
  }

 private:
  // --- The paced host's primitives.

  void PumpEvents(Clock::time_point now) override {
    SDL_PumpEvents();
    Drain();
    FitWindowWithFrame(now);
    EndTitleNote(now);
    ++pumps_;
    pump_time_ += Clock::now() - now;
  }

  void SleepUntilWoken(milliseconds duration) override {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(duration.count())) != 0) {
      Handle(event);
      Drain();
    }
    const auto now = Clock::now();
    FitWindowWithFrame(now);
    EndTitleNote(now);
  }

  // SDL keeps the events that come meanwhile for the next pump.
  void Yield(Clock::duration at_most) override { std::this_thread::sleep_for(at_most); }

  // Only the rows that changed since the last present are uploaded, repeated
  // and scaled linearly: a drawing changes a few rows at a time, and at 4K the
  // repeated image has some eight million pixels. The picture kept at its
  // size is copied whole at each present, as the back buffer needs.
  void ShowPicture(const std::uint8_t* indices, int w, int h, bool colour) override {
    if (surface_) {
      ShowPictureOnSurface(indices, w, h, colour);
      return;
    }
    SDL_Texture* shown = nullptr;
    if (indices != nullptr && screen_ != nullptr) {
      const auto [first, last] = ChangedRows(indices, w, h, colour);
      if (first < last) FillTexture(indices, w, h, colour, first, last);
      shown = screen_;
      if (repeated_ != nullptr) {
        const int down = repeated_h_ / h;
        if (first < last || !repeated_current_) {
          const int from = repeated_current_ ? first : 0, to = repeated_current_ ? last : h;
          repeated_current_ = false;
          if (SDL_SetRenderTarget(renderer_, repeated_) == 0) {
            const SDL_Rect rows{0, from, w, to - from};
            const SDL_Rect repeated_rows{0, from * down, repeated_w_, (to - from) * down};
            SDL_RenderCopy(renderer_, screen_, &rows, &repeated_rows);
            SDL_SetRenderTarget(renderer_, nullptr);
            repeated_current_ = true;
            ScaleRepeatedRows(from * down, to * down);
          }
        }
        if (repeated_current_) shown = scaled_current_ ? scaled_ : repeated_;
      }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (shown != nullptr) SDL_RenderCopy(renderer_, shown, nullptr, &dst_);  // 1:1 for scaled_
    bool caption_changed = false, panel_changed = false;
    const CaptionLayout* caption = CurrentCaption(caption_changed);
    const CaptionLayout* panel = CurrentPanel(shown != nullptr, w, h, caption, panel_changed);
    if (shown != nullptr) instruments_.Draw(renderer_, dst_, w, h);
    DrawText(caption_texture_, caption, caption_changed);
    DrawText(panel_texture_, panel, panel_changed);
    SDL_RenderPresent(renderer_);
  }

  // Only the rows that changed are scaled and sent, with what lies over them.
  void ShowPictureOnSurface(const std::uint8_t* indices, int w, int h, bool colour) {
    if (indices != nullptr && !surface_->LaidOutFor(w, h)) UpdateLayout();
    int first = 0, last = 0;
    if (indices != nullptr) std::tie(first, last) = ChangedRows(indices, w, h, colour);
    SurfacePresenter::Layers layers;
    const CaptionLayout* caption = CurrentCaption(layers.caption_changed);
    if (const CaptionLayout* panel =
            CurrentPanel(indices != nullptr, w, h, caption, layers.panel_changed)) {
      if (panel_cover_.empty()) panel_cover_ = RenderCaption(*panel);
      layers.panel = &panel->box;
      layers.panel_cover = panel_cover_.data();
    }
    if (indices != nullptr) {
      layers.instruments = instruments_.Image(dst_.w, dst_.h, w, h, layers.instruments_changed);
    }
    if (caption != nullptr) {
      if (caption_cover_.empty()) caption_cover_ = RenderCaption(*caption);
      layers.caption = &caption->box;
      layers.caption_cover = caption_cover_.data();
    }
    if (!surface_->Present(indices, colour, first, last, layers)) uploaded_.clear();
  }

  // The output's size in pixels.
  void OutputSize(int& w, int& h) const {
    if (surface_) {
      surface_->OutputSize(w, h);
    } else {
      SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
  }

  // Where the picture goes in the output, and the textures it needs.
  void UpdateLayout() override {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    OutputSize(ow, oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    int w = 0, h = 0;
    ScreenSize(w, h);
    Layout layout = ChooseLayout(ow, oh, w, h, HostOptions().scale);
    if (surface_) {
      SetLayout(layout, ww > 0 ? static_cast<double>(ow) / ww : 1,
                wh > 0 ? static_cast<double>(oh) / wh : 1);
      dst_ = {layout.x, layout.y, layout.width, layout.height};
      surface_->SetLayout(layout, w, h);
      uploaded_.clear();
      return;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      // Past the renderer's largest texture, the linear step scales up a little.
      if (info.max_texture_width > 0) {
        layout.across = std::clamp(info.max_texture_width / w, 1, layout.across);
      }
      if (info.max_texture_height > 0) {
        layout.down = std::clamp(info.max_texture_height / h, 1, layout.down);
      }
    }
    SetLayout(layout, ww > 0 ? static_cast<double>(ow) / ww : 1,
              wh > 0 ? static_cast<double>(oh) / wh : 1);
    dst_ = {layout.x, layout.y, layout.width, layout.height};

    if (screen_ == nullptr || w != screen_w_ || h != screen_h_) {
      if (screen_ != nullptr) SDL_DestroyTexture(screen_);
      screen_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      screen_w_ = w;
      screen_h_ = h;
      uploaded_.clear();
    }
    const bool smooth = NeedsSmoothScaling(layout, w, h);
    const int rw = smooth ? layout.across * w : 0, rh = smooth ? layout.down * h : 0;
    if (rw != repeated_w_ || rh != repeated_h_ || (smooth && repeated_ == nullptr)) {
      if (repeated_ != nullptr) SDL_DestroyTexture(repeated_);
      repeated_ = nullptr;
      if (smooth) {
        repeated_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      rw, rh);
      }
      if (repeated_ != nullptr) SDL_SetTextureScaleMode(repeated_, SDL_ScaleModeLinear);
      repeated_w_ = rw;
      repeated_h_ = rh;
      repeated_current_ = false;
    }
    // The repeated image scaled to the picture's size, kept between presents.
    const int sw = repeated_ != nullptr ? layout.width : 0,
              sh = repeated_ != nullptr ? layout.height : 0;
    if (sw != scaled_w_ || sh != scaled_h_ || (sw > 0 && scaled_ == nullptr)) {
      if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
      scaled_ = nullptr;
      if (sw > 0) {
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    sw, sh);
      }
      if (scaled_ != nullptr) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeNearest);
      scaled_w_ = sw;
      scaled_h_ = sh;
      scaled_current_ = false;
      repeated_current_ = false;  // drawn anew, and scaled_ from it
    }
    if (screen_ != nullptr) {
      // Without a texture to repeat into (no render targets), the screen's own
      // is scaled linearly: soft, but in its shape.
      SDL_SetTextureScaleMode(
          screen_, smooth && repeated_ == nullptr ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
  }

  void DestroyTextures() {
    if (caption_texture_ != nullptr) SDL_DestroyTexture(caption_texture_);
    caption_texture_ = nullptr;
    if (panel_texture_ != nullptr) SDL_DestroyTexture(panel_texture_);
    panel_texture_ = nullptr;
    if (screen_ != nullptr) SDL_DestroyTexture(screen_);
    if (repeated_ != nullptr) SDL_DestroyTexture(repeated_);
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    screen_ = repeated_ = scaled_ = nullptr;
    repeated_w_ = repeated_h_ = scaled_w_ = scaled_h_ = 0;
    repeated_current_ = scaled_current_ = false;
    uploaded_.clear();
    instruments_.Destroy();
  }

  // Scales the rows [from, to) of the repeated image, and those the linear
  // step takes them into, into scaled_; all of it when scaled_ is not current.
  // The rows go in blocks that begin on a whole row in both images, so that
  // each output row samples where the whole image scaled at once would.
  void ScaleRepeatedRows(int from, int to) {
    if (scaled_ == nullptr) return;
    const int g = std::gcd(repeated_h_, scaled_h_);
    const int block_in = repeated_h_ / g, block_out = scaled_h_ / g, blocks = g;
    // The linear step reads one row beyond a block on either side.
    int first = scaled_current_ ? std::max(0, (from - 1) / block_in) : 0;
    int last = scaled_current_ ? std::min(blocks, to / block_in + 1) : blocks;
    scaled_current_ = false;
    if (SDL_SetRenderTarget(renderer_, scaled_) != 0) return;
    const SDL_Rect in{0, first * block_in, repeated_w_, (last - first) * block_in};
    const SDL_Rect out{0, first * block_out, scaled_w_, (last - first) * block_out};
    SDL_RenderCopy(renderer_, repeated_, &in, &out);
    SDL_SetRenderTarget(renderer_, nullptr);
    scaled_current_ = true;
  }

  bool FollowProgramPointer(int x, int y) override {
    // While another window has the focus, the pointer is the desktop's.
    if (SDL_GetKeyboardFocus() != window_) return false;
    // Motion already on its way would take the pointer back where it was.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    int w = 0, h = 0;
    ScreenSize(w, h);
    const auto [wx, wy] = PointerPointFor(CurrentPlacement(), w, h, x, y);
    SDL_WarpMouseInWindow(window_, wx, wy);
    return true;
  }

  // --- The window's own.

  bool OpenRenderer() {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    return renderer_ != nullptr;
  }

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
    const Options& options = HostOptions();
    if (fullscreen_ || now - start_ > kFrameWait) {
      frame_fitted_ = true;
      return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
    if (top + left + bottom + right == 0) return;
    frame_fitted_ = true;
    const DisplayCard& card = *options.card;
    const SDL_Rect& usable = usable_;
    if (window_layout_.width <= usable.w && window_layout_.height + top <= usable.h) return;
    window_layout_ = ChooseLayout(usable.w, usable.h - top, card.width, card.height, options.scale);
    SDL_SetWindowSize(window_, window_layout_.width, window_layout_.height);
    SDL_SetWindowPosition(window_, usable.x + (usable.w - window_layout_.width) / 2,
                          usable.y + top + (usable.h - top - window_layout_.height) / 2);
  }

  void SetFullscreen(bool on) {
    if (on && !covering_ && !WindowManagerRuns(window_)) {
      CoverScreen();
    } else if (!on && covering_) {
      Uncover();
    } else if (!covering_ &&
               SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
      fullscreen_ = on;
    }
    UpdateLayout();
    ForcePresent();
  }

  // Full screen by hand, where no window manager grants it: the window, without
  // its frame, is put over the whole of its display, as X does at once.
  void CoverScreen() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
    covering_ = fullscreen_ = true;
  }

  void Uncover() {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    covering_ = fullscreen_ = false;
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
        if (!after_alt_key && !AltHeldNow() && PushTypedText(event.text.text)) UserKeyPushed();
        break;
      case SDL_MOUSEMOTION:
        PointerMotion(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // A press on the black bars beside the picture is no click; a release
        // counts anywhere, so that a held button always comes up.
        if (event.type == SDL_MOUSEBUTTONDOWN &&
            !OnPicture(CurrentPlacement(), event.button.x, event.button.y)) {
          break;
        }
        if (ProbePress(event.button)) break;
        if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT &&
            recorder_.IsOpen() && !Playing() && TheMachine().mouse_installed) {
          int w = 0, h = 0;
          ScreenSize(w, h);
          const auto [x, y] =
              ScreenPixelAt(CurrentPlacement(), w, h, event.button.x, event.button.y);
          recorder_.Click(x, y, Clock::now());
        }
        if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
          PointerButton(
              event.button.button == SDL_BUTTON_LEFT ? MouseButton::kLeft : MouseButton::kRight,
              event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
        }
        break;
      case SDL_RENDER_TARGETS_RESET:  // the images kept are lost: drawn anew at the next present
        repeated_current_ = scaled_current_ = false;
        ForcePresent();
        break;
      case SDL_RENDER_DEVICE_RESET:
        DestroyTextures();
        UpdateLayout();
        break;
      default:
        return;  // not input: the program is no less quiet
    }
    NoteInput();
  }

  void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        Halt(0);
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateLayout();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        if (surface_) surface_->RedrawAll();
        ForcePresent();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        ReleaseButtons();
        break;
      default:
        break;
    }
  }

  // A key of the user's, not a lesson's, written into the recorded session.
  static void KeyPushed(void* self, bool extended, std::uint8_t code) {
    auto& host = *static_cast<WindowHost*>(self);
    if (!host.Playing()) host.recorder_.Key({extended, code}, Clock::now());
  }

  // Space, PgDn, PgUp and Home steer a lesson that plays, rather than stop it.
  static std::optional<ScriptPlayer::Steering> SteeringOf(const SDL_Keysym& key) {
    if ((key.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return std::nullopt;
    switch (key.scancode) {
      case SDL_SCANCODE_SPACE:
        return ScriptPlayer::Steering::kPauseOrGo;
      case SDL_SCANCODE_PAGEDOWN:
        return ScriptPlayer::Steering::kNext;
      case SDL_SCANCODE_PAGEUP:
        return ScriptPlayer::Steering::kPrevious;
      case SDL_SCANCODE_HOME:
        return ScriptPlayer::Steering::kStart;
      default:
        return std::nullopt;
    }
  }

  void HandleKey(const SDL_KeyboardEvent& key) {
    if (const auto steering = Playing() ? SteeringOf(key.keysym) : std::nullopt) {
      drop_text_ = true;  // the space's text is not the program's either
      if (key.repeat == 0) SteerPlaying(*steering);
      return;
    }
    const KeyDecision decision = TranslateKeyDown(HostKeyEventOf(key.keysym));
    drop_text_ = decision.drop_text;
    if (decision.action == KeyAction::kPushed) UserKeyPushed();
    if (key.repeat != 0) return;
    if (decision.action == KeyAction::kFullscreen) SetFullscreen(!fullscreen_);
    if (decision.action == KeyAction::kScreenshot) Screenshot();
    if (decision.action == KeyAction::kSaveArrangement) SaveArrangement();
    if (decision.action == KeyAction::kToggleVectors) ToggleVectors();
    if (decision.action == KeyAction::kToggleProbes) ToggleProbes();
    if (decision.action == KeyAction::kToggleVectors || decision.action == KeyAction::kToggleProbes)
      ForcePresent();
  }

  // A press with Shift held, or of the right button, which the program never
  // reads, places a probe where the probes are shown, and neither it nor its
  // release reaches the program.
  bool ProbePress(const SDL_MouseButtonEvent& button) {
    if (button.type == SDL_MOUSEBUTTONUP) {
      const bool taken = probe_press_button_ == button.button;
      if (taken) probe_press_button_ = 0;
      return taken;
    }
    if ((SDL_GetModState() & KMOD_SHIFT) == 0 && button.button != SDL_BUTTON_RIGHT) return false;
    const Framebuffer& screen = TheMachine().screen;
    const auto [x, y] =
        ScreenPixelAt(CurrentPlacement(), screen.width, screen.height, button.x, button.y);
    if (!PlaceProbeByPress(x, y)) return false;
    probe_press_button_ = button.button;
    ForcePresent();
    return true;
  }

  // Said on standard error, and for a while in the title, where it is seen too
  // when FieldLab was started from a launcher: the file a key wrote, or why not.
  void ReportWritten(const char* what, const std::string& name,
                     const std::optional<std::string>& error) {
    const std::string note =
        error ? "cannot write " + name + ": " + *error : std::string(what) + " " + name;
    std::cerr << "fieldlab: " << note << "\n";
    ShowNote(note);
  }

  void ShowNote(const std::string& note) {
    SetWindowTitle(window_, std::string(kTitle) + ": " + note);
    title_note_until_ = Clock::now() + kTitleNoteTime;
    title_note_ = true;
    note_ = note;
    ForcePresent();
  }

  void EndTitleNote(Clock::time_point now) {
    if (!title_note_ || now < title_note_until_) return;
    SetWindowTitle(window_, title_);
    title_note_ = false;
    note_.clear();
    ForcePresent();
  }

  // --- The caption on the output, over the presented picture.

  // The caption, or the probes' panel (layout, nullptr for none), in its
  // box; its letters are made again when it changed.
  void DrawText(SDL_Texture*& texture, const CaptionLayout* layout, bool changed) {
    if (renderer_ == nullptr || layout == nullptr) return;
    if (texture == nullptr || changed) {
      if (texture != nullptr) SDL_DestroyTexture(texture);
      texture = CaptionTexture(*layout);
      if (texture == nullptr) return;
    }
    const CaptionRect& b = layout->box;
    const SDL_Rect box{b.x, b.y, b.width, b.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &box);
    SDL_RenderCopy(renderer_, texture, nullptr, &box);
  }

  // The display's height in output pixels, where these are finer than the window's.
  int DisplayPixelsHigh(int oh) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
      display.h = oh;
    }
    return wh > 0 ? static_cast<int>(std::lround(1.0 * display.h * oh / wh)) : oh;
  }

  // The probes' panel beside the picture where the margin right of it holds
  // it clear of the caption, laid out again when its lines or place changed
  // (changed is set then); nullptr when it is not shown there, and the
  // instruments draw it over the picture instead.
  // The screen is w x h pixels.
  const CaptionLayout* CurrentPanel(bool picture, int w, int h, const CaptionLayout* caption,
                                    bool& changed) {
    changed = false;
    std::vector<std::string> lines;
    if (picture) lines = instruments_.PanelLines(dst_.w, dst_.h, w, h);
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    PanelKey key{std::move(lines), ow, oh, dst_.x, dst_.y, dst_.w, dst_.h, 0, {}};
    if (!key.lines.empty()) {
      key.display_h = DisplayPixelsHigh(oh);
      if (caption != nullptr) key.caption = caption->box;
    }
    if (!(key == panel_key_)) {
      panel_layout_ = LayOutBesidePanel(key.lines, ow, oh, {dst_.x, dst_.y, dst_.w, dst_.h},
                                        key.display_h, caption != nullptr ? &key.caption : nullptr);
      panel_key_ = std::move(key);
      panel_cover_.clear();
      changed = true;
    }
    const bool beside = panel_layout_.place != CaptionPlace::kNone;
    instruments_.SetPanelBeside(beside);
    return beside ? &panel_layout_ : nullptr;
  }

  // The note while it lasts, else the caption, in its place for the output's
  // size and the picture's place, laid out again when it changed (changed is
  // set then); nullptr when none is shown.
  const CaptionLayout* CurrentCaption(bool& changed) {
    const std::string& text = note_.empty() ? caption_ : note_;
    changed = false;
    if (text.empty()) {
      changed = caption_shown_;
      caption_shown_ = false;
      return nullptr;
    }
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    int w = 0, h = 0;
    ScreenSize(w, h);
    if (w <= 0) return nullptr;
    const int display_h = DisplayPixelsHigh(oh);
    const CaptionKey key{text, ow, oh, dst_.x, dst_.y, dst_.w, dst_.h, display_h, w};
    if (!caption_shown_ || !(key == caption_key_)) {
      caption_key_ = key;
      caption_layout_ = LayOutCaption(text, ow, oh, {dst_.x, dst_.y, dst_.w, dst_.h},
                                      kSidePanelColumns / static_cast<double>(w), display_h);
      caption_cover_.clear();
      caption_shown_ = true;
      changed = true;
    }
    const CaptionRect& b = caption_layout_.box;
    if (caption_layout_.place == CaptionPlace::kNone || b.width <= 0 || b.height <= 0) {
      return nullptr;
    }
    return &caption_layout_;
  }

  // White letters whose edges fade into the black ground (21 : 1).
  SDL_Texture* CaptionTexture(const CaptionLayout& layout) {
    const int w = layout.box.width, h = layout.box.height;
    if (layout.place == CaptionPlace::kNone || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture == nullptr) return nullptr;
    const std::vector<std::uint8_t> coverage = RenderCaption(layout);
    std::vector<std::uint32_t> pixels(coverage.size());
    std::transform(coverage.begin(), coverage.end(), pixels.begin(),
                   [](std::uint8_t c) { return (std::uint32_t{c} << 24) | 0xFFFFFFU; });
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
  }

  void Screenshot() {
    const Framebuffer& fb = TheMachine().screen;
    if (fb.width <= 0) return;
    const std::string name = StampedName(".png");
    const auto error = WritePng(name, fb);
    ReportWritten("screenshot", name, error);
    if (!error && !Playing()) recorder_.Shot(name, TheMouse().x, TheMouse().y, Clock::now());
  }

  void SaveArrangement() {
    const auto arrangement = ArrangementOnScreen();
    if (!arrangement) return;  // the program has not started yet
    const std::string name = StampedName(".txt");
    const auto error = WriteArrangementFile(name, *arrangement);
    ReportWritten("arrangement", name, error);
    if (!error && !Playing()) recorder_.Save(name, TheMouse().x, TheMouse().y, Clock::now());
  }

  // The rows [first, last) of the picture that differ from the one uploaded
  // last, which becomes this one; all of them when there is none to compare with.
  std::pair<int, int> ChangedRows(const std::uint8_t* indices, int w, int h, bool colour) {
    const std::size_t count = static_cast<std::size_t>(w) * h;
    if (uploaded_.size() != count || uploaded_colour_ != colour) {
      uploaded_.assign(indices, indices + count);
      uploaded_colour_ = colour;
      return {0, h};
    }
    const auto row = [&](int y) { return static_cast<std::size_t>(y) * w; };
    int first = 0, last = h;
    while (first < h && std::memcmp(indices + row(first), &uploaded_[row(first)], w) == 0) ++first;
    if (first == h) return {0, 0};
    while (std::memcmp(indices + row(last - 1), &uploaded_[row(last - 1)], w) == 0) --last;
    std::memcpy(&uploaded_[row(first)], indices + row(first), row(last) - row(first));
    return {first, last};
  }

  // Uploads the rows [first, last) of the picture.
  void FillTexture(const std::uint8_t* indices, int w, int h, bool colour, int first, int last) {
    std::uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = 0xFF000000U | PaletteRgb(i, colour);
    void* memory = nullptr;
    int pitch = 0;
    const SDL_Rect rows{0, first, w, last - first};
    if (SDL_LockTexture(screen_, &rows, &memory, &pitch) != 0) {
      uploaded_.clear();  // not uploaded: all of it next time
      return;
    }
    FillImage(indices + static_cast<std::size_t>(first) * w, w, std::min(last, h) - first, palette,
              static_cast<std::uint8_t*>(memory), pitch);
    SDL_UnlockTexture(screen_);
  }

  Speaker& speaker_;
  SessionRecorder recorder_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;    // the screen as it is
  SDL_Texture* repeated_ = nullptr;  // its columns and rows repeated, for the linear step
  int screen_w_ = 0, screen_h_ = 0;
  int repeated_w_ = 0, repeated_h_ = 0;
  bool repeated_current_ = false;  // repeated_ holds the screen_ uploaded
  SDL_Texture* scaled_ = nullptr;  // repeated_ scaled linearly to the picture's size
  int scaled_w_ = 0, scaled_h_ = 0;
  bool scaled_current_ = false;         // scaled_ holds repeated_
  std::vector<std::uint8_t> uploaded_;  // the picture in screen_, for the rows that change
  bool uploaded_colour_ = false;
  Layout window_layout_;  // the window's own size, as opened
  SDL_Rect usable_{};
  bool frame_fitted_ = false;
  SDL_Rect dst_{};
  WindowInstruments instruments_;
  // Where the renderer draws on the processor, the window's surface instead of it.
  std::optional<SurfacePresenter> surface_;
  // The button that went down to place a probe (0: none): its release is not
  // the program's either.
  std::uint8_t probe_press_button_ = 0;
  bool fullscreen_ = false;
  bool covering_ = false;  // full screen by hand, without a window manager
  SDL_Rect windowed_{};    // the window's place and size before it covered the screen
  bool drop_text_ = false;
  std::string title_ = kTitle;  // the program's name and the script's caption
  std::string caption_;         // the script's caption, shown on the output
  std::string note_;            // a note shown in the caption's place while title_note_
  struct CaptionKey {
    std::string text;
    int ow = 0, oh = 0, x = 0, y = 0, w = 0, h = 0, display_h = 0, screen_w = 0;
    bool operator==(const CaptionKey&) const = default;
  };
  CaptionKey caption_key_;
  CaptionLayout caption_layout_;
  SDL_Texture* caption_texture_ = nullptr;
  bool caption_shown_ = false;               // caption_layout_ is for caption_key_
  std::vector<std::uint8_t> caption_cover_;  // its letters' cover, on the window's surface
  struct PanelKey {
    std::vector<std::string> lines;
    int ow = 0, oh = 0, x = 0, y = 0, w = 0, h = 0, display_h = 0;
    CaptionRect caption;  // the caption's box, or none
    bool operator==(const PanelKey& o) const {
      return lines == o.lines && ow == o.ow && oh == o.oh && x == o.x && y == o.y && w == o.w &&
             h == o.h && display_h == o.display_h && caption.x == o.caption.x &&
             caption.y == o.caption.y && caption.width == o.caption.width &&
             caption.height == o.caption.height;
    }
  };
  PanelKey panel_key_;
  CaptionLayout panel_layout_;  // the probes' panel beside the picture, for panel_key_
  SDL_Texture* panel_texture_ = nullptr;
  std::vector<std::uint8_t> panel_cover_;
  bool title_note_ = false;  // the title tells of a file written until title_note_until_
  Clock::time_point title_note_until_{};

  Clock::time_point start_{};
  Clock::duration pump_time_{};
  std::uint64_t pumps_ = 0;
};

}  // namespace

namespace {

// The status of a run left for the lesson to be played again from its start.
constexpr int kPlayAgain = -1;

// The arrangement --open asked for, asked again for a new start; false, having
// said why, when it can no longer be read.
bool RequestStartingArrangement(const Options& options) {
  if (options.open_file.empty()) return true;
  Arrangement arrangement;
  std::string error;
  const DisplayCard& card = *options.card;
  if (!ReadArrangementFile(options.open_file, LimitsForScreen(card.width, card.height), arrangement,
                           error)) {
    std::cerr << "fieldlab: " << error << "\n";
    return false;
  }
  RequestArrangement(std::move(arrangement));
  return true;
}

}  // namespace

// C linkage, from window_module.h: the name the program looks the module's entry up by.
int FieldLabWindowMain(const Options& options, ProgramMain program, Script* script) {
  Speaker speaker;
  WindowHost host(options, speaker);
  if (!options.record_file.empty()) {
    if (const auto error = host.StartRecording(options.record_file)) {
      std::cerr << "fieldlab: " << *error << "\n";
      return 2;
    }
  }
  const std::string failure = host.Open();
  int status = 0;
  if (failure.empty()) {
    std::optional<ScriptPlayer> player;
    int step = 0;  // the step a lesson played again skips to
    for (;;) {
      if (script != nullptr) {
        player.emplace(
            *script, std::chrono::milliseconds(options.pace_ms),
            ScriptPlayer::Hooks{
                .caption = [&host](const std::string& text) { host.SetCaption(text); },
                .file_line = [&host](const ScriptLine& line) { host.LessonFileLine(line); },
                .ended = {},
                .settled = {},
                .restart =
                    [&step](int to) {
                      step = to;
                      Halt(kPlayAgain);
                    },
            },
            step);
        host.Play(&*player);
      }
      status = RunOnMachine(options, host, program);
      host.Play(nullptr);
      if (status != kPlayAgain || script == nullptr) break;
      // The program is deterministic: run again from a new process's state on
      // the same lines, it comes to the very same step.
      ResetProgram();
      script->Rewind();
      if (!RequestStartingArrangement(options)) break;
    }
  } else {
    host.Close();
    // The display driver is refused at start-up, before anything polls or waits.
    QuietHost nothing_shown;
    status = RunOnMachine(options, nothing_shown, program, failure);
  }
  if (std::getenv("FIELDLAB_WINDOW_STATS") != nullptr) host.PrintStats();
  host.Close();
  return status;
}

}  // namespace platform
