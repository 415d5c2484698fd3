// Keys as a person types them, through the system's input queue: pressed in
// order, released in the reverse order, then a moment for the window to take
// them (TypeKeys({VK_MENU, 'F'}) is Alt+F).
#pragma once

#include <windows.h>

#include <vector>

inline void TypeKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> events;
  for (WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    events.push_back(down);
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    events.push_back(up);
  }
  SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
  Sleep(200);
}
