// The desktop window host, on SDL2: shows the framebuffer in a window, turns
// the desktop's keys and pointer into the console's keys and the mouse
// driver's state, and plays the speaker through the sound device.
//
// Picture: the 4:3 shape with whole scale factors (host_layout.h), nearest
// scaling in the renderer, or linear from a row-repeated texture where no whole
// row height fits.
//
// Timing: the paced host's flow (paced_host.h); events are pumped at most once
// a millisecond; a program that polls with nothing changing rests on
// SDL_WaitEventTimeout, so a waiting program takes almost no CPU.
//
// Limits: one window; AltGr (Ctrl+Alt, or the mode key) is not taken for Alt;
// the pointer is warped only while the desktop pointer is over the window and
// where the platform allows it; without a sound device the program is silent.
// FIELDLAB_WINDOW_STATS in the environment prints counts on standard error at
// the end (presents, rests, pumps), for measuring.
//
// Dependencies: SDL2 (video, audio), the platform layer (machine, console,
// mouse driver, the paced host, the hosts' shared keys, layout and speaker, PNG
// writer, the arrangements' text), taken from the program that loads this
// module (window_module.h).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "platform/arrangement.h"
#include "platform/arrangement_link.h"
#include "platform/console.h"
#include "platform/host_keys.h"
#include "platform/host_layout.h"
#include "platform/host_speaker.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/paced_host.h"
#include "platform/png.h"
#include "platform/run.h"
#include "platform/window_module.h"

#if defined(__unix__) || defined(__APPLE__)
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

    const Options& options = HostOptions();
    const DisplayCard& card = *options.card;
    SDL_Rect usable{0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    window_layout_ =
        ChooseLayout(card.width, card.height, card.pixel_aspect, usable.w, usable.h, options.scale);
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
    if (options.fullscreen) SetFullscreen(true);
    UpdateLayout();
    if (texture_ == nullptr) return SDL_GetError();
    if (!options.mute) speaker_.Open();

    start_ = Clock::now();
    Start();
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
    const PresentPacing& pacing = Pacing();
    const std::uint64_t presents = pacing.Presents();
    std::cerr << "fieldlab: window: " << seconds << " s, " << presents << " presents ("
              << presents / std::max(seconds, 1e-9) << "/s; " << WorkingPresents()
              << " during drawings), " << Rests() << " rests, " << pumps_ << " pumps, " << Polls()
              << " polls; presenting " << Ms(pacing.PresentTime()) << " ms (about "
              << Ms(pacing.PresentCost()) << " ms each), pumping " << Ms(pump_time_)
              << " ms; renderer " << (info.name != nullptr ? info.name : "none") << ", sound "
              << (speaker_.IsOpen() ? std::to_string(speaker_.Rate()) + " Hz" : "off") << "\n";
  }

 private:
  // --- The paced host's primitives.

  void PumpEvents(Clock::time_point now) override {
    SDL_PumpEvents();
    Drain();
    FitWindowWithFrame(now);
    ++pumps_;
    pump_time_ += Clock::now() - now;
  }

  void SleepUntilWoken(milliseconds duration) override {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(duration.count())) != 0) {
      Handle(event);
      Drain();
    }
    FitWindowWithFrame(Clock::now());
  }

  // SDL keeps the events that come meanwhile for the next pump.
  void Yield(Clock::duration at_most) override { std::this_thread::sleep_for(at_most); }

  void ShowPicture(const std::uint8_t* indices, int w, int h, bool colour) override {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (indices != nullptr && texture_ != nullptr) {
      FillTexture(indices, w, h, colour);
      SDL_RenderCopy(renderer_, texture_, nullptr, &dst_);
    }
    SDL_RenderPresent(renderer_);
  }

  // Where the picture goes in the output, and the texture it needs.
  void UpdateLayout() override {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    int w = 0, h = 0;
    ScreenSize(w, h);
    const DisplayCard& card = *HostOptions().card;
    Layout layout = window_layout_;
    if (fullscreen_ || ow != window_layout_.width || oh != window_layout_.height ||
        w != card.width || h != card.height) {
      layout = ChooseLayout(w, h, card.pixel_aspect, ow, oh, 0);
    }
    Placement placement = CentredPlacement(layout, ow, oh);
    placement.output_per_unit_x = ww > 0 ? static_cast<double>(ow) / ww : 1;
    placement.output_per_unit_y = wh > 0 ? static_cast<double>(oh) / wh : 1;
    SetLayout(layout, placement);
    dst_ = {placement.x, placement.y, placement.width, placement.height};

    const int tw = UploadWidth(), th = UploadHeight();
    if (texture_ == nullptr || tw != texture_w_ || th != texture_h_) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   tw, th);
      texture_w_ = tw;
      texture_h_ = th;
    }
    if (texture_ != nullptr) {
      SDL_SetTextureScaleMode(
          texture_, NeedsSmoothScaling(layout) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
  }

  bool FollowProgramPointer(int x, int y) override {
    if (SDL_GetMouseFocus() != window_) return false;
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
    if (options.scale > 0 || fullscreen_ || now - start_ > kFrameWait) {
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
    ForcePresent();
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
        if (!after_alt_key && !AltHeldNow()) PushTypedText(event.text.text);
        break;
      case SDL_MOUSEMOTION:
        PointerMotion(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
          PointerButton(
              event.button.button == SDL_BUTTON_LEFT ? MouseButton::kLeft : MouseButton::kRight,
              event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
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
        ForcePresent();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        ReleaseButtons();
        break;
      default:
        break;
    }
  }

  void HandleKey(const SDL_KeyboardEvent& key) {
    const KeyDecision decision = TranslateKeyDown(HostKeyEventOf(key.keysym));
    drop_text_ = decision.drop_text;
    if (key.repeat != 0) return;
    if (decision.action == KeyAction::kFullscreen) SetFullscreen(!fullscreen_);
    if (decision.action == KeyAction::kScreenshot) Screenshot();
    if (decision.action == KeyAction::kSaveArrangement) SaveArrangement();
  }

  static void ReportWritten(const char* what, const std::string& name,
                            const std::optional<std::string>& error) {
    if (error) {
      std::cerr << "fieldlab: cannot write " << name << ": " << *error << "\n";
    } else {
      std::cerr << "fieldlab: " << what << " " << name << "\n";
    }
  }

  void Screenshot() const {
    const Framebuffer& fb = TheMachine().screen;
    if (fb.width <= 0) return;
    const std::string name = StampedName(".png");
    ReportWritten("screenshot", name, WritePng(name, fb));
  }

  static void SaveArrangement() {
    const auto arrangement = ArrangementOnScreen();
    if (!arrangement) return;  // the program has not started yet
    const std::string name = StampedName(".txt");
    ReportWritten("arrangement", name, WriteArrangementFile(name, *arrangement));
  }

  void FillTexture(const std::uint8_t* indices, int w, int h, bool colour) {
    std::uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = 0xFF000000U | PaletteRgb(i, colour);
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &memory, &pitch) != 0) return;
    FillUpload(CurrentLayout(), indices, w, h, palette, static_cast<std::uint8_t*>(memory), pitch);
    SDL_UnlockTexture(texture_);
  }

  Speaker& speaker_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  Layout window_layout_;  // the window's own size, as opened
  SDL_Rect usable_{};
  bool frame_fitted_ = false;
  SDL_Rect dst_{};
  bool fullscreen_ = false;
  bool drop_text_ = false;

  Clock::time_point start_{};
  Clock::duration pump_time_{};
  std::uint64_t pumps_ = 0;
};

}  // namespace

// C linkage, from window_module.h: the name the program looks the module's entry up by.
int FieldLabWindowMain(const Options& options, ProgramMain program) {
  Speaker speaker;
  WindowHost host(options, speaker);
  const std::string failure = host.Open();
  int status = 0;
  if (failure.empty()) {
    status = RunOnMachine(options, host, program);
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
