// GIF pictures through giflib: the first frame on a canvas of the logical
// screen's size (pixels outside the frame and the transparent colour are
// clear; only the frame's pixels are held, so a screen far larger than its
// frame costs nothing). Every giflib error refuses the picture, and the rest of the file
// is walked to its trailer, so that a file cut short anywhere is refused.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "pictures/picture_decoders.h"

namespace platform::picture_decoding {

namespace {

// Equal to the -1 that giflib gives as TransparentColor when a graphic control extension names
// none; no pixel index, 0 to 255, can match it.
constexpr int kNoTransparency = -1;

// One position serves both giflib, through Read, and CheckRestOfFile, which goes on where giflib
// stopped. outOfData is not reset once set, so a later giflib error can still be put down to
// missing bytes.
struct GifReader {
  const DecodeJob* job = nullptr;
  std::size_t at = 0;
  bool outOfData = false;
};

// giflib's input callback. A request past the end gets what is left and a short count, which
// giflib treats as an error: with 10 bytes left, a request for 16 copies 10 and sets outOfData.
int Read(GifFileType* gif, GifByteType* into, int count) {
  auto* reader = static_cast<GifReader*>(gif->UserData);
  const std::size_t left = reader->job->size - reader->at;
  std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (wanted > left) {
    reader->outOfData = true;
    wanted = left;
  }
  std::memcpy(into, reader->job->bytes + reader->at, wanted);
  reader->at += wanted;
  return static_cast<int>(wanted);
}

// Owns the giflib handle, so every early return in DecodeGif closes it; a copy would close it
// twice. DGifOpen already reads the header through Read, so the reader needs its job before this
// is constructed.
class GifFile {
 public:
  explicit GifFile(GifReader& reader) { gif_ = DGifOpen(&reader, Read, &error_); }
  ~GifFile() {
    int ignored = 0;
    if (gif_) DGifCloseFile(gif_, &ignored);
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;
  GifFileType* get() const { return gif_; }
  int OpenError() const { return error_; }

 private:
  GifFileType* gif_ = nullptr;
  int error_ = 0;
};

// Missing bytes are looked at before giflib's own code, because only OutOfData can turn a cut
// header into NeedsMore.
Outcome GifFailure(const GifReader& reader, int error) {
  if (reader.outOfData) return OutOfData(*reader.job);
  const char* text = GifErrorString(error);
  return Refuse(text ? text : "GIF error");
}

// Walks the records after the first frame's data to the trailer.
Outcome CheckRestOfFile(const GifReader& reader) {
  const std::uint8_t* b = reader.job->bytes;
  const std::size_t size = reader.job->size;
  std::size_t at = reader.at;
  // Steps over sub-blocks, each a length byte and that many bytes, up to the zero length that ends
  // them; false when the bytes end first.
  const auto skipBlocks = [&]() {
    while (at < size) {
      const std::size_t length = b[at++];
      if (length == 0) return true;
      if (length > size - at) return false;
      at += length;
    }
    return false;
  };
  while (at < size) {
    const std::uint8_t record = b[at++];
    if (record == 0x3B) return Decoded();
    if (record == 0x21) {
      if (at >= size) break;
      ++at;  // the extension's label
      if (!skipBlocks()) break;
    } else if (record == 0x2C) {
      // Nine descriptor bytes, the flags last, and the code size byte after them or after the
      // colour table.
      if (size - at < 10) break;
      const std::uint8_t packed = b[at + 8];
      at += 9;
      if (packed & 0x80) {
        // A local colour table has 2^(n+1) entries of three bytes, n being the low three bits: n =
        // 7 gives 3 << 8 = 768 bytes.
        const std::size_t table = 3u << ((packed & 7) + 1);
        if (table > size - at) break;
        at += table;
      }
      ++at;  // the smallest code size
      if (!skipBlocks()) break;
    } else {
      return Refuse("bad GIF record");
    }
  }
  return Refuse("premature end of data");
}

}  // namespace

bool LooksLikeGif(const std::uint8_t* bytes, std::size_t size) {
  return size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0);
}

Outcome DecodeGif(const DecodeJob& job, Picture& picture) {
  GifReader reader;
  reader.job = &job;
  GifFile file(reader);
  GifFileType* gif = file.get();
  if (!gif) return GifFailure(reader, file.OpenError());
  const int width = gif->SWidth, height = gif->SHeight;
  if (width <= 0 || height <= 0 ||
      !WithinLimits(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), job.limits))
    return Refuse("GIF size beyond the limits");
  if (job.headerOnly) {
    picture.width = width;
    picture.height = height;
    return Decoded();
  }

  // Records up to the first frame: the graphic control extension before it
  // gives its transparent colour.
  int transparent = kNoTransparency;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return GifFailure(reader, gif->Error);
    if (record == IMAGE_DESC_RECORD_TYPE) break;
    if (record == TERMINATE_RECORD_TYPE) return Refuse("GIF without a frame");
    if (record != EXTENSION_RECORD_TYPE) return Refuse("bad GIF record");
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return GifFailure(reader, gif->Error);
    // block[0] is the data's length and the data starts at block + 1. Of several such extensions,
    // the last one that parses counts.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
    }
    // The extension is read to its end, where giflib makes block null; only then can the next
    // record type be read.
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return GifFailure(reader, gif->Error);
    }
  }
  if (DGifGetImageHeader(gif) == GIF_ERROR) return GifFailure(reader, gif->Error);
  const GifImageDesc& frame = gif->Image;
  // On a screen 100 wide, a frame at Left 90 may be at most 10 wide. Later code relies on the
  // frame lying wholly inside.
  if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0 ||
      frame.Width > width - frame.Left || frame.Height > height - frame.Top)
    return Refuse("GIF frame outside its screen");
  const std::uint64_t framePixels =
      static_cast<std::uint64_t>(frame.Width) * static_cast<std::uint64_t>(frame.Height);
  // The budget is held against the frame, not the screen: a file of 1000 bytes may cost 1024 *
  // 1000 + 1048576 = 2072576 pixels.
  if (!FileCanHold(framePixels, job)) return Refuse("GIF larger than its file can hold");
  // The frame's own colour table goes before the screen's.
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours || !colours->Colors || colours->ColorCount <= 0) return Refuse("GIF without colours");

  std::vector<GifPixelType> line;
  try {
    line.resize(static_cast<std::size_t>(frame.Width));
  } catch (const std::bad_alloc&) {
    return Outcome{DecodeResult::NoMemory, "out of memory"};
  }
  // Only the frame's pixels are held: the screen around it is clear.
  if (!AllocatePixels(picture, width, height, frame.Left, frame.Top, frame.Width, frame.Height))
    return Outcome{DecodeResult::NoMemory, "out of memory"};
  const std::size_t rowBytes = static_cast<std::size_t>(frame.Width) * 4;

  // Interlaced frames come in four passes of rows.
  static constexpr int kPassStart[] = {0, 4, 2, 1};
  static constexpr int kPassStep[] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  // For an interlaced frame of 10 rows the file's lines go to rows 0, 8, then 4, then 2, 6, then
  // 1, 3, 5, 7, 9. A pass that starts beyond a short frame reads no line.
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? kPassStart[pass] : 0;
    const int step = frame.Interlace ? kPassStep[pass] : 1;
    for (int row = start; row < frame.Height; row += step) {
      if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return GifFailure(reader, gif->Error);
      std::uint8_t* out = picture.rgba.data() + static_cast<std::size_t>(row) * rowBytes;
      for (int x = 0; x < frame.Width; ++x, out += 4) {
        const int index = line[static_cast<std::size_t>(x)];
        if (index == transparent) {
          // The buffer starts uninitialised, so clear pixels have to be written too.
          std::memset(out, 0, 4);
        } else if (index < colours->ColorCount) {
          const GifColorType& c = colours->Colors[index];
          out[0] = c.Red, out[1] = c.Green, out[2] = c.Blue, out[3] = 255;
        } else {
          // An index beyond the colour table gives opaque black instead of a read past the table.
          out[0] = out[1] = out[2] = 0, out[3] = 255;
        }
      }
    }
  }
  return CheckRestOfFile(reader);
}

}  // namespace platform::picture_decoding
