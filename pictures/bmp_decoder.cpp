// BMP pictures: a reader of our own for the uncompressed forms (1, 4, 8,
// 16, 24 and 32 bits per pixel, with palettes or bit-field masks), under
// the core, info and later headers. Every field is checked against the
// bytes present before it is used; rows are read straight into the picture.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "pictures/picture_decoders.h"

namespace platform::picture_decoding {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kPlainRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

std::uint32_t Read16(const std::uint8_t* at) { return at[0] | (std::uint32_t{at[1]} << 8); }
std::uint32_t Read32(const std::uint8_t* at) {
  return at[0] | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) | (std::uint32_t{at[3]} << 24);
}

// One colour channel packed in a pixel value: where it lies and how wide.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;  // mask >> shift

  static bool Make(std::uint32_t mask, Channel& channel) {
    channel = Channel{};
    if (mask == 0) return true;
    channel.mask = mask;
    while (((mask >> channel.shift) & 1) == 0) ++channel.shift;
    channel.maximum = mask >> channel.shift;
    // The bits of a channel lie side by side.
    return (channel.maximum & (channel.maximum + 1)) == 0;
  }
  std::uint8_t Of(std::uint32_t value) const {
    if (maximum == 0) return 0;
    const std::uint64_t v = (value & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255 + maximum / 2) / maximum);
  }
};

struct BmpHeader {
  std::uint32_t dataOffset = 0;
  std::uint32_t headerBytes = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows top first
  int bitsPerPixel = 0;
  std::uint32_t compression = kPlainRgb;
  std::uint32_t paletteCount = 0;
  int paletteEntryBytes = 4;
  std::size_t paletteOffset = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  bool hasMasks = false;
};

Outcome ReadHeader(const DecodeJob& job, BmpHeader& h) {
  const std::uint8_t* b = job.bytes;
  if (job.size < kFileHeaderBytes + 4) return OutOfData(job);
  h.dataOffset = Read32(b + 10);
  h.headerBytes = Read32(b + 14);
  const std::size_t infoEnd = kFileHeaderBytes + h.headerBytes;
  // 44 is this library's own older files: the 40-byte header and the zero
  // colour entry after it, counted together.
  if (h.headerBytes != 12 && h.headerBytes != 40 && h.headerBytes != 44 && h.headerBytes != 52 &&
      h.headerBytes != 56 && h.headerBytes != 108 && h.headerBytes != 124)
    return Refuse("unknown BMP header");
  if (job.size < infoEnd) return OutOfData(job);
  const std::uint8_t* info = b + kFileHeaderBytes;
  std::uint32_t planes = 0;
  if (h.headerBytes == 12) {
    h.width = Read16(info + 4);
    h.height = Read16(info + 6);
    planes = Read16(info + 8);
    h.bitsPerPixel = static_cast<int>(Read16(info + 10));
    h.paletteEntryBytes = 3;
  } else {
    h.width = static_cast<std::int32_t>(Read32(info + 4));
    h.height = static_cast<std::int32_t>(Read32(info + 8));
    planes = Read16(info + 12);
    h.bitsPerPixel = static_cast<int>(Read16(info + 14));
    h.compression = Read32(info + 16);
    h.paletteCount = Read32(info + 32);
  }
  if (planes != 1) return Refuse("bad BMP planes");
  const int bpp = h.bitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return Refuse("bad BMP bit count");
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    if (bpp != 16 && bpp != 32) return Refuse("bad BMP bit fields");
    // The masks follow an info header of 40 bytes; later headers hold them.
    if (h.headerBytes == 40 || h.headerBytes == 44) {
      const std::size_t maskCount = h.compression == kAlphaBitFields ? 4 : 3;
      const std::size_t masksAt = kFileHeaderBytes + 40;
      if (job.size < masksAt + 4 * maskCount) return OutOfData(job);
      for (std::size_t i = 0; i < maskCount; ++i) h.masks[i] = Read32(b + masksAt + 4 * i);
      h.paletteOffset = std::max(infoEnd, masksAt + 4 * maskCount);
    } else {
      const std::size_t maskCount = h.headerBytes >= 56 ? 4 : 3;
      for (std::size_t i = 0; i < maskCount; ++i) h.masks[i] = Read32(info + 40 + 4 * i);
      h.paletteOffset = infoEnd;
    }
    h.hasMasks = true;
  } else if (h.compression == kPlainRgb) {
    h.paletteOffset = infoEnd;
  } else {
    return Refuse("compressed BMP");
  }
  if (h.height == std::numeric_limits<std::int32_t>::min()) return Refuse("bad BMP height");
  if (!WithinLimits(static_cast<std::uint64_t>(std::max<std::int64_t>(h.width, 0)),
                    static_cast<std::uint64_t>(h.height < 0 ? -h.height : h.height), job.limits))
    return Refuse("BMP size beyond the limits");
  if (!FileCanHold(static_cast<std::uint64_t>(h.width) *
                       static_cast<std::uint64_t>(h.height < 0 ? -h.height : h.height),
                   job))
    return Refuse("BMP larger than its file can hold");

  if (bpp <= 8) {
    const std::uint32_t most = 1u << bpp;
    if (h.paletteCount == 0 || h.paletteCount > most) h.paletteCount = most;
  } else {
    h.paletteCount = 0;
  }
  // The palette lies between the headers and the pixels.
  const std::uint64_t paletteEnd =
      h.paletteOffset + std::uint64_t{h.paletteCount} * static_cast<std::uint64_t>(h.paletteEntryBytes);
  if (bpp <= 8 && paletteEnd > h.dataOffset) return Refuse("BMP palette overlaps the pixels");
  if (h.dataOffset < h.paletteOffset) return Refuse("BMP pixels overlap the header");

  // The rows the header claims must all be in the file (the last one may
  // lack its padding).
  const std::uint64_t stride =
      ((static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(bpp) + 31) / 32) * 4;
  const std::uint64_t lastRow =
      (static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(bpp) + 7) / 8;
  const std::uint64_t rows = static_cast<std::uint64_t>(h.height < 0 ? -h.height : h.height);
  if (std::uint64_t{h.dataOffset} + stride * (rows - 1) + lastRow > job.fileSize)
    return Refuse("premature end of data");
  return Decoded();
}

}  // namespace

bool LooksLikeBmp(const std::uint8_t* bytes, std::size_t size) {
  return size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

Outcome DecodeBmp(const DecodeJob& job, Picture& picture) {
  BmpHeader h;
  if (Outcome header = ReadHeader(job, h); header.result != DecodeResult::Decoded) return header;
  const int width = static_cast<int>(h.width);
  const int height = static_cast<int>(h.height < 0 ? -h.height : h.height);
  if (job.headerOnly) {
    picture.width = width;
    picture.height = height;
    return Decoded();
  }
  // ReadHeader checked that the palette and every row lie inside the bytes.
  std::array<std::array<std::uint8_t, 4>, 256> palette{};
  for (auto& entry : palette) entry = {0, 0, 0, 255};
  for (std::uint32_t i = 0; i < h.paletteCount; ++i) {
    const std::uint8_t* e = job.bytes + h.paletteOffset +
                            static_cast<std::size_t>(i) * static_cast<std::size_t>(h.paletteEntryBytes);
    palette[i] = {e[2], e[1], e[0], 255};
  }
  std::array<Channel, 4> channels;
  const int bpp = h.bitsPerPixel;
  std::array<std::uint32_t, 4> masks = h.masks;
  if (!h.hasMasks && bpp == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (!h.hasMasks && bpp == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
  for (std::size_t i = 0; i < 4; ++i)
    if (!Channel::Make(masks[i], channels[i])) return Refuse("bad BMP bit fields");

  if (!AllocatePixels(picture, width, height)) return Outcome{DecodeResult::NoMemory, "out of memory"};
  const std::size_t stride =
      ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp) + 31) / 32) * 4;
  bool anyAlpha = false;
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* in = job.bytes + h.dataOffset + static_cast<std::size_t>(row) * stride;
    const int y = h.height < 0 ? row : height - 1 - row;
    std::uint8_t* out =
        picture.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    for (int x = 0; x < width; ++x, out += 4) {
      if (bpp <= 8) {
        const int bit = x * bpp;
        const unsigned index = (in[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1u << bpp) - 1);
        std::memcpy(out, palette[index].data(), 4);
      } else if (bpp == 24) {
        const std::uint8_t* p = in + static_cast<std::size_t>(x) * 3;
        out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = 255;
      } else {
        const std::uint32_t v = bpp == 16 ? Read16(in + x * 2) : Read32(in + static_cast<std::size_t>(x) * 4);
        out[0] = channels[0].Of(v), out[1] = channels[1].Of(v), out[2] = channels[2].Of(v);
        out[3] = channels[3].maximum ? channels[3].Of(v) : 255;
        anyAlpha = anyAlpha || out[3] != 0;
      }
    }
  }
  // An alpha mask whose every value is 0 is taken for an unused fourth byte.
  if (channels[3].maximum && !anyAlpha)
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
  return Decoded();
}

}  // namespace platform::picture_decoding
