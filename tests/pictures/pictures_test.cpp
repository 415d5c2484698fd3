/*
 * Checks the picture decoder, the header-only measuring, the PNG encoder and the whole-file reader
 * against sample files and against bytes altered in memory. Most tests load a sample with Bytes,
 * change or cut it, and pass it to DecodeWith and MeasureWith, which take explicit limits; Decode
 * is the short way for samples that must succeed. Offsets into the samples are written out as
 * numbers, so the tests depend on the exact bytes of those files. The last tests cover what
 * ReadWholeFile does with pipes, folders, and missing or empty files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cmath>

#include "pictures/pictures.h"
#include "pictures/png_encoder.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;
using platform::DecodeResult;
using platform::FileReadResult;
using platform::Picture;
using platform::PictureLimits;

#if defined(_WIN32)
// Goes into the name of a temporary folder, so that test runs going on at the same time do not
// share it.
unsigned long ProcessId() { return GetCurrentProcessId(); }
#else
unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }
#endif

fs::path Fixture(const std::string& name) { return SourceTree() / "tests/pictures/samples" / name; }

std::vector<std::uint8_t> Bytes(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  // A sample that cannot be read is reported here by name, but the caller still gets a vector back
  // and goes on.
  EXPECT_EQ(platform::ReadWholeFile(Fixture(name).string(), bytes), FileReadResult::Read) << name;
  return bytes;
}

DecodeResult DecodeWith(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits,
                        Picture& picture) {
  std::string reason;
  const DecodeResult result = platform::DecodePicture(bytes.data(), bytes.size(), limits, picture, reason);
  // Holds every test that decodes through here to one rule: the reason is empty exactly when the
  // picture was decoded.
  EXPECT_EQ(result == DecodeResult::Decoded, reason.empty()) << reason;
  return result;
}

DecodeResult MeasureWith(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits, int& width,
                         int& height) {
  std::string reason;
  // The size is passed twice, as the bytes at hand and as the length of the whole file, so the
  // measuring has no more of the file to ask for.
  return platform::MeasurePicture(bytes.data(), bytes.size(), bytes.size(), limits, width, height, reason);
}

// Every layout of one 40 x 30 scene that each format offers.
const struct {
  // Zero asks for exact pixels. The 565 layout keeps 5 bits of red and blue, 32 levels about 8
  // apart, hence its tolerance of 8.
  const char* name;
  int tolerance;  // largest difference of a channel from the PNG's pixels
} kScenes[] = {
    {"scene.png", 0},         {"scene_interlaced.png", 0}, {"scene16.png", 0}, {"scene_palette.png", 0},
    {"scene.gif", 0},         {"scene_interlaced.gif", 0}, {"scene24.bmp", 0}, {"scene32.bmp", 0},
    {"scene_palette.bmp", 0}, {"scene565.bmp", 8},         {"scene.jpg", -12}, {"scene_progressive.jpg", -12},
    {"scene_cmyk.jpg", -12},
};
// (A negative tolerance bounds the mean difference instead: JPEG blurs edges.)

Picture Decode(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(platform::ReadWholeFile(Fixture(name).string(), bytes), FileReadResult::Read) << name;
  Picture picture;
  std::string reason;
  // This overload takes no limits and answers true or false.
  EXPECT_TRUE(platform::DecodePicture(bytes, picture, reason)) << name << ": " << reason;
  return picture;
}

// Alpha defaults to 255, so pixels from formats without transparency are expected to come back
// opaque.
void ExpectPixel(const Picture& p, int x, int y, int r, int g, int b, int a = 255) {
  const std::uint8_t* px = p.PixelAt(x, y);
  EXPECT_EQ(px[0], r) << x << "," << y;
  EXPECT_EQ(px[1], g) << x << "," << y;
  EXPECT_EQ(px[2], b) << x << "," << y;
  EXPECT_EQ(px[3], a) << x << "," << y;
}

TEST(Pictures, LosslessFormatsGiveTheExactPixels) {
  for (const char* name : {"grid.png", "grid.bmp", "grid.gif"}) {
    SCOPED_TRACE(name);
    const Picture p = Decode(name);
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    // The six colours of the grid samples: red, green, blue above black, grey, white. The GIF
    // tests further down rely on the first and the last.
    ExpectPixel(p, 0, 0, 255, 0, 0);
    ExpectPixel(p, 1, 0, 0, 255, 0);
    ExpectPixel(p, 2, 0, 0, 0, 255);
    ExpectPixel(p, 0, 1, 0, 0, 0);
    ExpectPixel(p, 1, 1, 128, 128, 128);
    ExpectPixel(p, 2, 1, 255, 255, 255);
  }
}

// The encoder against the decoder: the grid's pixels come back exactly;
// a size that is not positive gives no PNG.
TEST(Pictures, EncodedPngDecodesToTheSamePixels) {
  // Three bytes per pixel, top row first, with no padding between rows.
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0,   255, 0,   0,   0,   255,
                                         0,   0, 0, 128, 128, 128, 255, 255, 255};
  const std::vector<std::uint8_t> png = platform::EncodePng(3, 2, rgb.data());
  Picture p;
  std::string reason;
  ASSERT_TRUE(platform::DecodePicture(png, p, reason)) << reason;
  ASSERT_EQ(p.width, 3);
  ASSERT_EQ(p.height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Pixel (1, 1) is number 3 * 1 + 1 = 4 and starts at byte 12, the first 128.
      const std::uint8_t* given = rgb.data() + 3 * (3 * y + x);
      ExpectPixel(p, x, y, given[0], given[1], given[2]);
    }
  EXPECT_TRUE(platform::EncodePng(0, 2, rgb.data()).empty());
  EXPECT_TRUE(platform::EncodePng(3, -1, rgb.data()).empty());
}

TEST(Pictures, JpegDecodesToItsSizeAndNearColours) {
  const Picture p = Decode("block.jpg");
  ASSERT_EQ(p.width, 16);
  ASSERT_EQ(p.height, 8);
  // One pixel inside the picture, with a margin of 4 per channel because JPEG does not keep values
  // exactly.
  const std::uint8_t* px = p.PixelAt(7, 3);
  EXPECT_NEAR(px[0], 0x33, 4);
  EXPECT_NEAR(px[1], 0x66, 4);
  EXPECT_NEAR(px[2], 0xcc, 4);
}

TEST(Pictures, AlphaIsKept) {
  const Picture p = Decode("alpha.png");
  ASSERT_EQ(p.width, 4);
  // Red stays 255 at alpha 128: the colours are not multiplied by the alpha.
  ExpectPixel(p, 1, 1, 255, 0, 0, 128);
  EXPECT_EQ(p.PixelAt(0, 0)[3], 0);
}

TEST(Pictures, UndecodableBytesGiveTheDecodersReason) {
  const struct {
    // An empty file, plain text, a PNG signature with no valid chunk behind it, and the two
    // letters that open a BMP with nothing after them.
    std::string bytes;
  } cases[] = {{""}, {"just some text, not a picture\n"}, {"\x89PNG\r\n\x1a\n-truncated"}, {"BM"}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    Picture picture;
    std::string reason;
    EXPECT_FALSE(platform::DecodePicture(bytes, picture, reason)) << c.bytes;
    EXPECT_FALSE(reason.empty());
    // A failed decode must leave the picture without a size.
    EXPECT_EQ(picture.width, 0);
  }
}

TEST(Pictures, EveryFormatAndLayoutGivesTheScenesPixels) {
  const Picture reference = Decode("scene.png");
  ASSERT_EQ(reference.width, 40);
  ASSERT_EQ(reference.height, 30);
  for (const auto& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    const Picture p = Decode(scene.name);
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 30);
    // Four bytes for each of 1200 pixels, 4800 in all. The check is fatal because the loop below
    // indexes the reference by the same positions.
    ASSERT_EQ(p.rgba.size(), 40u * 30 * 4);
    int largest = 0;
    double total = 0;
    for (std::size_t i = 0; i < p.rgba.size(); ++i) {
      // Widened to int first, so the difference can be negative before its absolute value is
      // taken.
      const int difference = std::abs(int{p.rgba[i]} - int{reference.rgba[i]});
      largest = std::max(largest, difference);
      total += difference;
    }
    if (scene.tolerance >= 0) {
      EXPECT_LE(largest, scene.tolerance);
    } else {
      // The mean runs over all 4800 channel bytes, alpha included; a bound of 12 allows a total of
      // 57600.
      EXPECT_LE(total / static_cast<double>(p.rgba.size()), -scene.tolerance);
    }
    int width = 0, height = 0;
    const std::vector<std::uint8_t> bytes = Bytes(scene.name);
    // The size read from the header alone has to agree with the decoded one.
    EXPECT_EQ(MeasureWith(bytes, platform::kPictureLimits, width, height), DecodeResult::Decoded);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
  }
}

TEST(Pictures, FilesCutShortAreRefused) {
  std::vector<std::string> names{"grid.png", "grid.bmp", "grid.gif", "block.jpg", "alpha.png"};
  for (const auto& scene : kScenes) names.emplace_back(scene.name);
  // Integer arithmetic picks the cuts: a file of 204 bytes is tried at 102, 122, 183 and 200. The
  // last shows that losing just the final four bytes is enough to be refused.
  for (const std::string& name : names) {
    const std::vector<std::uint8_t> whole = Bytes(name);
    for (const std::size_t size :
         {whole.size() / 2, whole.size() * 3 / 5, whole.size() * 9 / 10, whole.size() - 4}) {
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      Picture picture;
      EXPECT_EQ(DecodeWith(cut, platform::kPictureLimits, picture), DecodeResult::Refused)
          << name << " cut to " << size << " of " << whole.size();
      // No partly decoded pixels may be handed out.
      EXPECT_TRUE(picture.rgba.empty());
    }
  }
}

TEST(Pictures, DamagedDataIsRefused) {
  const auto changed = [](std::string name, std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = Bytes(name);
    // at() throws if the sample is shorter than the offset, so the test fails instead of writing
    // outside the vector.
    bytes.at(at) = value;
    return bytes;
  };
  std::vector<std::uint8_t> jpegWithHoles = Bytes("scene.jpg");
  // Bytes gone from the middle of the coded data: the decoder meets the end
  // marker early.
  jpegWithHoles.erase(jpegWithHoles.end() - 200, jpegWithHoles.end() - 2);
  // Each case spoils one property of a sample that otherwise decodes. In the GIF, offset 0x4F is
  // the frame's width, so 9 exceeds the screen's 3. In the BMP, offset 10 says where the pixels
  // begin, and 20 lies inside the headers.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"PNG pixel data that fails its check sum", changed("scene.png", 0xC0, 0x55)},
      {"PNG header that fails its check sum", changed("scene.png", 0x14, 0x7F)},
      {"JPEG data with a gap", jpegWithHoles},
      {"JPEG with an unknown marker inside", changed("scene.jpg", 2, 0x01)},
      {"GIF frame wider than its screen", changed("grid.gif", 0x4F, 0x09)},
      {"GIF with a bad record after the frame", changed("grid.gif", 0x5B, 0x00)},
      {"BMP of 2 planes", changed("grid.bmp", 26, 2)},
      {"BMP of 7 bits per pixel", changed("grid.bmp", 28, 7)},
      {"BMP run-length coded", changed("grid.bmp", 30, 1)},
      {"BMP whose pixels begin inside its header", changed("grid.bmp", 10, 20)},
  };
  for (const auto& c : cases) {
    Picture picture;
    EXPECT_EQ(DecodeWith(c.bytes, platform::kPictureLimits, picture), DecodeResult::Refused) << c.what;
  }
}

// A BMP file header and info header for a 24-bit picture of the given size.
std::vector<std::uint8_t> BmpHeader(std::int32_t width, std::int32_t height) {
  // 14 bytes of file header and 40 of info header. Everything not set below stays zero, including
  // the compression field, which means uncompressed.
  std::vector<std::uint8_t> b(54, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    // Lowest byte first. Negative sizes arrive as two's complement, so a height of -1 is stored as
    // four bytes of FF.
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  // The file size field counts the headers only. The one-row picture below appends pixels without
  // updating it and must still decode, so the decoder cannot insist on this field.
  put32(2, 54);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  return b;
}

// `name` (a JPEG) with the size in its frame header changed, and its frame
// marker made `marker` (0xC2 progressive, 0xC9 arithmetic-coded).
std::vector<std::uint8_t> JpegCodedAs(const std::string& name, std::uint8_t marker, int width, int height) {
  std::vector<std::uint8_t> bytes = Bytes(name);
  // Looks for the first FF C0 or FF C2 pair without walking the segments, starting behind the
  // two-byte start marker. The bound keeps at + 8 inside the vector. If no pair is found the bytes
  // come back unchanged.
  for (std::size_t at = 2; at + 9 < bytes.size(); ++at) {
    if (bytes[at] != 0xFF || (bytes[at + 1] != 0xC0 && bytes[at + 1] != 0xC2)) continue;
    bytes[at + 1] = marker;
    // Height comes before width, each with its high byte first: 16000 is stored as 3E 80.
    bytes[at + 5] = static_cast<std::uint8_t>(height >> 8), bytes[at + 6] = static_cast<std::uint8_t>(height);
    bytes[at + 7] = static_cast<std::uint8_t>(width >> 8), bytes[at + 8] = static_cast<std::uint8_t>(width);
    break;
  }
  return bytes;
}

TEST(Pictures, SizesBeyondTheLimitsOrTheFileAreRefusedFromTheHeader) {
  // Each claim fails on its size alone. A 24-bit BMP of 16000 x 16000 needs 768,000,000 bytes of
  // pixels, and this one has none. A negative height is legal and means top-down rows, but INT_MIN
  // has no positive counterpart in 32 bits.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } claims[] = {
      {"BMP header of 16000 x 16000 pixels and no pixels", BmpHeader(16000, 16000)},
      {"BMP of 0 x 5", BmpHeader(0, 5)},
      {"BMP of -3 x 5", BmpHeader(-3, 5)},
      {"BMP of 3 x 0", BmpHeader(3, 0)},
      {"BMP of 3 x INT_MIN", BmpHeader(3, INT32_MIN)},
      {"BMP beyond the side limit", BmpHeader(16385, -1)},
      {"84-byte PNG of 16384 x 16384", Bytes("claims_too_much.png")},
      {"1809-byte JPEG of 16000 x 16000", JpegCodedAs("scene.jpg", 0xC0, 16000, 16000)},
  };
  for (const auto& c : claims) {
    Picture picture;
    EXPECT_EQ(DecodeWith(c.bytes, platform::kPictureLimits, picture), DecodeResult::Refused) << c.what;
    int width = 0, height = 0;
    EXPECT_EQ(MeasureWith(c.bytes, platform::kPictureLimits, width, height), DecodeResult::Refused) << c.what;
  }
  // A top-down BMP whose one row is all there.
  std::vector<std::uint8_t> oneRow = BmpHeader(2, -1);
  // Two pixels in blue, green, red order, first red and then blue, with two bytes of padding to
  // reach 8.
  oneRow.insert(oneRow.end(), {0, 0, 255, 255, 0, 0, 0, 0});
  Picture picture;
  ASSERT_EQ(DecodeWith(oneRow, platform::kPictureLimits, picture), DecodeResult::Decoded);
  ExpectPixel(picture, 0, 0, 255, 0, 0);
  ExpectPixel(picture, 1, 0, 0, 0, 255);

  // The limits of the caller hold for every format, measured or decoded.
  const PictureLimits limits[] = {{39, 10000}, {100, 40 * 30 - 1}};
  // Each limit breaks one bound by one: a side of 39 against the width of 40, and 1199 pixels
  // against 1200.
  for (const auto& scene : kScenes) {
    const std::vector<std::uint8_t> bytes = Bytes(scene.name);
    for (const PictureLimits& limit : limits) {
      EXPECT_EQ(DecodeWith(bytes, limit, picture), DecodeResult::Refused) << scene.name;
      int width = 0, height = 0;
      EXPECT_EQ(MeasureWith(bytes, limit, width, height), DecodeResult::Refused) << scene.name;
    }
    // The bounds are inclusive: a picture exactly at both limits is decoded.
    EXPECT_EQ(DecodeWith(bytes, PictureLimits{40, 40 * 30}, picture), DecodeResult::Decoded) << scene.name;
  }
}

// Every format and coding is held to one bound in decoded pixels for the
// bytes of its file, so a small file never costs much memory or time.
TEST(Pictures, AFileClaimingMorePixelsThanItsBytesCanHoldIsRefused) {
  // The sizes claimed are far out of proportion to the bytes: 3000 x 3000 is 9,000,000 pixels from
  // a JPEG of 1809 bytes. Baseline, progressive and arithmetic coding each have a case, so no
  // coding escapes the bound.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } claims[] = {
      {"8 KB one-bit PNG of 8192 x 8192 (256 MB as RGBA)", Bytes("one_bit_blank.png")},
      {"arithmetic-coded JPEG of 4000 x 4000", JpegCodedAs("scene.jpg", 0xC9, 4000, 4000)},
      {"progressive JPEG of 3000 x 3000", JpegCodedAs("scene_progressive.jpg", 0xC2, 3000, 3000)},
      {"baseline JPEG of 3000 x 3000", JpegCodedAs("scene.jpg", 0xC0, 3000, 3000)},
  };
  for (const auto& c : claims) {
    SCOPED_TRACE(c.what);
    // Guards against a sample that failed to load: an empty vector would be refused too, but for
    // another reason.
    ASSERT_GT(c.bytes.size(), 100u);
    int width = 0, height = 0;
    std::string reason;
    EXPECT_EQ(platform::MeasurePicture(c.bytes.data(), c.bytes.size(), c.bytes.size(),
                                       platform::kPictureLimits, width, height, reason),
              DecodeResult::Refused);
    // The wording tells this refusal apart from one for the caller's limits or for damaged data.
    EXPECT_NE(reason.find("larger than its file can hold"), std::string::npos) << reason;
    Picture picture;
    EXPECT_EQ(DecodeWith(c.bytes, platform::kPictureLimits, picture), DecodeResult::Refused);
  }
}

std::vector<std::uint8_t> Prefix(const std::string& name, std::size_t size) {
  std::vector<std::uint8_t> bytes = Bytes(name);
  // The minimum keeps resize from growing a short file with zeros.
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

// scene.jpg: its markers up to the start of its scan, and a little more.
constexpr std::size_t kJpegHeaderBytes = 0x170;

TEST(Pictures, AGifFrameSmallerThanItsScreenIsHeldAloneOnAClearScreen) {
  const auto put16 = [](std::vector<std::uint8_t>& b, std::size_t at, int v) {
    // Low byte first, as GIF stores its numbers: 16381 becomes FD 3F.
    b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const struct {
    // The frame is 3 x 2 throughout. In the last case it starts at 16381 and ends exactly at the
    // screen's width of 16384, which is still allowed. The clear point lies outside the frame in
    // each case.
    int screenWidth, screenHeight, frameLeft, frameTop, clearX, clearY;
  } cases[] = {{8, 5, 2, 1, 7, 4}, {16000, 16000, 0, 0, 15999, 15999}, {16384, 3, 16381, 1, 0, 0}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> gif = Bytes("grid.gif");  // a 3 x 2 frame
    put16(gif, 6, c.screenWidth);
    put16(gif, 8, c.screenHeight);
    put16(gif, 0x4B, c.frameLeft);
    put16(gif, 0x4D, c.frameTop);
    Picture p;
    ASSERT_EQ(DecodeWith(gif, platform::kPictureLimits, p), DecodeResult::Decoded) << c.screenWidth;
    EXPECT_EQ(p.width, c.screenWidth);
    EXPECT_EQ(p.height, c.screenHeight);
    // The 16000 x 16000 screen would take 1,024,000,000 bytes as RGBA, yet 24 are held. So `rgba`
    // must not be indexed by the picture's width and height; PixelAt accounts for the frame's
    // place.
    EXPECT_EQ(p.rgba.size(), 3u * 2 * 4);  // the frame's pixels only
    ExpectPixel(p, c.frameLeft, c.frameTop, 255, 0, 0);
    ExpectPixel(p, c.frameLeft + 2, c.frameTop + 1, 255, 255, 255);
    ExpectPixel(p, c.clearX, c.clearY, 0, 0, 0, 0);
  }
  // A frame that reaches past its screen is refused.
  std::vector<std::uint8_t> gif = Bytes("grid.gif");
  // Left edge 1 plus width 3 makes 4, one more than the screen's 3.
  put16(gif, 0x4B, 1);
  Picture p;
  EXPECT_EQ(DecodeWith(gif, platform::kPictureLimits, p), DecodeResult::Refused);
}

TEST(Pictures, MeasuringReadsOnlyTheHeader) {
  // Pixel data damaged or missing: the size is still known, the pixels not.
  std::vector<std::uint8_t> damaged = Bytes("scene.png");
  // Flipping all bits changes the byte whatever its value was.
  damaged.at(0xC0) ^= 0xFF;
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // Length of the whole file, which the prefix alone does not tell. For the BMP it is 54 + 30
    // rows of 120 bytes = 3654. The GIF prefix is 13 bytes plus a colour table sized by the low
    // three bits of byte 10: a value of 1 means 4 colours, 12 bytes.
    std::size_t fileSize;
  } cases[] = {
      {"damaged PNG", damaged, damaged.size()},
      {"JPEG up to its first scan", Prefix("scene.jpg", kJpegHeaderBytes), 1809},
      {"BMP headers", Prefix("scene24.bmp", 54), 3654},
      {"GIF headers and colour table", Prefix("scene.gif", 13 + (3u << ((Bytes("scene.gif")[10] & 7) + 1))),
       204},
  };
  for (const auto& c : cases) {
    int width = 0, height = 0;
    std::string reason;
    EXPECT_EQ(platform::MeasurePicture(c.bytes.data(), c.bytes.size(), c.fileSize, platform::kPictureLimits,
                                       width, height, reason),
              DecodeResult::Decoded)
        << c.what << ": " << reason;
    EXPECT_EQ(width, 40) << c.what;
    EXPECT_EQ(height, 30) << c.what;
  }
  Picture picture;
  // The same damaged PNG that could be measured is refused once its pixels are needed.
  EXPECT_EQ(DecodeWith(damaged, platform::kPictureLimits, picture), DecodeResult::Refused);

  // A header that goes on past the bytes given asks for more of the file.
  const std::vector<std::uint8_t> whole = Bytes("scene.jpg");
  // Both sizes end before the header has given the picture's size.
  for (const std::size_t size : {std::size_t{4}, std::size_t{30}}) {
    int width = 0, height = 0;
    std::string reason;
    EXPECT_EQ(platform::MeasurePicture(whole.data(), size, whole.size(), platform::kPictureLimits, width,
                                       height, reason),
              DecodeResult::NeedsMore);
    // Now the file is said to end where the bytes do, so there is nothing more to ask for and the
    // answer turns into a refusal.
    EXPECT_EQ(
        platform::MeasurePicture(whole.data(), size, size, platform::kPictureLimits, width, height, reason),
        DecodeResult::Refused);
  }
}

#if defined(_WIN32)
TEST(Pictures, ADeviceOrAPipeIsRefusedWithoutReadingIt) {
  // The pipe's server never writes: a read from it would wait for ever.
  const std::string pipeName = "\\\\.\\pipe\\vx_pictures_" + std::to_string(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0,
                                 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  for (const std::string& path : {std::string("NUL"), pipeName}) {
    // Starts with one byte, so the check below proves that a failed read empties the vector.
    std::vector<std::uint8_t> bytes{1};
    EXPECT_EQ(platform::ReadWholeFile(path, bytes), FileReadResult::CannotOpen) << path;
    EXPECT_TRUE(bytes.empty()) << path;
  }
  CloseHandle(pipe);
}
#else
TEST(Pictures, AFifoIsRefusedWithoutWaitingForAWriter) {
  // In this style the child process runs the test again from its start. The process id in the name
  // gives the child a FIFO of its own; otherwise its mkfifo would meet the parent's and fail.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path fifo = fs::temp_directory_path() / ("vx_pictures_fifo_" + std::to_string(::getpid()));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The child turns the result into its exit code. If the read blocks, the alarm's signal ends the
  // child, which does not count as exiting with 0, so the test fails instead of hanging.
  EXPECT_EXIT(
      {
        ::alarm(10);  // a read that waits ends here
        std::vector<std::uint8_t> bytes;
        std::exit(platform::ReadWholeFile(fifo.string(), bytes) == FileReadResult::CannotOpen ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  fs::remove(fifo);
}
#endif

TEST(Pictures, ReadWholeFileResults) {
  const fs::path dir = fs::temp_directory_path() / ("vx_pictures_" + std::to_string(ProcessId()));
  fs::create_directories(dir);
  // Filled beforehand to show that a failed read clears what was there.
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_EQ(platform::ReadWholeFile((dir / "missing.png").string(), bytes), FileReadResult::CannotOpen);
  EXPECT_TRUE(bytes.empty());
  // A folder counts as something that cannot be opened, on every platform.
  EXPECT_EQ(platform::ReadWholeFile(dir.string(), bytes), FileReadResult::CannotOpen);
  { std::ofstream(dir / "empty.png", std::ios::binary); }
  // An empty file is a successful read of no bytes, not a failure.
  EXPECT_EQ(platform::ReadWholeFile((dir / "empty.png").string(), bytes), FileReadResult::Read);
  EXPECT_TRUE(bytes.empty());
  {
    std::ofstream out(dir / "five.bin", std::ios::binary);
    // The length is given because the text holds a zero byte. Binary mode keeps Windows from
    // turning the newline into two bytes.
    out.write("a\0b\xff\n", 5);
  }
  EXPECT_EQ(platform::ReadWholeFile((dir / "five.bin").string(), bytes), FileReadResult::Read);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0xff, '\n'}));
  fs::remove_all(dir);
}

}  // namespace
