// SPDX-License-Identifier: MIT
// The console service: the keyboard buffer, delays in milliseconds and the
// speaker. An extended key reads as 0 followed by its scan code.
#pragma once

#include <cstdint>
#include <deque>

bool KeyPressed();  // a key waits; it stays in the buffer
char ReadKey();     // takes one code, waiting for a key when none is there
void Delay(unsigned milliseconds);
void Sound(unsigned hertz);
void NoSound();

namespace platform {

// A stop check made by work under way (a drawing testing for a key between
// steps): the same answer as KeyPressed, but it tells the host the program is
// busy, so the host neither rests nor takes the program as waiting for input.
bool KeyPressedWhileWorking();

// Keys as the hosts put them into the buffer.
void PushKey(std::uint8_t ascii);
void PushExtendedKey(std::uint8_t scan_code);
// Told of each key as it goes into the buffer (a session recorded); nullptr: none.
using KeyWatcher = void (*)(void* context, bool extended, std::uint8_t code);
void WatchKeys(KeyWatcher watcher, void* context);
void ClearKeyboard();
bool KeyboardEmpty();

// The keyboard buffer, codes in the order read; part of the machine's state
// (machine/state.h).
using KeyboardBuffer = std::deque<std::uint8_t>;
KeyboardBuffer& TheKeyboard();

}  // namespace platform
