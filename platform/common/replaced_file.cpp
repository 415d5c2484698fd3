// Writing a whole file so that readers only ever find the old contents or
// the complete new ones: the same on every system, through the C runtime.
#include <sys/stat.h>
#include <unistd.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace platform {
namespace {

std::optional<std::string> WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::strerror(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeError = errno;
  if (std::fclose(file) != 0 && written) return std::strerror(errno);
  if (!written) return std::strerror(writeError);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteFileReplacing(const std::string& path,
                                              const std::vector<std::uint8_t>& bytes) {
  namespace fs = std::filesystem;
  std::error_code unknown;
  const fs::file_status status = fs::symlink_status(path, unknown);
  // A device, a pipe or a link is written through: renaming over it would
  // replace the device node or the link itself.
  if (fs::exists(status) && !fs::is_regular_file(status)) return WriteInPlace(path, bytes);

  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
#if defined(_WIN32)
  _setmode(fd, _O_BINARY);
#endif
  // mkstemp makes the file readable by its owner only; the new file gets
  // what the umask gives any new file.
  const mode_t mask = static_cast<mode_t>(::umask(0));
  ::umask(mask);
  ::chmod(temporary.c_str(), static_cast<mode_t>(0666 & ~mask));
  const bool written = WriteAllToFile(fd, bytes.data(), bytes.size());
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  std::optional<std::string> failure;
  if (!written) {
    failure = std::strerror(writeError);
  } else if (!closed) {
    failure = std::strerror(errno);
  } else {
    // Replaces a file of that name on Windows too, where rename() refuses.
    std::error_code renamed;
    fs::rename(temporary, path, renamed);
    if (!renamed) return std::nullopt;
    failure = renamed.message();
  }
  std::remove(temporary.c_str());
  return failure;
}

}  // namespace platform
