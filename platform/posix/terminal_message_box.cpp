#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system_message_box.h"

namespace platform::detail {
namespace {

const char* IconWord(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error: return "[error] ";
    case MessageBoxIcon::Warning: return "[warning] ";
    case MessageBoxIcon::Information: return "[information] ";
    case MessageBoxIcon::None: break;
  }
  return "";
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

// The box on the controlling terminal: a framed title, the text, and a wait
// for Enter read from the terminal itself, so that a piped standard input is
// left alone.
bool ShowSystemMessageBox(const std::string& text, const std::string& title, MessageBoxStyle style) {
  int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  std::string box =
      "\n=== " + std::string(IconWord(style.icon)) + title + " ===\n" + text + "\n[ OK: press Enter ]";
  WriteAll(tty, box);
  char c = 0;
  while (::read(tty, &c, 1) == 1 && c != '\n') {
  }
  WriteAll(tty, "\n");
  ::close(tty);
  return true;
}

StreamEnd StandardStreamEnd(int stream) {
  struct stat about {};
  if (::fstat(stream, &about) != 0) return StreamEnd::Nowhere;
  if (::isatty(stream) == 1) return StreamEnd::Terminal;
  // The null device and its kind: open, but nothing reads what goes there.
  if (S_ISCHR(about.st_mode)) return StreamEnd::Nowhere;
  return StreamEnd::PipeOrFile;
}

bool HasTerminal() {
  int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  ::close(tty);
  return true;
}

}  // namespace platform::detail
