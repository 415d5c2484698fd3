// The probe program of the window tests (tests/platform/window_probe.cpp) as a
// running child process on Windows, for the tests that work its window from
// outside: started with $VX_PROBE_MODE, its standard input and output on
// pipes (or on a console of its own), its windows found by class and title.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "test_paths.h"

namespace program_window_test {

// Polls `done` until it holds or `limit` has passed.
template <typename Condition>
bool Eventually(Condition done, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The probe program of the window tests, started with $VX_PROBE_MODE set to
// `mode`, its standard input and output on pipes; ended at destruction if
// it is still running.
class ProbeProgram {
 public:
  ~ProbeProgram() {
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    if (input_) CloseHandle(input_);
    if (reader_.joinable()) reader_.join();
  }

  // With `onConsole`, the program gets a console of its own instead of the
  // pipes, as when a person starts it: its boxes then show (with standard
  // error redirected they go there as text).
  bool Start(const std::string& mode, const std::filesystem::path& folder, bool onConsole = false) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr, output = nullptr;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    if (!onConsole) {
      if (!CreatePipe(&childIn, &input_, &inherit, 0) || !CreatePipe(&output, &childOut, &inherit, 0))
        return false;
      SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
      SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
      start.dwFlags = STARTF_USESTDHANDLES;
      start.hStdInput = childIn;
      start.hStdOutput = childOut;
      start.hStdError = childOut;
    }
    SetEnvironmentVariableA("VX_PROBE_MODE", mode.c_str());
    std::string commandLine = "\"" + BuiltProgram("window_probe").string() + "\"";
    BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, !onConsole,
                                  onConsole ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW, nullptr,
                                  folder.string().c_str(), &start, &process_);
    SetEnvironmentVariableA("VX_PROBE_MODE", nullptr);
    if (childIn) CloseHandle(childIn);
    if (childOut) CloseHandle(childOut);
    if (!started) {
      if (output) CloseHandle(output);
      process_ = {};
      return false;
    }
    if (!output) return true;
    reader_ = std::thread([this, output] {
      char buffer[256];
      DWORD n = 0;
      while (ReadFile(output, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        std::lock_guard<std::mutex> hold(lock_);
        said_.append(buffer, n);
      }
      CloseHandle(output);
    });
    return true;
  }

  std::string Said() {
    std::lock_guard<std::mutex> hold(lock_);
    return said_;
  }
  bool WaitUntilReady() {
    return Eventually([&] { return Said().find("ready") != std::string::npos; },
                      std::chrono::milliseconds(30000));
  }
  void WriteInput(const std::string& text) {
    DWORD n = 0;
    WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
  }
  // The exit code, or nothing while the program still runs after `limit`.
  std::optional<DWORD> Wait(std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return {};
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

  // A visible top-level window of the program with that class (and title).
  HWND Window(const wchar_t* windowClass, const wchar_t* title = nullptr) {
    struct Search {
      DWORD process;
      const wchar_t* windowClass;
      const wchar_t* title;
      HWND found;
    } search{process_.dwProcessId, windowClass, title, nullptr};
    Eventually([&] {
      EnumWindows(
          [](HWND w, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            wchar_t kind[64] = L"", text[128] = L"";
            GetClassNameW(w, kind, 64);
            GetWindowTextW(w, text, 128);
            if (owner == s->process && IsWindowVisible(w) && wcscmp(kind, s->windowClass) == 0 &&
                (!s->title || wcscmp(text, s->title) == 0))
              s->found = w;
            return s->found ? FALSE : TRUE;
          },
          reinterpret_cast<LPARAM>(&search));
      return search.found != nullptr;
    });
    return search.found;
  }
  // A shown dialog box of the program with that title, once it has set
  // itself up.
  HWND Box(const wchar_t* title) {
    HWND box = Window(L"#32770", title);
    if (box) Sleep(300);
    return box;
  }

 private:
  PROCESS_INFORMATION process_{};
  HANDLE input_ = nullptr;
  std::thread reader_;
  std::mutex lock_;
  std::string said_;
};

}  // namespace program_window_test
