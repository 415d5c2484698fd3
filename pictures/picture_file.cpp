// Reading the start of a picture file, the same on every system: the file
// is opened through the platform's files (a plain file only, never waiting
// on a pipe) and read from its start at offsets.
#include <algorithm>
#include <new>

#include "pictures/pictures.h"
#include "platform/files.h"

namespace platform {

FileReadResult ReadFileStart(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                             std::uint64_t& fileSize) {
  bytes.clear();
  fileSize = 0;
  PlainFile file;
  switch (OpenPlainFile(path, file, fileSize)) {
    case PlainFileOpen::Opened: break;
    case PlainFileOpen::CannotOpen: return FileReadResult::CannotOpen;
    case PlainFileOpen::SizeUnknown: return FileReadResult::SizeUnknown;
  }
  if (fileSize > kMaxPictureFileBytes) return FileReadResult::NoMemory;
  try {
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, limit)));
  } catch (const std::bad_alloc&) {
    return FileReadResult::NoMemory;
  }
  // Invariant: bytes[0, done) hold the file's first `done` bytes.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::int64_t got =
        ReadFileAt(file.fd(), bytes.data() + done, bytes.size() - done, static_cast<std::int64_t>(done));
    if (got < 0) {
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
