// Input made for tests and the host: the pointer moved, pressed and wheeled
// at screen points, keys pressed and text typed, all through SendInput.
#include "win/input.h"
#include "win/metrics.h"

namespace folio::win {

namespace {

void SendOne(INPUT input) { SendInput(1, &input, sizeof(INPUT)); }

INPUT MouseInput(DWORD flags, POINT screen, DWORD data = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  SIZE size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Normalised so that it maps back to the very pixel.
  in.mi.dx = static_cast<LONG>((static_cast<long long>(screen.x) * 65536 + size.cx - 1) / size.cx);
  in.mi.dy = static_cast<LONG>((static_cast<long long>(screen.y) * 65536 + size.cy - 1) / size.cy);
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in.mi.mouseData = data;
  return in;
}

DWORD DownFlag(MouseButton b) {
  return b == MouseButton::Left ? MOUSEEVENTF_LEFTDOWN : b == MouseButton::Right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_MIDDLEDOWN;
}

}  // namespace

void MouseMoveTo(POINT screen) { SendOne(MouseInput(0, screen)); }
void MouseDown(MouseButton button, POINT screen) { SendOne(MouseInput(DownFlag(button), screen)); }
void MouseUp(MouseButton button, POINT screen) { SendOne(MouseInput(DownFlag(button) << 1, screen)); }
void MouseClick(MouseButton button, POINT screen) {
  MouseDown(button, screen);
  MouseUp(button, screen);
}
void MouseWheel(int delta, POINT screen) {
  SendOne(MouseInput(MOUSEEVENTF_WHEEL, screen, static_cast<DWORD>(delta)));
}

void KeyDown(BYTE vk) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  SendOne(in);
}

void KeyUp(BYTE vk) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = KEYEVENTF_KEYUP;
  SendOne(in);
}

void KeyPress(BYTE vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void TypeText(std::u16string_view text) {
  for (char16_t ch : text) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = ch;
    in.ki.dwFlags = KEYEVENTF_UNICODE;
    SendOne(in);
    in.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendOne(in);
  }
}

void TypeKeys(std::u16string_view text) {
  for (char16_t ch : text) {
    // Printable characters only: control characters come by their own keys.
    const SHORT key = ch >= 0x20 && ch < 0x7F ? VkKeyScanW(ch) : -1;
    if (key == -1) {
      TypeText(std::u16string_view(&ch, 1));
      continue;
    }
    const bool shift = (HIBYTE(key) & 1) && GetAsyncKeyState(VK_SHIFT) >= 0;
    if (shift) KeyDown(VK_SHIFT);
    KeyPress(LOBYTE(key));
    if (shift) KeyUp(VK_SHIFT);
  }
}

}  // namespace folio::win
