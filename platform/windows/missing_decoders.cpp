// The Windows build has no PNG, JPEG or GIF library yet: those pictures are
// refused with the reason, BMP pictures decode as everywhere.
#include <cstring>

#include "platform/picture_decoders.h"
#include "platform/png_encoder.h"

namespace platform::picture_decoding {

// The signatures, so that such a file is named for what it is.
bool LooksLikePng(const std::uint8_t* bytes, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}
bool LooksLikeJpeg(const std::uint8_t* bytes, std::size_t size) {
  return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}
bool LooksLikeGif(const std::uint8_t* bytes, std::size_t size) {
  return size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0);
}

Outcome DecodePng(const DecodeJob&, Picture&) {
  return Refuse("PNG pictures are not in the Windows build yet");
}
Outcome DecodeJpeg(const DecodeJob&, Picture&) {
  return Refuse("JPEG pictures are not in the Windows build yet");
}
Outcome DecodeGif(const DecodeJob&, Picture&) {
  return Refuse("GIF pictures are not in the Windows build yet");
}

}  // namespace platform::picture_decoding

namespace platform {

// No PNG library in the Windows build yet: there is no PNG to give.
std::vector<std::uint8_t> EncodePng(int, int, const std::uint8_t*) { return {}; }

}  // namespace platform
