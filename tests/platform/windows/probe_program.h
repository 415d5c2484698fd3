// The probe program of the window tests (tests/platform/window_probe.cpp) as a
// running child process on Windows, for the tests that work its window from
// outside: started with $VX_PROBE_MODE, its standard input and output on
// pipes (or on a console of its own), its windows found by class and title.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Where the probe's standard streams lead.
enum class Streams {
  Pipes,       // input, output and error on pipes the test holds
  Console,     // a console of its own, as when a person starts it
  File,        // output and error in a file (Output), input the null device
  NullDevice,  // all three the null device, and no console: as a desktop menu starts it
};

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

  // On a console of its own, or with no stream leading anywhere, the
  // program's boxes show; on pipes and files their text goes to standard
  // error instead.
  bool Start(const std::string& mode, const std::filesystem::path& folder, Streams streams = Streams::Pipes) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr, output = nullptr;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    auto openInherited = [&](const std::string& name, DWORD access, DWORD disposition) {
      return CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    if (streams == Streams::Pipes) {
      if (!CreatePipe(&childIn, &input_, &inherit, 0) || !CreatePipe(&output, &childOut, &inherit, 0))
        return false;
      SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
      SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
    } else if (streams == Streams::File) {
      outputFile_ = folder / "probe_output.txt";
      childIn = openInherited("NUL", GENERIC_READ, OPEN_EXISTING);
      childOut = openInherited(outputFile_.string(), GENERIC_WRITE, CREATE_ALWAYS);
    } else if (streams == Streams::NullDevice) {
      childIn = openInherited("NUL", GENERIC_READ, OPEN_EXISTING);
      childOut = openInherited("NUL", GENERIC_WRITE, OPEN_EXISTING);
    }
    if (streams != Streams::Console) {
      start.dwFlags = STARTF_USESTDHANDLES;
      start.hStdInput = childIn;
      start.hStdOutput = childOut;
      start.hStdError = childOut;
    }
    const DWORD flags = streams == Streams::Console      ? CREATE_NEW_CONSOLE
                        : streams == Streams::NullDevice ? DETACHED_PROCESS
                                                         : CREATE_NO_WINDOW;
    SetEnvironmentVariableA("VX_PROBE_MODE", mode.c_str());
    std::string commandLine = "\"" + BuiltProgram("window_probe").string() + "\"";
    BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, streams != Streams::Console,
                                  flags, nullptr, folder.string().c_str(), &start, &process_);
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

  // What it wrote to its pipe, or to its file.
  std::string Said() {
    if (!outputFile_.empty()) {
      std::ifstream file(outputFile_, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(file), {});
    }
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

  // Ctrl+C at the program's own console (Streams::Console), as a person
  // types it there; false when that console cannot be reached.
  bool PressCtrlC() {
    FreeConsole();
    if (!AttachConsole(process_.dwProcessId)) return false;
    SetConsoleCtrlHandler(nullptr, TRUE);  // this process lets the event pass
    BOOL sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
    return sent != FALSE;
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
  std::filesystem::path outputFile_;
};

}  // namespace program_window_test
