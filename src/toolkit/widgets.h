// SPDX-License-Identifier: MIT
// The pieces every screen is drawn with: raised panels that save and give back
// what lies under them, hot-key labels, square and text buttons with their
// chirps, sunken value boxes, the paged text window, the entry caret, and the
// tilde drawn over letters of texts stored without it. Widgets keep no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/heap.h"
#include "machine/real48.h"

// The one slot for the picture under the open panel.
extern ImageBlock& PanelBackground;
extern std::size_t& PanelBackgroundSize;

constexpr std::uint8_t kReleased = 0;
constexpr std::uint8_t kPressed = 1;

void DrawPanel(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool save);
// Puts back the picture saved by DrawPanel at the corner it was opened with, and releases it.
void RestorePanel(std::int16_t x1, std::int16_t y1);
void DrawTilde(std::int16_t x, std::int16_t y, Real48 pos, int colour);
// hot counts letters from 1; 0 marks none.
void DrawHotKeyLabel(std::int16_t x, std::int16_t y, std::uint8_t hot, std::string_view text);
void DrawSquareButton(std::uint8_t state, std::int16_t x, std::int16_t y);
void DrawTextButton(std::uint8_t state, std::string_view text, std::int16_t x, std::int16_t y);
void DrawValueBox(std::int16_t x, std::int16_t y, std::int16_t w, std::string_view caption);
void DrawTextWindow(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
void ClearTextWindow(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
void DrawEntryCaret(std::int16_t x, std::int16_t y, std::int16_t n, bool visible, bool block);
