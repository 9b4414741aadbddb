#include "machine/console.h"

#include "machine/host.h"

namespace {
platform::KeyboardBuffer& Buffer() {
  return platform::TheKeyboard();
}
}  // namespace

bool KeyPressed() {
  platform::CurrentHost().Poll(false);
  return !Buffer().empty();
}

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

void PushKey(std::uint8_t ascii) {
  Buffer().push_back(ascii);
}

void PushExtendedKey(std::uint8_t scan_code) {
  Buffer().push_back(0);
  Buffer().push_back(scan_code);
}

void ClearKeyboard() {
  Buffer().clear();
}

bool KeyboardEmpty() {
  return Buffer().empty();
}

}  // namespace platform
