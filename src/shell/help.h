// SPDX-License-Identifier: MIT
// The help pages: how to use the program (four pages), the scales, why the
// configuration should be left alone, and the credits. A page's lines are
// built when it opens and released when it closes.
#pragma once

#include <cstdint>
#include <string>

// One line of a page (code page 437, at most 40 characters).
struct HelpLine {
  std::string Text;
  HelpLine* Next = nullptr;
};

// The help menu of the operations menu; returns when it is closed.
void HelpMenu();
// Presses the chosen entry's square (at height y), takes the menu away and opens the text window.
void OpenHelpPage(std::int16_t y);
void DrawHelpText(const HelpLine* page);
// The tildes of a page: 2 "Escalas", 3 "Erros", 10 + n page n of "Utilizaçao do programa".
void DrawHelpTildes(int page_code);

// The pages, in display order, as the help window shows them.
enum class HelpPage { kUsage1, kUsage2, kUsage3, kUsage4, kScales, kErrors };
HelpLine* BuildHelpPage(HelpPage page);
void ReleaseHelpPage(HelpLine*& page);

// The credits' lines: title, "Por", name (with its tilde), institution and year.
extern const char* const kCreditsLines[4];
