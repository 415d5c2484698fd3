/*
 * Wraps the POSIX file calls the program needs: comparing names, describing the standard streams,
 * temporary files, and reading and writing through descriptors. Failures come back as return
 * values, not exceptions. Temporary files have no lasting name, so their descriptor is what keeps
 * them alive until CloseTemporaryFile.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace platform {

// Device and inode together identify a file, so hard links and symbolic links to one file compare
// equal. If either name cannot be examined, the answer is false.
bool NameTheSameFile(const std::string& first, const std::string& second) {
  struct stat firstInfo, secondInfo;
  if (stat(first.c_str(), &firstInfo) != 0 || stat(second.c_str(), &secondInfo) != 0) return false;
  return firstInfo.st_dev == secondInfo.st_dev && firstInfo.st_ino == secondInfo.st_ino;
}

bool IsFolder(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

// Anything but a regular file returns early, with only its name and terminal flag filled in.
StandardStream DescribeStandardStream(int fd, const char* name, bool fromStart) {
  StandardStream stream;
  stream.name = name;
  stream.terminal = isatty(fd) == 1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return stream;
  stream.regularFile = true;
  stream.length = status.st_size;
  // A descriptor opened for appending writes at the end wherever it stands.
  const int flags = fcntl(fd, F_GETFL);
  if (!fromStart && flags != -1 && (flags & O_APPEND) != 0) return stream;
  off_t here = lseek(fd, 0, SEEK_CUR);
  // Input is in place at offset 0, output at the file's end: with 100 bytes in the file, output at
  // offset 100 is in place, at 0 it is not. A failed lseek gives -1, which matches neither.
  stream.inPlace = here == (fromStart ? 0 : status.st_size);
  return stream;
}

}  // namespace

StandardStream StandardInput() { return DescribeStandardStream(0, "/dev/stdin", true); }

StandardStream StandardOutput() { return DescribeStandardStream(1, "/dev/stdout", false); }

StandardStream StandardError() { return DescribeStandardStream(2, "/dev/stderr", false); }

void MoveStandardOutputToItsEnd() {
  struct stat status;
  if (fstat(1, &status) == 0 && S_ISREG(status.st_mode)) lseek(1, 0, SEEK_END);
}

const char* DiscardingDeviceName() { return "/dev/null"; }

// The caller owns the descriptor; -1 means that both ways failed.
int OpenUnnamedTemporaryFile() {
  const char* variable = std::getenv("TMPDIR");
  const std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a named one, its name removed at once.
  std::string name = folder + "/compactor-XXXXXX";
  // mkostemp writes the chosen name over the X's, so the string must be modifiable, and unlink
  // then sees the real name.
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

bool OpenStreamOnTemporaryFile(std::filebuf& stream, int fd, std::ios::openmode mode) {
  // The descriptor's own name: a new open of the same unnamed file.
  stream.close();
  // Opening anew gives the stream a file offset of its own, apart from that of fd. The close
  // before it matters because a filebuf that is already open refuses to open.
  return stream.open("/proc/self/fd/" + std::to_string(fd), mode | std::ios::binary) != nullptr;
}

void CloseTemporaryFile(int fd) { close(fd); }

// A write may take only part of the bytes, so the loop goes on from where it stopped. On false,
// some of the bytes may already be in the file.
bool WriteAllToFile(int fd, const void* bytes, std::size_t length) {
  const char* from = static_cast<const char*>(bytes);
  while (length > 0) {
    ssize_t written = write(fd, from, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    from += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// pread leaves the descriptor's offset alone. The result may be less than length; 0 means the end
// of the file and -1 a failure.
std::int64_t ReadFileAt(int fd, void* to, std::size_t length, std::int64_t offset) {
  for (;;) {
    ssize_t got = pread(fd, to, length, offset);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

void PlainFile::Close() {
  if (fd_ >= 0) close(fd_);
  // Forgetting the number makes a second Close harmless; otherwise it could close an unrelated
  // file that had been given the same number.
  fd_ = -1;
}

PlainFileOpen OpenPlainFile(const std::string& path, PlainFile& file, std::uint64_t& size) {
  size = 0;
  // Without blocking: opening a pipe for reading would otherwise wait for a
  // writer. The kind of file is checked before anything is read.
  PlainFile opened(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (opened.fd() < 0) return PlainFileOpen::CannotOpen;
  struct stat info {};
  if (fstat(opened.fd(), &info) != 0) return PlainFileOpen::SizeUnknown;
  if (!S_ISREG(info.st_mode)) return PlainFileOpen::CannotOpen;
  if (info.st_size < 0) return PlainFileOpen::SizeUnknown;
  size = static_cast<std::uint64_t>(info.st_size);
  // Reached only after every check, so on failure the caller's file is left as it was.
  file = std::move(opened);
  return PlainFileOpen::Opened;
}

// The duplicate shares its file offset with fd, so a seek through one moves the other.
PlainFile DuplicateFile(int fd) { return PlainFile(fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

// With the signal ignored, a write past the limit fails with EFBIG and WriteAllToFile returns
// false, instead of the process being ended.
void FailWritesPastTheFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
