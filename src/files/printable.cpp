// SPDX-License-Identifier: MIT
#include "files/printable.h"

#include <cstdio>

#include "machine/cp437.h"

namespace platform {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

}  // namespace

std::string Printable(std::string_view text, std::size_t most) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (characters++ == most) return out + "...";
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        AppendEscaped(out, byte);
      } else {
        out += text[at];
      }
      ++at;
      continue;
    }
    // U+0080 to U+009F, and bytes that are no UTF-8, a terminal may take as controls.
    const std::size_t start = at;
    const auto c = DecodeUtf8(text, at);
    if (c && *c > 0x9F) {
      out.append(text.substr(start, at - start));
    } else {
      for (std::size_t i = start; i < at; ++i)
        AppendEscaped(out, static_cast<unsigned char>(text[i]));
    }
  }
  return out;
}

std::string QuotedExcerpt(std::string_view word) {
  // Appended rather than "'" + ...: GCC 12's Release build takes that
  // insertion at the front for an overlapping copy (-Wrestrict).
  std::string quoted = "'";
  quoted += Printable(word, kExcerptCharacters);
  quoted += '\'';
  return quoted;
}

}  // namespace platform
