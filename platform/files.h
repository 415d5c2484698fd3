// Files as the compressor needs them beyond the streams: whether two names
// lead to one file, holding on to an output file to see whether it still has
// a name, and unnamed temporary files with plain descriptor reads and writes.
//
// A file's identity is what the system keeps for it, not its name: the device
// and inode here, the volume serial number and file index on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// True when both names exist and lead to the same file, however they are
// spelled (a relative or absolute name, a hard or symbolic link).
bool NameTheSameFile(const std::string& first, const std::string& second);

// True when `name` is a folder.
bool IsFolder(const std::string& name);

// Standard input or output as the streams, which open files by name, reach
// them.
struct StandardStream {
  std::string name;  // "" where the system has no name for it
  bool terminal = false;
  bool regularFile = false;  // opened by name, standard output is appended to
  std::int64_t length = 0;   // a regular file's length
  // False for a regular file whose descriptor does not stand where its name
  // would go on from: standard input not at its start, standard output not
  // at its end.
  bool inPlace = true;
};
StandardStream StandardInput();
StandardStream StandardOutput();
StandardStream StandardError();

// After standard output was written by its name: when it is a file, its
// descriptor is moved to the file's end, so that what the process (or the
// shell that shares the descriptor) writes next follows what was written.
void MoveStandardOutputToItsEnd();

// The name of the device that takes any bytes and keeps none.
const char* DiscardingDeviceName();

// A new, empty file in $TMPDIR (else the system's folder for temporary files),
// open for reading and writing in binary mode, that no other program finds by
// name; -1 if none can be made. The system removes it once it is closed and
// no stream has it open, at the latest when the process ends, however it ends.
int OpenUnnamedTemporaryFile();

// Opens `stream` with `mode` (binary is added) on the temporary file `fd`
// is open on, at its start and with a position of its own, as an open of the
// file by name would. False when it cannot.
bool OpenStreamOnTemporaryFile(std::filebuf& stream, int fd, std::ios::openmode mode);

// Closes a descriptor of OpenUnnamedTemporaryFile.
void CloseTemporaryFile(int fd);

// Writes all `length` bytes; false when a write fails.
bool WriteAllToFile(int fd, const void* bytes, std::size_t length);

// Reads up to `length` bytes at `offset`; several threads may read one
// descriptor at once. The count read (0 at the end), or -1 on a failure. The
// descriptor's own position stays here and is undefined on Windows: seek it
// before reading through it again.
std::int64_t ReadFileAt(int fd, void* to, std::size_t length, std::int64_t offset);

// A descriptor of its own on a plain file, for ReadFileAt; closed with the
// object. Empty (-1) when there is none.
class PlainFile {
 public:
  PlainFile() = default;
  explicit PlainFile(int fd) : fd_(fd) {}
  PlainFile(PlainFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  PlainFile& operator=(PlainFile&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;
  ~PlainFile() { Close(); }
  int fd() const { return fd_; }
  void Close();

 private:
  int fd_ = -1;
};

enum class PlainFileOpen {
  Opened,
  CannotOpen,   // no such file, no access, or not a plain file (a folder, a device, a pipe)
  SizeUnknown,  // opened, but the system does not tell its size
};

// Opens `path` for reading when it is a plain file, without ever waiting
// (a pipe is refused, not waited on), and tells its size.
PlainFileOpen OpenPlainFile(const std::string& path, PlainFile& file, std::uint64_t& size);

// A descriptor of its own on the file `fd` is open on.
PlainFile DuplicateFile(int fd);

// Writes `bytes` as the whole file `path`: into a new file beside it that
// then takes the name, so that a failure leaves an earlier file of that name
// as it was and never half a file. A device, a pipe or a symbolic link is
// written through instead. Nothing, or the reason of the failure as the
// system words it ("No such file or directory").
std::optional<std::string> WriteFileReplacing(const std::string& path,
                                              const std::vector<std::uint8_t>& bytes);

// From now on a write past the file size limit (ulimit -f) fails with
// EFBIG, as a write to a full disk fails, instead of ending the process by
// SIGXFSZ with no word. Nothing on Windows, which has no such limit.
void FailWritesPastTheFileSizeLimit();

}  // namespace platform
