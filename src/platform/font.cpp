// Placeholder glyphs (a box per character) until the real stroked font lands.
#include "platform/font.h"

namespace platform {

int DrawStrokedText(int x, int y, std::string_view text, int size, StrokeSink sink, void* context) {
  // One and a half times the size, rounded to nearest: 4 gives 6 and 5 gives 8. StrokedTextWidth
  // repeats this formula, so change both together or measured and drawn widths will differ.
  const int advance = (6 * size + 2) / 4;
  int pen = x;
  for (unsigned char ch : text) {
    // A space draws nothing but still moves the pen.
    if (ch != ' ') {
      const int w = advance - 2, h = 8 * size / 4;
      sink(context, pen, y + 1, pen + w, y + 1);
      sink(context, pen, y + h, pen + w, y + h);
      sink(context, pen, y + 1, pen, y + h);
      sink(context, pen + w, y + 1, pen + w, y + h);
    }
    pen += advance;
  }
  return pen - x;
}

int StrokedTextWidth(std::string_view text, int size) {
  return static_cast<int>(text.size()) * ((6 * size + 2) / 4);
}

int StrokedTextHeight(int size) {
  return (11 * size + 2) / 4;
}

}  // namespace platform
