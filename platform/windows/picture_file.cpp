// Reading the start of a picture file on Windows.
#include <windows.h>

#include <algorithm>
#include <new>

#include "pictures/pictures.h"

namespace platform {

FileReadResult ReadFileStart(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                             std::uint64_t& fileSize) {
  bytes.clear();
  fileSize = 0;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileReadResult::CannotOpen;
  struct Closer {
    HANDLE handle;
    ~Closer() { CloseHandle(handle); }
  } closer{file};
  // Only a plain file is a picture file: a device or a pipe is not (a
  // folder does not open without backup semantics).
  if (GetFileType(file) != FILE_TYPE_DISK) return FileReadResult::CannotOpen;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) return FileReadResult::SizeUnknown;
  fileSize = static_cast<std::uint64_t>(size.QuadPart);
  if (fileSize > kMaxPictureFileBytes) return FileReadResult::NoMemory;
  try {
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, limit)));
  } catch (const std::bad_alloc&) {
    return FileReadResult::NoMemory;
  }
  // Invariant: bytes[0, done) hold the file's first `done` bytes.
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file, bytes.data() + done, piece, &got, nullptr)) {
      bytes.clear();
      return FileReadResult::CannotRead;
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return FileReadResult::Read;
}

}  // namespace platform
