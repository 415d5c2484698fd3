// JPEG pictures through libjpeg-turbo: every libjpeg error and warning
// (corrupt data, premature end of data) refuses the picture; scanlines are
// decoded as RGBA straight into the picture's rows.
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "pictures/picture_decoders.h"

namespace platform::picture_decoding {

namespace {

// A progressive file may hold any number of scans, each a pass over the
// whole picture: beyond this many the file is refused, and beyond
// kMostPassesPerBudget passes over the file's pixel budget too (an
// ordinary progressive file has about ten).
constexpr int kMostScans = 1000;
constexpr std::uint64_t kMostPassesPerBudget = 16;

struct JpegErrors {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
  bool outOfData = false;
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void Fail(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  errors->manager.format_message(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings refuse the picture as errors do; trace messages are ignored.
void Message(j_common_ptr cinfo, int level) {
  if (level < 0) Fail(cinfo);
}

// The source: the bytes given, with no fake end marker at their end.
struct JpegSource {
  jpeg_source_mgr manager{};
  JpegErrors* errors = nullptr;
};

void InitSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
  source->errors->outOfData = true;
  std::snprintf(source->errors->message, sizeof source->errors->message, "premature end of data");
  std::longjmp(source->errors->jump, 1);
}
void SkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<unsigned long>(count) > src->bytes_in_buffer) FillInput(cinfo);
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<std::size_t>(count);
}
void TermSource(j_decompress_ptr) {}

// The progress monitor, with what the scans may cost.
struct ScanCounter {
  jpeg_progress_mgr manager{};
  std::uint64_t budget = 0;  // the file's pixel budget
};

void CountScans(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (!decompress->is_decompressor) return;
  const auto* counter = reinterpret_cast<const ScanCounter*>(cinfo->progress);
  const std::uint64_t scans = static_cast<std::uint64_t>(std::max(decompress->input_scan_number, 1));
  const std::uint64_t pixels = std::uint64_t{decompress->image_width} * decompress->image_height;
  if (decompress->input_scan_number > kMostScans || scans * pixels > kMostPassesPerBudget * counter->budget) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->message, sizeof errors->message, "too many JPEG scans");
    std::longjmp(errors->jump, 1);
  }
}

// Four-channel (CMYK) pixels to RGB in place; Adobe files store the inks inverted.
void CmykRowToRgba(std::uint8_t* row, int width, bool inverted) {
  for (int x = 0; x < width; ++x, row += 4) {
    unsigned c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    row[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
    row[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    row[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    row[3] = 255;
  }
}

// The part that libjpeg may leave by a long jump: no object with a
// destructor lives here.
DecodeResult ReadJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors, JpegSource& source,
                      ScanCounter& progress, const DecodeJob& job, Picture& picture) {
  if (setjmp(errors.jump)) return DecodeResult::Refused;
  jpeg_create_decompress(&cinfo);
  cinfo.src = &source.manager;
  cinfo.progress = &progress.manager;
  // libjpeg's own buffers (a progressive file's coefficients) are held to
  // what the file's pixels may take.
  cinfo.mem->max_memory_to_use = static_cast<long>(std::min(job.limits.maxPixels, PixelBudget(job)) * 4);
  jpeg_read_header(&cinfo, TRUE);
  if (!WithinLimits(cinfo.image_width, cinfo.image_height, job.limits)) {
    std::snprintf(errors.message, sizeof errors.message, "JPEG size beyond the limits");
    return DecodeResult::Refused;
  }
  const int width = static_cast<int>(cinfo.image_width);
  const int height = static_cast<int>(cinfo.image_height);
  // The same bound for Huffman and arithmetic coding, baseline and
  // progressive.
  if (!FileCanHold(std::uint64_t{cinfo.image_width} * cinfo.image_height, job)) {
    std::snprintf(errors.message, sizeof errors.message, "JPEG larger than its file can hold");
    return DecodeResult::Refused;
  }
  if (job.headerOnly) {
    picture.width = width;
    picture.height = height;
    return DecodeResult::Decoded;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
      cinfo.output_components != 4) {
    std::snprintf(errors.message, sizeof errors.message, "unexpected JPEG output");
    return DecodeResult::Refused;
  }
  if (!AllocatePixels(picture, width, height)) {
    std::snprintf(errors.message, sizeof errors.message, "out of memory");
    return DecodeResult::NoMemory;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = picture.rgba.data() +
                   static_cast<std::size_t>(cinfo.output_scanline) * static_cast<std::size_t>(width) * 4;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) FillInput(&cinfo);
    if (cmyk) CmykRowToRgba(row, width, cinfo.saw_Adobe_marker);
  }
  // The rest of the file, to its end marker, is read and checked too.
  jpeg_finish_decompress(&cinfo);
  return DecodeResult::Decoded;
}

}  // namespace

bool LooksLikeJpeg(const std::uint8_t* bytes, std::size_t size) {
  return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

Outcome DecodeJpeg(const DecodeJob& job, Picture& picture) {
  jpeg_decompress_struct cinfo{};
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = Fail;
  errors.manager.emit_message = Message;
  JpegSource source;
  source.errors = &errors;
  source.manager.init_source = InitSource;
  source.manager.fill_input_buffer = FillInput;
  source.manager.skip_input_data = SkipInput;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = TermSource;
  source.manager.next_input_byte = job.bytes;
  source.manager.bytes_in_buffer = job.size;
  ScanCounter progress;
  progress.manager.progress_monitor = CountScans;
  progress.budget = PixelBudget(job);

  Outcome outcome;
  outcome.result = ReadJpeg(cinfo, errors, source, progress, job, picture);
  jpeg_destroy_decompress(&cinfo);
  if (outcome.result == DecodeResult::Decoded) return outcome;
  if (errors.outOfData) return OutOfData(job);
  outcome.reason = errors.message[0] ? errors.message : "JPEG error";
  return outcome;
}

}  // namespace platform::picture_decoding
