// A window manager on the private X server of a test: openbox with the
// tree's own configuration (tests/platform/fltk/openbox-rc.xml), so that nothing of
// the user's is read. Killed when the object goes.
#pragma once

#include <sys/types.h>
#include <string>

namespace window_test {

class WindowManager {
 public:
  WindowManager() = default;
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Starts openbox on $DISPLAY and waits until it manages windows (its check
  // window names itself on the root). False when openbox is missing or does
  // not come up within `seconds`.
  bool Start(double seconds = 10);

 private:
  pid_t pid_ = -1;
  std::string configHome_;
};

// True when a manager runs on $DISPLAY: the root's _NET_SUPPORTING_WM_CHECK
// names a window that names itself the same way.
bool WindowManagerRuns();

}  // namespace window_test
