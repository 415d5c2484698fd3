/*
 * Checks file reading and picture decoding with small fixtures of known pixels and with bytes that
 * are no picture. Decode joins the two steps, reading a fixture whole and handing its bytes to the
 * decoder. Its failures are recorded without stopping the test, so the tests assert the size
 * before they look at pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/pictures.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;
using platform::FileReadResult;
using platform::Picture;

fs::path Fixture(const std::string& name) { return SourceTree() / "tests/platform/pictures" / name; }

Picture Decode(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(platform::ReadWholeFile(Fixture(name).string(), bytes), FileReadResult::Read) << name;
  Picture picture;
  std::string reason;
  EXPECT_TRUE(platform::DecodePicture(bytes, picture, reason)) << name << ": " << reason;
  return picture;
}

// A pixel is four bytes in the order red, green, blue, alpha; opaque is the default.
void ExpectPixel(const Picture& p, int x, int y, int r, int g, int b, int a = 255) {
  const std::uint8_t* px = p.PixelAt(x, y);
  EXPECT_EQ(px[0], r) << x << "," << y;
  EXPECT_EQ(px[1], g) << x << "," << y;
  EXPECT_EQ(px[2], b) << x << "," << y;
  EXPECT_EQ(px[3], a) << x << "," << y;
}

TEST(Pictures, LosslessFormatsGiveTheExactPixels) {
  for (const char* name : {"grid.png", "grid.bmp", "grid.gif"}) {
    // ExpectPixel reports only coordinates, so the trace adds which file failed.
    SCOPED_TRACE(name);
    const Picture p = Decode(name);
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    // The six colours all differ, so rows left upside down or red and blue exchanged, both easy
    // slips with BMP, would show.
    ExpectPixel(p, 0, 0, 255, 0, 0);
    ExpectPixel(p, 1, 0, 0, 255, 0);
    ExpectPixel(p, 2, 0, 0, 0, 255);
    ExpectPixel(p, 0, 1, 0, 0, 0);
    ExpectPixel(p, 1, 1, 128, 128, 128);
    ExpectPixel(p, 2, 1, 255, 255, 255);
  }
}

TEST(Pictures, JpegDecodesToItsSizeAndNearColours) {
  const Picture p = Decode("block.jpg");
  ASSERT_EQ(p.width, 16);
  ASSERT_EQ(p.height, 8);
  const std::uint8_t* px = p.PixelAt(7, 3);
  // JPEG is lossy, so each channel may be off by 4: 0x33 is 51, and 47 to 55 pass.
  EXPECT_NEAR(px[0], 0x33, 4);
  EXPECT_NEAR(px[1], 0x66, 4);
  EXPECT_NEAR(px[2], 0xcc, 4);
}

TEST(Pictures, AlphaIsKept) {
  const Picture p = Decode("alpha.png");
  ASSERT_EQ(p.width, 4);
  // Red stays 255 at half opacity; colour multiplied by alpha would read 128.
  ExpectPixel(p, 1, 1, 255, 0, 0, 128);
  EXPECT_EQ(p.PixelAt(0, 0)[3], 0);
}

TEST(Pictures, UndecodableBytesGiveTheDecodersReason) {
  // Two of the cases begin with a genuine signature, PNG's and BMP's, so recognizing the format is
  // not enough to succeed.
  const struct {
    std::string bytes;
  } cases[] = {{""}, {"just some text, not a picture\n"}, {"\x89PNG\r\n\x1a\n-truncated"}, {"BM"}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    Picture picture;
    std::string reason;
    EXPECT_FALSE(platform::DecodePicture(bytes, picture, reason)) << c.bytes;
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(picture.width, 0);
  }
}

TEST(Pictures, ReadWholeFileResults) {
  // The process id keeps test runs at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("vx_pictures_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Filled beforehand to show that a failed read empties the buffer instead of leaving old bytes.
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_EQ(platform::ReadWholeFile((dir / "missing.png").string(), bytes), FileReadResult::CannotOpen);
  EXPECT_TRUE(bytes.empty());
  // On POSIX systems a directory can be opened for reading, so the reader has to refuse it
  // explicitly.
  EXPECT_EQ(platform::ReadWholeFile(dir.string(), bytes), FileReadResult::CannotOpen);
  { std::ofstream(dir / "empty.png", std::ios::binary); }
  EXPECT_EQ(platform::ReadWholeFile((dir / "empty.png").string(), bytes), FileReadResult::Read);
  EXPECT_TRUE(bytes.empty());
  {
    std::ofstream out(dir / "five.bin", std::ios::binary);
    // The explicit length writes past the zero byte; that byte and the newline show that reading
    // neither stops early nor translates.
    out.write("a\0b\xff\n", 5);
  }
  EXPECT_EQ(platform::ReadWholeFile((dir / "five.bin").string(), bytes), FileReadResult::Read);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0xff, '\n'}));
  fs::remove_all(dir);
}

}  // namespace
