/*
 * Runs a private openbox for the tests and tells whether a window manager is active on the
 * display. Start gives it an empty configuration folder and a copied environment, then polls
 * WindowManagerRuns until the manager answers, its process ends or the time is up. The destructor
 * stops the process before it removes the folder, so the object must live as long as the manager
 * is needed.
 */
#include "window_manager.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "xvfb_server.h"

extern char** environ;

namespace window_test {
namespace {

// The window named by `property` on `window` ("-root" or "-id N"), 0 when none.
unsigned long WindowProperty(const std::string& window, const char* property) {
  CommandResult shown = RunShell("xprop " + window + " -notype " + property + " 2>/dev/null");
  std::size_t at = shown.output.find("# 0x");
  if (shown.status != 0 || at == std::string::npos) return 0;
  // Skipping two characters lands on the "0x", which base 16 accepts: "# 0x20000a" gives 0x20000a.
  return std::strtoul(shown.output.c_str() + at + 2, nullptr, 16);
}

}  // namespace

bool WindowManagerRuns() {
  unsigned long check = WindowProperty("-root", "_NET_SUPPORTING_WM_CHECK");
  // The window named on the root must name itself too. A property left behind by a manager that
  // has ended fails this, since its window is gone.
  return check != 0 && WindowProperty("-id " + std::to_string(check), "_NET_SUPPORTING_WM_CHECK") == check;
}

WindowManager::~WindowManager() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  if (!configHome_.empty()) std::filesystem::remove_all(configHome_, ignored);
}

bool WindowManager::Start(double seconds) {
  if (!HaveTools({"openbox", "xprop"})) return false;
  const std::string config = VX_OPENBOX_CONFIG;
  // An empty configuration folder of its own: no menu, autostart or theme of
  // the user's.
  configHome_ = (std::filesystem::temp_directory_path() /
                 ("vx_openbox_" + std::to_string(::getpid()) + "_" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                    .string();
  std::filesystem::create_directories(configHome_);
  std::vector<std::string> settings;
  for (char** entry = environ; *entry; ++entry) {
    // An inherited entry is dropped rather than followed by a second one, as a lookup may stop at
    // the first match.
    if (std::string(*entry).rfind("XDG_CONFIG_HOME=", 0) != 0) settings.emplace_back(*entry);
  }
  settings.push_back("XDG_CONFIG_HOME=" + configHome_);
  // These pointers lead into the strings of `settings`, so that vector must be complete by now and
  // outlive the spawn.
  std::vector<char*> envp;
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"openbox", "--config-file", config.c_str(), "--sm-disable", nullptr};
  int rc = posix_spawnp(&pid_, "openbox", &actions, nullptr, const_cast<char* const*>(argv), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // The id is unspecified after a failed spawn, and the destructor signals any positive one.
    pid_ = -1;
    return false;
  }
  KillWhenThisProcessEnds(pid_, "openbox");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!WindowManagerRuns()) {
    // An early end is noticed and reaped here, without waiting for the deadline. After a timeout
    // the id stays set, and the destructor stops the process.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace window_test
