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

}  // namespace platform
