// Picture files: POSIX file reads, stb_image decoding.
#include "platform/pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

// The decoder is compiled here, with internal linkage so that it can never
// clash with another copy in the program, and for the four formats only.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace platform {

static_assert(STBI_MAX_DIMENSIONS == kMaxPictureSide);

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

FileReadResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return FileReadResult::CannotOpen;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return FileReadResult::SizeUnknown;
  // Only a plain file is a picture file: a folder or a device cannot be opened as one.
  if (!S_ISREG(info.st_mode)) return FileReadResult::CannotOpen;
  if (info.st_size < 0) return FileReadResult::SizeUnknown;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > kMaxPictureFileBytes) return FileReadResult::NoMemory;
  try {
    bytes.resize(static_cast<std::size_t>(size));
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

bool DecodePicture(const std::vector<std::uint8_t>& bytes, Picture& picture, std::string& failureReason) {
  // The decoder reports its failure reason through a per-thread slot; the
  // lock keeps decodes of several threads from interleaving anyway.
  static std::mutex decoderLock;
  std::lock_guard<std::mutex> guard(decoderLock);
  picture = Picture{};
  if (bytes.empty()) {
    failureReason = "empty file";
    return false;
  }
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    failureReason = "file too large";
    return false;
  }
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                          &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    failureReason = reason ? reason : "unknown failure";
    return false;
  }
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace platform
