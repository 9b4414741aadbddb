// SPDX-License-Identifier: MIT
#include "host/host_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/console.h"

namespace {

using platform::HostKeyEvent;
using platform::KeyAction;
using platform::PhysicalKey;

// Drains the console's key buffer until it is empty, so a check sees just what was pushed since
// the last drain, in order.
std::vector<int> TakeBuffer() {
  // The step through unsigned char keeps codes above 127 positive: Alt+0's 129 would compare as
  // -127 if it came as a signed char.
  std::vector<int> codes;
  while (!platform::KeyboardEmpty()) codes.push_back(static_cast<unsigned char>(ReadKey()));
  return codes;
}

HostKeyEvent Key(PhysicalKey key) {
  HostKeyEvent e;
  e.key = key;
  return e;
}

// Takes the letter the user's layout gives and the one at the same place on a US keyboard. A
// layout of 0 means it gives none: with Alt, Letter(0, 'd') must then push the same {0, 32} as
// Letter('d', 'd').
HostKeyEvent Letter(char layout, char us) {
  HostKeyEvent e;
  e.layout_char = layout;
  e.us_char = us;
  return e;
}

// Works on a copy, as the other modifier helpers do, so they can be nested round a key in the
// table.
HostKeyEvent WithAlt(HostKeyEvent e) {
  e.alt = true;
  return e;
}

// One key press and all that must follow from it: the codes the program reads, and the decision
// handed back to the host.
struct KeyCase {
  const char* what;
  HostKeyEvent key;
  // Empty where the program must see nothing. An extended key takes two entries, 0 and then its
  // code.
  std::vector<int> codes;
  KeyAction action;
  // True for Alt with a letter, a digit or Enter; false for AltGr, whose character must still
  // arrive as text.
  bool drop_text;
};

class HostKeys : public ::testing::TestWithParam<KeyCase> {
 protected:
  // The buffer outlives a single case, so codes left by an earlier one would otherwise be read as
  // this one's.
  void SetUp() override { platform::ClearKeyboard(); }
};

TEST_P(HostKeys, GiveTheConsoleCodes) {
  const KeyCase& c = GetParam();
  // Translating pushes the codes itself and returns only the decision, so the buffer is read
  // afterwards.
  const platform::KeyDecision decision = platform::TranslateKeyDown(c.key);
  EXPECT_EQ(TakeBuffer(), c.codes) << c.what;
  EXPECT_EQ(decision.action, c.action) << c.what;
  EXPECT_EQ(decision.drop_text, c.drop_text) << c.what;
}

// Alt is set here too: Ctrl alone sets this apart from Alt+Q, which must push {0, 16}.
HostKeyEvent AltGrAsCtrlAlt() {
  HostKeyEvent e = WithAlt(Letter('q', 'q'));
  e.ctrl = true;
  return e;
}

HostKeyEvent AltGrAsMode() {
  HostKeyEvent e = WithAlt(Letter('q', 'q'));
  e.mode = true;
  return e;
}

HostKeyEvent Shifted(HostKeyEvent e) {
  e.shift = true;
  return e;
}

// With Num Lock keypad 8 must push nothing, since its digit comes as text; without it the key is
// Up, {0, 72}.
HostKeyEvent NumLocked(HostKeyEvent e) {
  e.num_lock = true;
  return e;
}

// Alt with a digit counts along the top row, where 0 stands after 9: 1 gives 120, so 0 gives 120 +
// 9 = 129.
INSTANTIATE_TEST_SUITE_P(
    Table, HostKeys,
    ::testing::Values(
        KeyCase{"Alt+D", WithAlt(Letter('d', 'd')), {0, 32}, KeyAction::kPushed, true},
        // AZERTY: the layout's letter wins over the key's US place.
        KeyCase{"Alt+Q on AZERTY", WithAlt(Letter('q', 'a')), {0, 16}, KeyAction::kPushed, true},
        // A non-Latin layout gives no letter: the US letter of the place.
        KeyCase{"Alt+D on a Cyrillic layout",
                WithAlt(Letter(0, 'd')),
                {0, 32},
                KeyAction::kPushed,
                true},
        KeyCase{"Alt+1", WithAlt(Letter('1', '1')), {0, 120}, KeyAction::kPushed, true},
        KeyCase{"Alt+0", WithAlt(Letter('0', '0')), {0, 129}, KeyAction::kPushed, true},
        KeyCase{"AltGr as Ctrl+Alt types", AltGrAsCtrlAlt(), {}, KeyAction::kNone, false},
        KeyCase{"AltGr as the mode key types", AltGrAsMode(), {}, KeyAction::kNone, false},
        KeyCase{"Alt+Enter", WithAlt(Key(PhysicalKey::kEnter)), {}, KeyAction::kFullscreen, true},
        KeyCase{"Alt+Up", WithAlt(Key(PhysicalKey::kUp)), {0, 72}, KeyAction::kPushed, false},
        KeyCase{"F12", Key(PhysicalKey::kF12), {}, KeyAction::kScreenshot, false},
        KeyCase{"F2", Key(PhysicalKey::kF2), {}, KeyAction::kSaveArrangement, false},
        // The instruments' keys are the host's, never the program's.
        KeyCase{"F3", Key(PhysicalKey::kF3), {}, KeyAction::kToggleVectors, false},
        KeyCase{"F4", Key(PhysicalKey::kF4), {}, KeyAction::kToggleProbes, false},
        KeyCase{"F1", Key(PhysicalKey::kF1), {0, 59}, KeyAction::kPushed, false},
        KeyCase{"F10", Key(PhysicalKey::kF10), {0, 68}, KeyAction::kPushed, false},
        KeyCase{"F11", Key(PhysicalKey::kF11), {}, KeyAction::kNone, false},
        KeyCase{"PgDn", Key(PhysicalKey::kPageDown), {0, 81}, KeyAction::kPushed, false},
        KeyCase{"keypad 8 without Num Lock",
                Key(PhysicalKey::kKeypad8),
                {0, 72},
                KeyAction::kPushed,
                false},
        KeyCase{"keypad . without Num Lock",
                Key(PhysicalKey::kKeypadPeriod),
                {0, 83},
                KeyAction::kPushed,
                false},
        KeyCase{"keypad 8 with Num Lock comes as text",
                NumLocked(Key(PhysicalKey::kKeypad8)),
                {},
                KeyAction::kNone,
                false},
        KeyCase{"Tab", Key(PhysicalKey::kTab), {9}, KeyAction::kPushed, false},
        KeyCase{"Shift+Tab", Shifted(Key(PhysicalKey::kTab)), {0, 15}, KeyAction::kPushed, false},
        KeyCase{"keypad Enter", Key(PhysicalKey::kKeypadEnter), {13}, KeyAction::kPushed, false},
        KeyCase{"Esc", Key(PhysicalKey::kEscape), {27}, KeyAction::kPushed, false},
        KeyCase{"Backspace", Key(PhysicalKey::kBackspace), {8}, KeyAction::kPushed, false},
        KeyCase{"a letter alone is text", Letter('a', 'a'), {}, KeyAction::kNone, false}));

// The result tells whether the text put anything in the buffer.
TEST(HostText, ComesInCodePage437WithoutControlCharacters) {
  platform::ClearKeyboard();
  EXPECT_TRUE(platform::PushTypedText("a\xC3\xA7"));  // "aç"
  // Two UTF-8 bytes become the single code 0x87.
  EXPECT_EQ(TakeBuffer(), (std::vector<int>{'a', 0x87}));
  EXPECT_FALSE(platform::PushTypedText("\xE2\x82\xAC"));  // the euro sign has no place there
  EXPECT_FALSE(platform::PushTypedText("\t"));
  // The drain above emptied the buffer, so this shows that neither refused text left a code
  // behind.
  EXPECT_TRUE(platform::KeyboardEmpty());
}

}  // namespace
