#include "programs/vxdraw/watched_run.h"

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/rerun.h"
#include "platform/escaped_text.h"
#include "platform/file_watch.h"
#include "programs/vxdraw/graphics_operations.h"
#include "programs/vxdraw/script_line.h"
#include "programs/vxdraw/script_runner.h"
#include "support/fatal_error_handler.h"
#include "vx/graphics.h"

namespace vxdraw {

namespace {

// A change of the file since the run began: the run is left for a new one.
// The library's waits ask for it through a plain function, so it lives
// here. The program ends from other threads (File > Exit, Ctrl+C) while the
// watch waits: the lock and the condition are never destroyed.
std::atomic<bool> fileChanged{false};
std::mutex& newsLock = *new std::mutex;
std::condition_variable& news = *new std::condition_variable;

bool RunToBeLeft() { return fileChanged.load(); }

void TellFileChanged() {
  {
    std::lock_guard<std::mutex> hold(newsLock);
    fileChanged = true;
  }
  news.notify_all();
  graphics::WakeWaits();
}

// A refusal of the library (FatalError) inside a watched run: it ends the
// run, not the program.
struct Refusal {
  std::string message;
};
[[noreturn]] void ThrowRefusal(const std::string& message) { throw Refusal{message}; }

// The operations as a watched run calls them: its first InitGraphics starts
// the drawing afresh in the open window, and a new window size is noted,
// since the window keeps the one it was made with.
class WatchedOperations {
 public:
  WatchedOperations() : runner_(Operations()) {}
  ScriptRunner& Runner() { return runner_; }
  void StartRun() { initializedThisRun_ = false; }
  bool Initialized() const { return windowOpen_; }

 private:
  std::vector<Operation> Operations() {
    std::vector<Operation> operations = GraphicsOperations();
    for (Operation& operation : operations) {
      if (operation.name == "InitGraphics") {
        operation.call = [this, call = operation.call](const std::vector<Value>& values) {
          const bool first = !initializedThisRun_;
          initializedThisRun_ = true;
          if (first && windowOpen_) {
            graphics::StartDrawingAfresh();
            return std::optional<Value>();
          }
          auto result = call(values);
          windowOpen_ = true;
          return result;
        };
      } else if (operation.name == "RequestWindowSize") {
        operation.call = [this, call = operation.call](const std::vector<Value>& values) {
          if (windowOpen_ && (std::get<double>(values[0]) != DrawingWidth() ||
                              std::get<double>(values[1]) != DrawingHeight()))
            std::cerr << "vxdraw: the window keeps its size of " << DrawingWidth() << " x " << DrawingHeight()
                      << " inches; start vxdraw again for the new size" << std::endl;
          return call(values);
        };
      }
    }
    return operations;
  }

  ScriptRunner runner_;
  bool windowOpen_ = false;
  bool initializedThisRun_ = false;
};

enum class RunEnd { Drawn, Failed, Left };

struct RunOutcome {
  RunEnd end = RunEnd::Drawn;
  std::string message;  // when Failed: "line N: ..." or what else went wrong
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// One run of the script's text. Every line is parsed before the first one
// runs, so a line that does not parse leaves the drawing as it was.
RunOutcome RunOnce(WatchedOperations& operations, const std::string& text) {
  const std::vector<std::string> lines = LinesOf(text);
  std::vector<ScriptRunner::Call> calls(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (auto error =
            operations.Runner().ParseLine(i == 0 ? WithoutByteOrderMark(lines[i]) : lines[i], calls[i]))
      return {RunEnd::Failed, "line " + std::to_string(i + 1) + ": " + *error};

  operations.StartRun();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (RunToBeLeft()) return {RunEnd::Left, ""};
    try {
      ScriptRunner::RunCall(calls[i], std::cout);
    } catch (const Refusal& refusal) {
      return {RunEnd::Failed, "line " + std::to_string(i + 1) + ": " + refusal.message};
    }
  }
  if (RunToBeLeft()) return {RunEnd::Left, ""};
  return {RunEnd::Drawn, ""};
}

std::optional<std::string> ReadScript(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open the script " + path;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return "cannot read the script " + path;
  return std::nullopt;
}

void Report(const std::string& message, bool windowOpen) {
  const std::string text = "vxdraw: " + platform::EscapeControlBytes(message);
  std::cout.flush();
  std::cerr << text << std::endl;
  if (windowOpen) SetGraphicsTitle(text);
}

// Waits until the file changed since the run began.
void WaitForChange() {
  std::unique_lock<std::mutex> hold(newsLock);
  news.wait(hold, [] { return fileChanged.load(); });
}

}  // namespace

std::optional<std::string> WatchScript(const std::string& script,
                                       const std::optional<WatchedPicture>& picture) {
  auto opened = std::make_unique<platform::FileWatch>(script);
  if (!opened->Failure().empty()) return "--watch " + script + ": " + opened->Failure();
  // Never destroyed: the program ends while the watcher waits on it.
  platform::FileWatch* watch = opened.release();
  graphics::SetWaitEnder(RunToBeLeft);
  support::SetFatalErrorHandler(ThrowRefusal);
  std::thread([watch, script] {
    while (watch->WaitForChange()) TellFileChanged();
    std::cerr << "vxdraw: --watch " << script << ": " << watch->Failure() << std::endl;
  }).detach();

  WatchedOperations operations;
  raster::Bitmap lastGood;
  std::optional<std::string> lastText;  // of the last run that was not left
  for (;;) {
    fileChanged = false;  // a change from here on starts the run over
    std::string text;
    if (auto error = ReadScript(script, text)) {
      Report(*error, operations.Initialized());
    } else if (text != lastText) {
      const RunOutcome outcome = RunOnce(operations, text);
      if (outcome.end == RunEnd::Left) {
        lastText.reset();
        continue;
      }
      lastText = text;
      if (outcome.end == RunEnd::Failed) {
        if (!lastGood.empty()) graphics::ShowCopyOfDrawing(lastGood);
        Report(outcome.message, operations.Initialized());
      } else if (!operations.Initialized()) {
        Report("the script has no drawing (it never calls InitGraphics)", false);
      } else {
        RefreshDisplay();  // nothing else shows it: the watch waits at no console prompt
        lastGood = graphics::CopyOfDrawing();
        if (picture)
          if (auto failed = WriteDrawing(picture->path, picture->format)) Report(*failed, true);
      }
    }
    WaitForChange();
  }
}

}  // namespace vxdraw
