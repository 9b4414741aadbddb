// SPDX-License-Identifier: MIT
// The window's surface path on SDL's dummy video driver, whose window surface
// is a plain image in memory: what it shows is the screen as `view` scales it
// (ScaledScreen), with the instruments and the caption over it, after a whole
// present and after presents of a few changed rows; and those presents leave
// the other rows alone.
#include "host/window_surface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/instrument_drawing.h"
#include "machine/machine.h"

namespace platform {
namespace {

constexpr int kScreenW = 640, kScreenH = 480;
// Levels a channel may differ by: the surface blends in 256ths, `view` in doubles.
constexpr int kSlack = 3;

// Stripes and blocks of every colour, so that each row and column meets
// edges between colours.
Framebuffer TestScreen() {
  Framebuffer fb;
  fb.width = kScreenW;
  fb.height = kScreenH;
  fb.pixels.resize(static_cast<std::size_t>(kScreenW) * kScreenH);
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      fb.pixels[static_cast<std::size_t>(y) * kScreenW + x] =
          static_cast<std::uint8_t>(((x / 3) ^ (y / 5) ^ (x * y % 7)) & 15);
    }
  }
  return fb;
}

class WindowSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // A window of w x h and a presenter with the layout the window would choose.
  SurfacePresenter& Open(int w, int h) {
    window_ = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
    presenter_.emplace(window_);
    int ow = 0, oh = 0;
    presenter_->OutputSize(ow, oh);
    EXPECT_EQ(ow, w);
    EXPECT_EQ(oh, h);
    layout_ = ChooseLayout(w, h, kScreenW, kScreenH, 0);
    presenter_->SetLayout(layout_, kScreenW, kScreenH);
    return *presenter_;
  }

  std::uint32_t& At(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    return *reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * s->pitch + x * 4);
  }

  // The pixels of the surface further than `slack` in a channel from the
  // image's, and the first of them.
  int Differing(const RgbImage& image, int slack, std::string& first) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    EXPECT_EQ(s->format->BytesPerPixel, 4);
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const std::uint32_t got = At(x, y) & 0xFFFFFFU;
        const std::uint32_t want = image.pixels[static_cast<std::size_t>(y) * image.width + x];
        for (int shift = 0; shift < 24; shift += 8) {
          const int d =
              static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255);
          if (std::abs(d) > slack) {
            if (count == 0) {
              first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) +
                      " for " + std::to_string(want);
            }
            ++count;
            break;
          }
        }
      }
    }
    return count;
  }

  SDL_Window* window_ = nullptr;
  std::optional<SurfacePresenter> presenter_;
  Layout layout_;
};

// Sizes where the rows and columns blend (1920 x 1080, 1366 x 768), where the
// picture is a whole multiple (1280 x 960), and a narrow one with bars above
// and below.
TEST_F(WindowSurfaceTest, AWholePresentShowsTheScreenAsViewScalesIt) {
  for (const auto& [w, h] : {std::pair{1920, 1080}, {1366, 768}, {1280, 960}, {700, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SurfacePresenter& p = Open(w, h);
    const Framebuffer fb = TestScreen();
    ASSERT_TRUE(p.Present(fb.pixels.data(), true, 0, kScreenH, {}));
    Layout layout;
    const RgbImage want = ScaledScreen(fb, w, h, layout);
    EXPECT_EQ(layout.x, layout_.x);
    std::string first;
    EXPECT_EQ(Differing(want, kSlack, first), 0) << first;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
}

TEST_F(WindowSurfaceTest, ChangedRowsAreDrawnAgainWithTheRowsTheyBlendIntoAndNoOthers) {
  SurfacePresenter& p = Open(1366, 768);
  Framebuffer fb = TestScreen();
  ASSERT_TRUE(p.Present(fb.pixels.data(), true, 0, kScreenH, {}));
  // A mark far from every change, which presents of the changed rows leave.
  const int mark_x = layout_.x + 5, mark_y = layout_.y + layout_.height / 2;
  At(mark_x, mark_y) = 0x123456;
  // Bands at the edges, and bands whose first or last row blends with its
  // neighbour in some output rows.
  const std::pair<int, int> bands[] = {{0, 1},     {1, 3},     {57, 58},   {58, 61},
                                       {200, 203}, {333, 339}, {420, 425}, {478, 480}};
  Layout layout;
  std::string first;
  for (const auto& [from, to] : bands) {
    SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
    for (int y = from; y < to; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        auto& pixel = fb.pixels[static_cast<std::size_t>(y) * kScreenW + x];
        pixel = static_cast<std::uint8_t>(15 - pixel);
      }
    }
    ASSERT_TRUE(p.Present(fb.pixels.data(), true, from, to, {}));
    RgbImage want = ScaledScreen(fb, 1366, 768, layout);
    want.pixels[static_cast<std::size_t>(mark_y) * 1366 + mark_x] = 0x123456;
    EXPECT_EQ(Differing(want, kSlack, first), 0) << first;
  }
  // Nothing changed: nothing drawn; asked to, all of it again.
  ASSERT_TRUE(p.Present(fb.pixels.data(), true, 0, 0, {}));
  EXPECT_EQ(At(mark_x, mark_y) & 0xFFFFFFU, 0x123456U);
  p.RedrawAll();
  ASSERT_TRUE(p.Present(fb.pixels.data(), true, 0, 0, {}));
  EXPECT_EQ(Differing(ScaledScreen(fb, 1366, 768, layout), kSlack, first), 0) << first;
}

// The instruments' covered runs blend over the picture by their cover, also in
// rows drawn again alone; the caption's box is white on black by its cover.
TEST_F(WindowSurfaceTest, InstrumentsAndCaptionLieOverThePicture) {
  SurfacePresenter& p = Open(1024, 768);
  Framebuffer fb = TestScreen();
  InstrumentImage instruments;
  instruments.width = layout_.width;
  instruments.height = layout_.height;
  instruments.pixels.assign(static_cast<std::size_t>(layout_.width) * layout_.height, 0);
  for (int y = 0; y < layout_.height; ++y) {
    instruments.row_runs.push_back(instruments.runs.size());
    if (y % 50 != 7) continue;
    for (int x = 100; x < 140; ++x) {
      instruments.pixels[static_cast<std::size_t>(y) * layout_.width + x] =
          (x < 120 ? 0xFF000000U : 0x80000000U) | 0x00FF00U;
    }
    instruments.runs.emplace_back(100, 140);
  }
  instruments.row_runs.push_back(instruments.runs.size());
  const CaptionRect box{10, 700, 30, 4};
  std::vector<std::uint8_t> cover(static_cast<std::size_t>(box.width) * box.height);
  for (std::size_t i = 0; i < cover.size(); ++i) cover[i] = static_cast<std::uint8_t>(i * 2);
  SurfacePresenter::Layers layers{&instruments, true, &box, cover.data(), true};

  Layout layout;
  const auto expected = [&] {
    RgbImage want = ScaledScreen(fb, 1024, 768, layout);
    for (int y = 0; y < layout_.height; ++y) {
      for (int x = 0; x < layout_.width; ++x) {
        const std::uint32_t o = instruments.pixels[static_cast<std::size_t>(y) * layout_.width + x];
        if ((o >> 24) == 0) continue;
        std::uint32_t& px =
            want.pixels[static_cast<std::size_t>(y + layout_.y) * 1024 + x + layout_.x];
        const double a = (o >> 24) / 255.0;
        std::uint32_t mixed = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const double c = ((px >> shift) & 255) * (1 - a) + ((o >> shift) & 255) * a;
          mixed |= static_cast<std::uint32_t>(c + 0.5) << shift;
        }
        px = mixed;
      }
    }
    for (int y = 0; y < box.height; ++y) {
      for (int x = 0; x < box.width; ++x) {
        want.pixels[static_cast<std::size_t>(box.y + y) * 1024 + box.x + x] =
            0x010101U * cover[static_cast<std::size_t>(y) * box.width + x];
      }
    }
    return want;
  };
  ASSERT_TRUE(p.Present(fb.pixels.data(), true, 0, kScreenH, layers));
  std::string first;
  EXPECT_EQ(Differing(expected(), kSlack, first), 0) << first;

  // Rows under the instruments drawn again alone keep them over the picture
  // (output row 7 takes its colour from screen row 4).
  for (int x = 0; x < kScreenW; ++x) fb.pixels[static_cast<std::size_t>(4) * kScreenW + x] = 14;
  layers.instruments_changed = layers.caption_changed = false;
  ASSERT_TRUE(p.Present(fb.pixels.data(), true, 4, 5, layers));
  EXPECT_EQ(Differing(expected(), kSlack, first), 0) << first;
}

// The probes' panel beside the picture is white on black by its cover, in
// the margin, drawn with the first present and again, alone, when it changes:
// the picture's rows that changed reach no further than the picture.
TEST_F(WindowSurfaceTest, ThePanelBesideThePictureIsDrawnInTheMargin) {
  SurfacePresenter& p = Open(1920, 1080);
  ASSERT_EQ(layout_.x + layout_.width, 1680);
  Framebuffer fb = TestScreen();
  const CaptionRect box{1690, 20, 200, 50};
  std::vector<std::uint8_t> cover(static_cast<std::size_t>(box.width) * box.height);
  for (std::size_t i = 0; i < cover.size(); ++i) cover[i] = static_cast<std::uint8_t>(i * 7);
  SurfacePresenter::Layers layers;
  layers.panel = &box;
  layers.panel_cover = cover.data();
  layers.panel_changed = true;
  const auto panel_drawn = [&](std::string& first) {
    for (int y = 0; y < box.height; ++y) {
      for (int x = 0; x < box.width; ++x) {
        const std::uint32_t want = 0x010101U * cover[static_cast<std::size_t>(y) * box.width + x];
        if ((At(box.x + x, box.y + y) & 0xFFFFFFU) != want) {
          first = std::to_string(x) + "," + std::to_string(y);
          return false;
        }
      }
    }
    return true;
  };
  ASSERT_TRUE(p.Present(fb.pixels.data(), true, 0, kScreenH, layers));
  std::string first;
  EXPECT_TRUE(panel_drawn(first)) << first;
  EXPECT_EQ(At(box.x - 1, box.y) & 0xFFFFFFU, 0U);  // the margin round it stays black
  EXPECT_EQ(At(box.x, box.y + box.height) & 0xFFFFFFU, 0U);

  // New values, and no row of the picture changed: the panel is drawn again.
  for (std::size_t i = 0; i < cover.size(); ++i)
    cover[i] = static_cast<std::uint8_t>(255 - i % 256);
  ASSERT_TRUE(p.Present(fb.pixels.data(), true, 0, 0, layers));
  EXPECT_TRUE(panel_drawn(first)) << first;
  // Gone: its place is black again.
  ASSERT_TRUE(p.Present(fb.pixels.data(), true, 0, 0, {.panel_changed = true}));
  int lit = 0;
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) lit += (At(box.x + x, box.y + y) & 0xFFFFFFU) != 0;
  }
  EXPECT_EQ(lit, 0);
}

}  // namespace
}  // namespace platform
