// Reading the start of a picture file on Linux.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "pictures/pictures.h"

namespace platform {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileReadResult ReadFileStart(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                             std::uint64_t& fileSize) {
  bytes.clear();
  fileSize = 0;
  // Without blocking: opening a pipe for reading would otherwise wait for a
  // writer. The kind of file is checked before anything is read.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return FileReadResult::CannotOpen;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return FileReadResult::SizeUnknown;
  // Only a plain file is a picture file: a folder, a device or a pipe is not.
  if (!S_ISREG(info.st_mode)) return FileReadResult::CannotOpen;
  if (info.st_size < 0) return FileReadResult::SizeUnknown;
  fileSize = static_cast<std::uint64_t>(info.st_size);
  if (fileSize > kMaxPictureFileBytes) return FileReadResult::NoMemory;
  try {
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, limit)));
  } catch (const std::bad_alloc&) {
    return FileReadResult::NoMemory;
  }
  // Invariant: bytes[0, done) hold the file's first `done` bytes.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return FileReadResult::CannotRead;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return FileReadResult::Read;
}

}  // namespace platform
