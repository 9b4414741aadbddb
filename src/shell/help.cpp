// SPDX-License-Identifier: MIT
#include "shell/help.h"

#include <cstdint>
#include <vector>

#include "machine/keys.h"
#include "screen/drawing_area.h"
#include "toolkit/display.h"
#include "toolkit/menu.h"
#include "toolkit/mouse.h"
#include "toolkit/services.h"
#include "toolkit/widgets.h"

namespace {

// Runs the help menu, its text pages and the credits. HelpMenu draws the menu and hands the chosen
// row to ShowTextPages or ShowCredits; each takes the menu's panel off the screen before showing
// its own window, and the loop then draws the menu afresh. A text page is a linked list of lines
// built from the tables here, shown by DrawHelpText and completed by DrawHelpTildes, which adds
// the marks for that page. Positions are offsets from the centre of the drawing area.
constexpr int kLineStep = 15;  // pixels between the lines of a page
constexpr int kCreditsTextSize = 5, kNormalTextSize = 4;

// The page texts, in UTF-8; stored in code page 437 when a page is built.
const std::vector<const char*> kUsage1Text = {
    "      SELECCIONAR UM ITEM NO MENU",         "Seleccione com o rato  ou pressione Alt",
    "em  simultâneo  com  a tecla  da  letra",   "assinalada a  vermelho no item  do menu",
    "(se o  seu monitor  fôr  monocromático,",   "essa letra está sublinhada).Por exemplo",
    "para  seleccionar  \"Ajuda\"  pode   usar", "Alt + A.",
};
const std::vector<const char*> kUsage2Text = {
    "    PARA FECHAR UMA JANELA",
    "Carregue em Esc ou desloque o rato para",
    "o  botao  de  menu  que  seleccionou  a",
    "janela ou ainda pressiona as teclas Alt",
    "+letra assinalada a vermelho na legenda",
    "do botao  (ou sublinhada, em  monitores",
    "monocromáticos).  Por   exemplo,   para",
    "fechar  esta  janela pressione  o  rato",
    "sobre o botao \"Operaçoes\"  ou  carregue",
    "nas teclas Alt+O",
};
const std::vector<const char*> kUsage3Text = {
    "    ALTERAR VALORES",
    "Use o  rato e o  cursor  do  valor que",
    "quer  alterar.   Se  nao  tiver  rato,",
    "pressione  Alt + tecla   assinalada  a",
    "vermelho  (ou   sublinhada  se  o  seu",
    "monitor  fôr monocromático)  e use  as",
    "teclas cursoras. Pode  verificar que o",
    "cursor se move à medida que o valor da",
    "janela  se   altera.   Para   terminar",
};
const std::vector<const char*> kUsage4Text = {
    "carregue na tecla \"Enter\".",           "Pode  ainda   seleccionar  a   janela",
    "numérica, apagar os valores utilizando", "a  tecla  \"Delete\"  e  substituir  por",
    "por outros, pressionando  em seguida a", "tecla \"Enter\".",
};
const std::vector<const char*> kScalesText = {
    "    CARGAS LIVRES",
    "Para optimizaçao do programa,a massa e",
    "a  velocidade  das  cargas  livres sao",
    "expressas   em   relaçao   a  unidades",
    "internas  do programa. As  cargas  sao",
    "expressas  em  relaçao  ao  módulo  da",
    "carga do electrao, |qe|=1.6E-19 Coulomb",
    "          Escala de distâncias",
    "",
    "               1E-10 m",
};
const std::vector<const char*> kErrorsText = {
    "    MENU CONFIGURAÇAO",
    "Nao  se  aconselham  alteraçoes  neste",
    "menu uma vez que  isso leva a erros no",
    "desenho  das  linhas  de  força  e  da",
    "equipotencial.",
    "    Alterando a velocidade de  desenho",
    "diminui-se  a  precisao  dos  cálculos",
    "dando origem a erros.",
};

struct Tilde {
  int code;
  int dx, dy;  // from the centre of the drawing area
  long double position;
};

// Each sits over the a or o that takes the tilde.
constexpr Tilde kTildes[] = {
    {2, -50, -80, 3.2L}, {2, 85, -65, 2.4L},  {2, 5, -50, 2.3L},     {2, 85, -35, 2.4L},
    {2, -10, -20, 2.6L}, {2, -33, -5, 1.0L},  {3, -65, -95, 11.5L},  {3, -121, -80, 2.3L},
    {3, 5, -80, 8.3L},   {3, -35, -5, 7.8L},  {12, -105, -65, 4.5L}, {12, -105, -20, 4.5L},
    {12, -74, 25, 4.5L}, {12, -15, 25, 4.5L}, {13, -11, -65, 4.5L},
};

// In the order of kMenuRows, because HelpMenu casts the chosen row straight to an Entry.
enum class Entry { kUsage, kScales, kErrors, kCredits };

constexpr HotKeyRow kMenuRows[] = {
    {"Utilizaçao do programa", 1, platform::kScanAltU, -60},
    {"Escalas", 1, platform::kScanAltE, -25},
    {"Erros", 2, platform::kScanAltR, 10},
    {"Créditos", 1, platform::kScanAltC, 45},
};
constexpr HotKeyMenu kMenu = {kMenuRows, -80, 70, platform::kScanAltO, kOperationsButtonY};

void DrawScaleArrow(int cx, int cy) {
  // 100 pixels stand for 1E-10 m.
  SetColor(kWhite);
  // From cx - 50 to cx + 50, the 100 pixels of the scale. The row falls between the blank line of
  // the scales text, at cy + 30, and the "1E-10 m" below it, at cy + 45.
  Line(cx - 50, cy + 40, cx + 50, cy + 40);
  Line(cx - 50, cy + 37, cx - 50, cy + 43);
  Line(cx + 50, cy + 40, cx + 47, cy + 37);
  Line(cx + 50, cy + 40, cx + 47, cy + 43);
}

enum class PageMove { kNone, kNext, kPrevious, kClose };

// Waits until an input means something to the window; other keys and clicks elsewhere are passed
// over. Alt+P and Alt+A match the initials of "Próxima" and "Anterior", and Alt+O or Esc closes.
PageMove ReadPageMove(int cx, int cy) {
  for (;;) {
    const UserInput input = WaitMenuInput();
    if (!input.click) {
      if (input.IsExtendedKey(platform::kScanAltO) || input.IsKey(platform::kEsc)) {
        return PageMove::kClose;
      }
      if (input.IsExtendedKey(platform::kScanAltP)) return PageMove::kNext;
      if (input.IsExtendedKey(platform::kScanAltA)) return PageMove::kPrevious;
      continue;
    }
    if (PointerOnSideButton(kOperationsButtonY)) return PageMove::kClose;
    if (PointerInRect(At(cx + 45), At(cy + 70), kTextButtonWidth, kButtonHeight)) {
      return PageMove::kNext;
    }
    if (PointerInRect(At(cx - 115), At(cy + 70), kTextButtonWidth, kButtonHeight)) {
      return PageMove::kPrevious;
    }
  }
}

// A page in the text window, with "Anterior" and "Próxima"; only the usage
// pages turn, the others flash the button.
void ShowTextPages(Entry entry, int y) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  OpenHelpPage(At(y));
  // The pages' lines are released however the window closes.
  struct Pages : std::vector<HelpLine*> {
    // Each element owns a whole list of lines, which the vector's own destructor would not delete.
    ~Pages() {
      for (HelpLine*& p : *this) ReleaseHelpPage(p);
    }
  } pages;
  int code = 0;
  switch (entry) {
    case Entry::kUsage:
      // Pushed in reading order, since page n is later taken from pages[n - 1].
      for (HelpPage p :
           {HelpPage::kUsage1, HelpPage::kUsage2, HelpPage::kUsage3, HelpPage::kUsage4}) {
        pages.push_back(BuildHelpPage(p));
      }
      // The code of the first usage page, 10 + 1; later pages get theirs when they are turned to.
      code = 11;
      break;
    case Entry::kScales:
      pages.push_back(BuildHelpPage(HelpPage::kScales));
      code = 2;
      break;
    default:
      pages.push_back(BuildHelpPage(HelpPage::kErrors));
      code = 3;
      break;
  }
  int page = 1;
  DrawHelpText(pages[0]);
  DrawHelpTildes(code);
  if (entry == Entry::kScales) DrawScaleArrow(cx, cy);

  for (PageMove move = ReadPageMove(cx, cy); move != PageMove::kClose;
       move = ReadPageMove(cx, cy)) {
    if (move == PageMove::kNone) continue;
    const bool next = move == PageMove::kNext;
    const std::string label = Cp437(next ? "Próxima" : "Anterior");
    const std::int16_t bx = At(next ? cx + 45 : cx - 115), by = At(cy + 70);
    DrawTextButton(kPressed, label, bx, by);
    if (entry == Entry::kUsage) {
      // The old lines must go before the new page is written, as text is drawn over whatever is
      // there.
      ClearTextWindow(At(cx - 125), At(cy - 100), 250, 200);
      const int last = static_cast<int>(pages.size());
      // Stops at both ends instead of wrapping: with four pages, "Próxima" on page 4 and
      // "Anterior" on page 1 draw the same page again.
      page = next ? (page < last ? page + 1 : page) : (page > 1 ? page - 1 : page);
      DrawHelpText(pages[page - 1]);
      DrawHelpTildes(10 + page);
    } else {
      // Gives the pressed button time to be seen; on the usage pages the redrawing stands in its
      // place.
      Delay(kPressPauseMs);
    }
    DrawTextButton(kReleased, label, bx, by);
  }

  RestorePanel(At(cx - 125), At(cy - 100));
  // Also draws the charges again, and leaves the whole screen's viewport in force.
  ClearDrawingArea();
}

void ShowCredits() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  // The offset 45 is that of the "Créditos" row in kMenuRows; the two must change together.
  DrawSquareButton(kPressed, At(cx + 70), At(cy + 45));
  Delay(kPressPauseMs);
  // The menu's panel is taken away before the larger credits panel is drawn in its place.
  RestorePanel(At(cx - 100), At(cy - 75));
  DrawPanel(At(cx - 120), At(cy - 80), At(cx + 120), At(cy + 80), true);
  SetTextStyle(kSmallFont, 0, kCreditsTextSize);

  // One place for each entry of kCreditsLines, in the same order.
  const struct { int dx, dy; } places[4] = {{-20, -55}, {-7, -25}, {-70, 0}, {-35, 35}};
  // The shadows first, one pixel right and below, then the lines in white.
  SetColor(kBlack);
  for (int i = 0; i < 4; ++i) {
    OutTextXY(cx + places[i].dx + 1, cy + places[i].dy + 1, Cp437(kCreditsLines[i]));
  }
  SetColor(kWhite);
  for (int i = 0; i < 3; ++i) {
    OutTextXY(cx + places[i].dx, cy + places[i].dy, Cp437(kCreditsLines[i]));
  }
  // The tilde follows the same scheme as the text: the black one is one pixel right of and below
  // the white one, at -69, -3 against -70, -4.
  DrawTilde(At(cx - 69), At(cy - 3), 3.1L, kBlack);
  DrawTilde(At(cx - 70), At(cy - 4), 3.1L, kWhite);
  OutTextXY(cx + places[3].dx, cy + places[3].dy, Cp437(kCreditsLines[3]));

  // The click or key that ends the credits is left for the help menu.
  ShowPointer();
  // Polls once before the first test, so that LeftButton is up to date when it is read.
  do {
    PollMouse();
  } while (!LeftButton && !KeyPressed());
  // The credits use size 5; the menu drawn next expects the normal size back.
  SetTextStyle(kSmallFont, 0, kNormalTextSize);
  HidePointer();
  RestorePanel(At(cx - 120), At(cy - 80));
}

}  // namespace

// The name line's tilde (3.1 letters in, at size 5) falls on the a of "Maos";
// the leading blank puts it there.
const char* const kCreditsLines[4] = {
    "FieldLab",
    "Por",
    " Maos da equipa FieldLab",
    "FieldLab, 2026",
};

// Each page's lines, in the order of HelpPage.
const std::vector<const char*>* const kPageTexts[] = {
    &kUsage1Text, &kUsage2Text, &kUsage3Text, &kUsage4Text, &kScalesText, &kErrorsText,
};
// Catches a page added to the enumeration before kErrors without its text here. It checks the
// number only, not the order, and relies on kErrors being the last page.
static_assert(std::size(kPageTexts) == static_cast<std::size_t>(HelpPage::kErrors) + 1);

// Returns a list that the caller owns and gives back through ReleaseHelpPage. A page without lines
// would give a null pointer, which DrawHelpText and ReleaseHelpPage both accept.
HelpLine* BuildHelpPage(HelpPage page) {
  const std::vector<const char*>& texts = *kPageTexts[static_cast<std::size_t>(page)];
  HelpLine* first = nullptr;
  // Points at the pointer to be filled next, first the head and then the Next of the latest line,
  // so lines are appended in order with no special case for the first.
  HelpLine** link = &first;
  for (const char* text : texts) {
    *link = new HelpLine{Cp437(text), nullptr};
    link = &(*link)->Next;
  }
  return first;
}

void ReleaseHelpPage(HelpLine*& page) {
  while (page != nullptr) {
    // Read before the delete, after which page->Next may no longer be touched.
    HelpLine* next = page->Next;
    delete page;
    // The caller's own pointer moves along the list and ends up null, so a second release does
    // nothing.
    page = next;
  }
}

// y is the row of the menu button that was chosen. The button is shown pressed for a moment, then
// the menu's panel gives way to the text window.
void OpenHelpPage(std::int16_t y) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  DrawSquareButton(kPressed, At(cx + 70), y);
  Delay(kPressPauseMs);
  RestorePanel(At(cx - 100), At(cy - 75));
  DrawTextWindow(At(cx - 125), At(cy - 100), 250, 200);
}

void DrawHelpText(const HelpLine* page) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  SetColor(kWhite);
  SetTextJustify(kLeftText, kTopText);
  int i = 0;
  for (const HelpLine* line = page; line != nullptr; line = line->Next, ++i) {
    OutTextXY(cx - 115, cy - 90 + kLineStep * i, line->Text);
  }
}

void DrawHelpTildes(int page_code) {
  const int cx = AreaCentreX, cy = AreaCentreY;
  for (const Tilde& t : kTildes) {
    // A code with no entries draws nothing, as with 14, the last usage page.
    if (t.code == page_code) DrawTilde(At(cx + t.dx), At(cy + t.dy), t.position, kWhite);
  }
}

// Returns only when the menu itself is closed; closing a page or the credits leads back to the
// menu.
void HelpMenu() {
  const int cx = AreaCentreX, cy = AreaCentreY;
  SetPointerShape(kDefaultPointer);
  for (;;) {
    // Drawn on each round, because the page or the credits just closed had removed it.
    DrawPanel(At(cx - 100), At(cy - 75), At(cx + 100), At(cy + 80), true);
    DrawHotKeyRows(kMenu);
    const int row = RunHotKeyMenu(kMenu);
    if (row == kNoRow) {
      RestorePanel(At(cx - 100), At(cy - 75));
      break;
    }
    const auto entry = static_cast<Entry>(row);
    if (entry == Entry::kCredits) {
      ShowCredits();
    } else {
      // Passes the row's height so that OpenHelpPage presses the button belonging to this entry.
      ShowTextPages(entry, cy + kMenuRows[row].dy);
    }
  }
  // Undoes the change of shape made on entry, on the one way out of the loop.
  SetPointerShape(kCrosshairPointer);
}
