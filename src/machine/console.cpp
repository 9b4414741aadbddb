// SPDX-License-Identifier: MIT
#include "machine/console.h"

#include "machine/host.h"

namespace {
platform::KeyboardBuffer& Buffer() {
  return platform::TheKeyboard();
}
}  // namespace

// Polls first, so that keys the host pushes during the poll count; the key stays queued for
// ReadKey.
bool KeyPressed() {
  platform::CurrentHost().Poll(false);
  return !Buffer().empty();
}

// Waits while the queue is empty. An extended key takes two calls: the first returns 0, the second
// its scan code.
char ReadKey() {
  while (Buffer().empty()) platform::CurrentHost().WaitForInput();
  const std::uint8_t code = Buffer().front();
  Buffer().pop_front();
  return static_cast<char>(code);
}

void Delay(unsigned milliseconds) {
  platform::CurrentHost().Delay(milliseconds);
}

void Sound(unsigned hertz) {
  platform::CurrentHost().Sound(hertz);
}

void NoSound() {
  platform::CurrentHost().NoSound();
}

namespace platform {

bool KeyPressedWhileWorking() {
  CurrentHost().Poll(true);
  return !Buffer().empty();
}

namespace {
KeyWatcher key_watcher = nullptr;
void* key_watcher_context = nullptr;
}  // namespace

// There is one watcher at a time: a new one replaces the last, and nullptr stops the calls.
void WatchKeys(KeyWatcher watcher, void* context) {
  key_watcher = watcher;
  key_watcher_context = context;
}

// The key is queued before the watcher is called, so the watcher finds it already in the buffer.
void PushKey(std::uint8_t ascii) {
  Buffer().push_back(ascii);
  if (key_watcher != nullptr) key_watcher(key_watcher_context, false, ascii);
}

// The watcher is called once for the two queued bytes.
void PushExtendedKey(std::uint8_t scan_code) {
  Buffer().push_back(0);
  Buffer().push_back(scan_code);
  if (key_watcher != nullptr) key_watcher(key_watcher_context, true, scan_code);
}

void ClearKeyboard() {
  Buffer().clear();
}

bool KeyboardEmpty() {
  return Buffer().empty();
}

}  // namespace platform
