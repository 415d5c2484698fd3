// PNG pictures through libpng: every libpng error and warning refuses the
// picture, the image is read to its end chunk, and rows are expanded to
// 8-bit RGBA by libpng straight into the picture's rows.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "pictures/picture_decoders.h"

namespace platform::picture_decoding {

namespace {

// Chunks the pictures do not use: skipped unread, so that their own
// oddities (colour profiles, text) neither cost memory nor refuse a picture.
constexpr png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zT"
    "Xt";
constexpr int kIgnoredChunkCount = sizeof(kIgnoredChunks) / 5;

struct PngReader {
  const DecodeJob* job = nullptr;
  std::size_t at = 0;
  bool outOfData = false;
  char message[128] = {};
};

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message ? message : "PNG error");
  png_longjmp(png, 1);
}

void Read(png_structp png, png_bytep into, png_size_t count) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (count > reader->job->size - reader->at) {
    reader->outOfData = true;
    png_error(png, "premature end of data");
  }
  std::memcpy(into, reader->job->bytes + reader->at, count);
  reader->at += count;
}

// The part that libpng may leave by a long jump: no object with a
// destructor lives here.
DecodeResult ReadPng(png_structp png, png_infop info, const DecodeJob& job, Picture& picture,
                     const char*& reason) {
  if (setjmp(png_jmpbuf(png))) return DecodeResult::Refused;
  png_set_read_fn(png, png_get_error_ptr(png), Read);
  png_set_user_limits(png, static_cast<png_uint_32>(job.limits.maxSide),
                      static_cast<png_uint_32>(job.limits.maxSide));
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
  // Benign errors are errors here.
  png_set_benign_errors(png, 0);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (!WithinLimits(width, height, job.limits)) {
    reason = "PNG size beyond the limits";
    return DecodeResult::Refused;
  }
  // Counted in the pixels the rows expand to, not in the stored bytes: a
  // one-bit row holds 8 pixels a byte.
  if (!FileCanHold(std::uint64_t{width} * height, job)) {
    reason = "PNG larger than its file can hold";
    return DecodeResult::Refused;
  }
  if (job.headerOnly) {
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    return DecodeResult::Decoded;
  }

  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) {
    reason = "unexpected PNG row format";
    return DecodeResult::Refused;
  }
  if (!AllocatePixels(picture, static_cast<int>(width), static_cast<int>(height))) {
    reason = "out of memory";
    return DecodeResult::NoMemory;
  }
  // Interlaced passes each add their pixels to the rows already read.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y)
      png_read_row(png, picture.rgba.data() + std::size_t{y} * width * 4, nullptr);
  // The rest of the file, to its end chunk, is read and checked too.
  png_read_end(png, nullptr);
  return DecodeResult::Decoded;
}

}  // namespace

bool LooksLikePng(const std::uint8_t* bytes, std::size_t size) {
  return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

Outcome DecodePng(const DecodeJob& job, Picture& picture) {
  PngReader reader;
  reader.job = &job;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, Fail, Fail);
  if (!png) return Outcome{DecodeResult::NoMemory, "out of memory"};
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Outcome{DecodeResult::NoMemory, "out of memory"};
  }
  Outcome outcome;
  const char* reason = nullptr;
  outcome.result = ReadPng(png, info, job, picture, reason);
  png_destroy_read_struct(&png, &info, nullptr);
  if (outcome.result == DecodeResult::Decoded) return outcome;
  if (reader.outOfData) return OutOfData(job);
  outcome.reason = reason ? reason : reader.message;
  return outcome;
}

}  // namespace platform::picture_decoding
