// Picture files: POSIX file reads, and the choice of decoder by the file's
// first bytes.
#include "platform/pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/picture_decoders.h"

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

using picture_decoding::DecodeJob;
using picture_decoding::Outcome;

// Tries each format's signature in turn and hands the job to the first decoder that matches. A
// decoder that fails may leave the picture partly filled, so callers use it only when the outcome
// is Decoded.
Outcome RunDecoder(const DecodeJob& job, Picture& picture) {
  namespace d = picture_decoding;
  if (job.size == 0) return d::Refuse("empty file");
  if (d::LooksLikePng(job.bytes, job.size)) return d::DecodePng(job, picture);
  if (d::LooksLikeJpeg(job.bytes, job.size)) return d::DecodeJpeg(job, picture);
  if (d::LooksLikeGif(job.bytes, job.size)) return d::DecodeGif(job, picture);
  if (d::LooksLikeBmp(job.bytes, job.size)) return d::DecodeBmp(job, picture);
  // Too few bytes to tell the kind: more of the file may tell.
  if (job.size < 8 && job.fileSize > job.size) return Outcome{DecodeResult::NeedsMore, "header cut short"};
  return d::Refuse("not a picture of a known kind");
}

}  // namespace

// Sets the geometry only once the memory is held, so a failed call leaves those fields as they
// were.
bool picture_decoding::AllocatePixels(Picture& picture, int width, int height, int left, int top,
                                      int storedWidth, int storedHeight) {
  try {
    // The casts widen before multiplying: 30000 x 30000 x 4 is 3,600,000,000, beyond a 32-bit int.
    // New bytes are left uninitialised, so the decoder must write them all.
    picture.rgba.resize(static_cast<std::size_t>(storedWidth) * static_cast<std::size_t>(storedHeight) * 4);
  } catch (const std::bad_alloc&) {
    // A failed resize keeps the old contents, so they are dropped here.
    picture.rgba = PixelBuffer();
    return false;
  }
  picture.width = width;
  picture.height = height;
  picture.left = left;
  picture.top = top;
  picture.storedWidth = storedWidth;
  picture.storedHeight = storedHeight;
  return true;
}

// The stored rectangle is the whole picture, at offset (0, 0).
bool picture_decoding::AllocatePixels(Picture& picture, int width, int height) {
  return AllocatePixels(picture, width, height, 0, 0, width, height);
}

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

DecodeResult DecodePicture(const std::uint8_t* bytes, std::size_t size, const PictureLimits& limits,
                           Picture& picture, std::string& failureReason) {
  picture = Picture{};
  failureReason.clear();
  // The size serves as file size too, as these bytes are the whole file.
  const DecodeJob job{bytes, size, size, limits, false};
  Outcome outcome = RunDecoder(job, picture);
  // There is nothing more to supply, so a request for more bytes becomes a refusal with the same
  // reason.
  if (outcome.result == DecodeResult::NeedsMore) outcome = picture_decoding::Refuse(outcome.reason);
  if (outcome.result != DecodeResult::Decoded) {
    // Drops any dimensions or rows written before the failure.
    picture = Picture{};
    failureReason = outcome.reason.empty() ? "unknown failure" : outcome.reason;
  }
  return outcome.result;
}

DecodeResult MeasurePicture(const std::uint8_t* bytes, std::size_t size, std::uint64_t fileSize,
                            const PictureLimits& limits, int& width, int& height, std::string& failureReason) {
  width = height = 0;
  failureReason.clear();
  Picture header;
  const DecodeJob job{bytes, size, std::max<std::uint64_t>(fileSize, size), limits, true};
  Outcome outcome = RunDecoder(job, header);
  // Out of bytes with nothing more in the file is a truncated file.
  if (outcome.result == DecodeResult::NeedsMore && job.fileSize <= size)
    outcome = picture_decoding::Refuse("premature end of data");
  if (outcome.result == DecodeResult::Decoded) {
    width = header.width;
    height = header.height;
  } else {
    failureReason = outcome.reason.empty() ? "unknown failure" : outcome.reason;
  }
  return outcome.result;
}

}  // namespace platform
