// SPDX-License-Identifier: MIT
// The small stroked font: every glyph is a set of strokes on a design grid, one
// grid unit a pixel at size 4. Texts are code page 437 bytes.
#pragma once

#include <string_view>

namespace platform {

// Receives each stroke of a text in screen pixels, end points included.
using StrokeSink = void (*)(void* context, int x1, int y1, int x2, int y2);

// Draws text with the top-left corner of its first glyph cell at (x, y) and
// returns its width in pixels (the advance past its last glyph).
int DrawStrokedText(int x, int y, std::string_view text, int size, StrokeSink sink, void* context);
int StrokedTextWidth(std::string_view text, int size);
// Height of a line of text at the size, from the top of a capital to the lowest descender.
int StrokedTextHeight(int size);

// For drawing the font at other scales than the screen's: each stroke of a
// glyph as segments on its design grid (capitals on rows 0 to 8, descenders to
// row 9; a dot is a segment of one point), and its advance in grid units.
void ForEachGlyphSegment(unsigned char code, StrokeSink sink, void* context);
int GlyphAdvance(unsigned char code);

}  // namespace platform
