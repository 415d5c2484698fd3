/*
 * Estimates progress from outside the work: a thread samples the process's count of bytes read and
 * sets it against the input's size, so the coding itself reports nothing. The constructor starts
 * the thread only when there is a terminal and a usable count. The destructor raises `stopping`
 * under the mutex, wakes the thread and joins it, which also waits for the line to be cleared.
 */
#include "programs/compactor/progress_line.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/system_info.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFirstShown = std::chrono::seconds(1);
constexpr auto kRedrawn = std::chrono::milliseconds(200);
constexpr int kWidth = 79;  // the line never reaches the last column
constexpr size_t kBarWidth = 20;

// The size of a regular input, -1 for any other.
std::int64_t InputSize(const std::string& inputName) {
  std::error_code failed;
  // The error code keeps a missing or unreadable file from throwing; it simply has no known size.
  if (inputName == "-" || !std::filesystem::is_regular_file(inputName, failed)) return -1;
  std::uintmax_t size = std::filesystem::file_size(inputName, failed);
  return failed ? -1 : static_cast<std::int64_t>(size);
}

std::string Rate(double bytesPerSecond) {
  char text[32];
  if (bytesPerSecond >= 1e9)
    std::snprintf(text, sizeof text, "%.1f GB/s", bytesPerSecond / 1e9);
  else
    std::snprintf(text, sizeof text, "%.1f MB/s", bytesPerSecond / 1e6);
  return text;
}

// Writes `text` at the start of the line.
void WriteOverLine(const std::string& text) {
  std::fputc('\r', stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The line for `done` bytes of `total` (-1: not known) at `rate` bytes a
// second, `width` columns wide at most.
std::string Format(const std::string& name, std::int64_t done, std::int64_t total, double rate, int width) {
  std::string figures;
  if (total > 0) {
    // Never 100% while the work goes on.
    const std::int64_t percent = std::clamp<std::int64_t>(done * 100 / total, 0, 99);
    // Rounds down: 50% fills 10 of the 20 places, and 99%, the highest shown, fills 19.
    const size_t filled = static_cast<size_t>(percent) * kBarWidth / 100;
    figures.append("[").append(filled, '#').append(kBarWidth - filled, '.').append("] ");
    figures.append(std::to_string(percent)).append("%");
  } else {
    figures = std::to_string(done / 1000000) + " MB read";
  }
  figures += "  " + Rate(rate);
  // What the figures and two spaces leave for the name: figures of 37 characters in a width of 79
  // leave 40.
  const size_t room = static_cast<size_t>(std::max(0, width - static_cast<int>(figures.size()) - 2));
  std::string shownName = name;
  if (shownName.size() > room) {
    shownName.clear();
    // Keeps the end of a long name: with room for 40, "..." and its last 37 characters. Below 4
    // not even one character would fit after the dots, so the name is dropped.
    if (room >= 4) shownName.append("...").append(name, name.size() - (room - 3), std::string::npos);
  }
  return shownName.empty() ? figures : shownName + "  " + figures;
}

}  // namespace

ProgressLine::ProgressLine(Mode mode, const std::string& inputName, Coding coding) {
  if (mode == Off || !platform::StandardError().terminal || platform::BytesReadByProcess() < 0) return;
  const std::int64_t size = InputSize(inputName);
  // Compression reads a regular input twice (counting, then coding).
  const int passes = size >= 0 && coding == Coding::Compress ? 2 : 1;
  watcher =
      std::thread(&ProgressLine::watch, this, inputName == "-" ? "standard input" : inputName, size, passes);
}

ProgressLine::~ProgressLine() {
  // No thread was started, so there is nothing to stop or clear.
  if (!watcher.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(mutex);
    stopping = true;
  }
  stopped.notify_all();
  watcher.join();
}

void ProgressLine::watch(std::string name, std::int64_t total, int passes) {
  const Clock::time_point start = Clock::now();
  const std::int64_t readBefore = platform::BytesReadByProcess();
  size_t shownWidth = 0;
  std::unique_lock<std::mutex> hold(mutex);
  // Waiting releases the mutex, so the destructor can set `stopping`; work that ends within the
  // first second draws nothing.
  if (!stopped.wait_for(hold, kFirstShown, [this] { return stopping; })) {
    do {
      // With two passes over a 100 MB input, 150 MB read counts as 75 MB done. The rate below is
      // scaled the same way.
      const std::int64_t done =
          std::max<std::int64_t>(0, platform::BytesReadByProcess() - readBefore) / passes;
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      std::string line = Format(name, done, total, static_cast<double>(done) / seconds, kWidth);
      const size_t width = line.size();
      // Blanks cover the tail of a longer line before it: 57 characters after 60 get 3 spaces.
      if (width < shownWidth) line += std::string(shownWidth - width, ' ');
      shownWidth = width;
      WriteOverLine(line);
    } while (!stopped.wait_for(hold, kRedrawn, [this] { return stopping; }));
  }
  if (shownWidth > 0) {
    // Overwrites the line with blanks; the empty text after it only brings the cursor back to the
    // start.
    WriteOverLine(std::string(shownWidth, ' '));
    WriteOverLine("");
  }
}
