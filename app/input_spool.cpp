#include "app/input_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bitstream/read_block.h"
#include "huffman/limits.h"
#include "vx/support.h"

namespace {

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A file with no name in `folder`, open for reading and writing; -1 if none
// can be made. Where the file system has no unnamed files, a named one is
// made and its name removed at once.
int OpenUnnamedFile(const std::string& folder) {
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = folder + "/compactor-XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

bool WriteAll(int fd, const unsigned char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool CanReadTwice(ibitstream& input) {
  return input.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in) != std::streampos(-1);
}

void TakeIntoTemporaryFile(ibitstream& input, const char* failure, const char* inputName, bool limited) {
  const std::string cannotStore = std::string(failure) + " Cannot keep a temporary copy of the " + inputName + ".";
  int fd = OpenUnnamedFile(TemporaryFolder());
  if (fd < 0) FatalError(cannotStore);

  std::vector<unsigned char> block(kCountBlockSize);
  uint64_t total = 0;
  for (;;) {
    std::streamsize got = ReadBlock(input, block.data(), kCountBlockSize);
    if (got <= 0) break;
    total += static_cast<uint64_t>(got);
    if (limited && total >= kInputLimit) FatalError(InputTooLargeMessage(failure));
    if (!WriteAll(fd, block.data(), static_cast<size_t>(got))) FatalError(cannotStore);
  }
  if (input.bad()) FatalError(std::string(failure) + " Cannot read the " + inputName + ".");

  // The stream opens files by name; the descriptor's own name in /proc
  // reaches the unnamed file.
  input.close();
  input.clear();
  input.open(("/proc/self/fd/" + std::to_string(fd)).c_str());
  close(fd);
  if (input.fail()) FatalError(cannotStore);
}
