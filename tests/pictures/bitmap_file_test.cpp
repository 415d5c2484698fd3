/*
 * Checks BMP files byte by byte against the format and again through the decoder, and the file
 * writer that picks BMP or PNG by the file's name. The first two tests encode in memory and read
 * the result at fixed offsets. The later ones pass SmallScene through an encoder or a file on disk
 * and compare DecodedPixels with the bitmap's own pixels, so both sides have to agree on row order
 * and channel order.
 */
#include "pictures/bitmap_file.h"

#include "pictures/picture_encoder.h"
#include "pictures/pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {
namespace {

// Starts at the highest byte, so each shift makes room for the next lower one: 52 00 00 00 in hex
// gives 82. `bytes` may be at most 4, the width of the result.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

TEST(BitmapFile, HeaderFields) {
  raster::Bitmap picture(3, 2);
  const std::vector<std::uint8_t> file = EncodeBitmapFile(picture);
  // A row of 3 pixels takes 9 bytes, padded to 12; two rows behind the 58 bytes in front make 82.
  // The check is fatal because the lines below index the vector unchecked.
  ASSERT_EQ(file.size(), 58u + 12u * 2u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  struct Field {
    std::size_t offset;
    int bytes;
    std::uint32_t value;
  };
  // The info header starts at 14 and gives its length as 40, so it ends at 54. The pixels start at
  // 58, and the four bytes between must be zero.
  const Field fields[] = {{2, 4, 82}, {6, 2, 0},  {8, 2, 0},   {10, 4, 58}, {14, 4, 40}, {18, 4, 3},
                          {22, 4, 2}, {26, 2, 1}, {28, 2, 24}, {30, 4, 0},  {34, 4, 0},  {38, 4, 0},
                          {42, 4, 0}, {46, 4, 0}, {50, 4, 0},  {54, 4, 0}};
  for (const Field& f : fields) EXPECT_EQ(Le(file, f.offset, f.bytes), f.value) << "offset " << f.offset;
}

TEST(BitmapFile, RowsBottomUpInBlueGreenRedPaddedToFourBytes) {
  // Widths 1, 2, 3 and 4 need 1, 2, 3 and 0 bytes of padding, so every remainder is covered.
  for (int width : {504, 505, 1, 2, 3, 4}) {
    SCOPED_TRACE(width);
    raster::Bitmap picture(width, 3);
    picture.SetPixel(0, 2, raster::Rgb::FromBytes(0x11, 0x22, 0x33));          // bottom-left
    picture.SetPixel(width - 1, 0, raster::Rgb::FromBytes(0x44, 0x55, 0x66));  // top-right
    const std::vector<std::uint8_t> file = EncodeBitmapFile(picture);
    const std::size_t columns = static_cast<std::size_t>(width);
    // Integer division rounds up to a multiple of four: 505 pixels are 1515 bytes, and 1518 / 4 *
    // 4 is 1516.
    const std::size_t rowBytes = (3 * columns + 3) / 4 * 4;
    if (width == 505) {
      EXPECT_EQ(rowBytes, 1516u);
    }
    if (width == 504) {
      EXPECT_EQ(rowBytes, 1512u);
    }
    EXPECT_EQ(BitmapFileRowBytes(width), rowBytes);
    ASSERT_EQ(file.size(), 58 + 3 * rowBytes);
    EXPECT_EQ(Le(file, 2, 4), file.size());
    // The first triple is the bottom-left pixel, blue first.
    EXPECT_EQ(file[58], 0x33);
    EXPECT_EQ(file[59], 0x22);
    EXPECT_EQ(file[60], 0x11);
    // The last row stored is the top row; its last pixel ends before the padding.
    const std::size_t topRight = 58 + 2 * rowBytes + 3 * (columns - 1);
    EXPECT_EQ(file[topRight], 0x66);
    EXPECT_EQ(file[topRight + 1], 0x55);
    EXPECT_EQ(file[topRight + 2], 0x44);
    for (std::size_t row = 0; row < 3; ++row)
      for (std::size_t p = 3 * columns; p < rowBytes; ++p) EXPECT_EQ(file[58 + row * rowBytes + p], 0);
    // A white pixel elsewhere.
    if (width > 1) {
      // Blue of the second pixel in the bottom row, never set and so still white. At width 1 this
      // byte is padding, hence the condition.
      EXPECT_EQ(file[61], 0xFF);
    }
  }
}

// The pixels a decoder gives back, as the library's colour values.
std::vector<std::uint32_t> DecodedPixels(const std::vector<std::uint8_t>& file) {
  Picture decoded;
  std::string reason;
  // EXPECT, because ASSERT works only in functions that return void.
  EXPECT_TRUE(DecodePicture(file, decoded, reason)) << reason;
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < decoded.height; ++y)
    for (int x = 0; x < decoded.width; ++x) {
      const std::uint8_t* p = decoded.PixelAt(x, y);
      // The alpha byte p[3] is left out, as a bitmap's colour values have none.
      pixels.push_back(raster::Rgb::FromBytes(p[0], p[1], p[2]).value);
    }
  return pixels;
}

raster::Bitmap SmallScene() {
  raster::Bitmap picture(5, 3);
  // The marks have no symmetry, so a flipped, mirrored or channel-swapped result differs. Rows of
  // 15 bytes also need one of padding.
  picture.SetPixel(0, 2, raster::Rgb::FromBytes(0x11, 0x22, 0x33));
  picture.SetPixel(4, 0, raster::Rgb::FromBytes(0x44, 0x55, 0x66));
  picture.SetPixel(2, 1, raster::kBlack);
  return picture;
}

// Files written before said 44 in the header's size field; both read back.
TEST(BitmapFile, TheLibrarysReaderTakesItsOwnFilesWithEitherSizeField) {
  const raster::Bitmap picture = SmallScene();
  std::vector<std::uint8_t> file = EncodeBitmapFile(picture);
  for (const std::uint8_t sizeField : {std::uint8_t{40}, std::uint8_t{44}}) {
    SCOPED_TRACE(int{sizeField});
    // Changes the low byte of a four-byte field whose other bytes are zero. With 44 the header
    // ends at 58, right where the pixels start.
    file[14] = sizeField;
    EXPECT_EQ(DecodedPixels(file), picture.pixels());
  }
}

TEST(BitmapFile, WritesTheFormatTheNameAsksFor) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vx_picture_file_test";
  // Leftovers of an earlier run would upset the count of files at the end.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const raster::Bitmap picture = SmallScene();
  const struct {
    const char* name;
    PictureFileFormat format;
  } cases[] = {{"plain.bmp", PictureFileFormat::Bitmap},
               {"no extension", PictureFileFormat::Bitmap},
               {"shown.png", PictureFileFormat::Png},
               {"OTHER.PNG", PictureFileFormat::Png},
               {"png", PictureFileFormat::Bitmap}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = folder / c.name;
    EXPECT_EQ(PictureFileFormatFor(path.string()), c.format);
    {
      std::ofstream earlier(path);  // an earlier file of that name is replaced
      earlier << "earlier";
    }
    ASSERT_EQ(WritePictureFile(path.string(), picture), std::nullopt);
    std::vector<std::uint8_t> written;
    {
      std::ifstream in(path, std::ios::binary);  // closed before the removal, as Windows needs
      written.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Equal bytes also show that nothing of the earlier text remains.
    EXPECT_EQ(written, EncodePictureFile(picture, c.format));
    const bool png = written.size() > 4 && written[1] == 'P' && written[2] == 'N' && written[3] == 'G';
    EXPECT_EQ(png, c.format == PictureFileFormat::Png);
    EXPECT_EQ(DecodedPixels(written), picture.pixels());
  }
  // Nothing is left beside the pictures.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), std::size(cases));
  std::filesystem::remove_all(folder);
}

TEST(BitmapFile, AFileThatCannotBeWrittenGivesTheReason) {
  const raster::Bitmap picture = SmallScene();
  EXPECT_EQ(WritePictureFile("/nonexistent-folder/picture.bmp", picture),
            std::optional<std::string>("No such file or directory"));
  // The path names a folder, which cannot be written as a file.
  EXPECT_NE(WritePictureFile(std::filesystem::temp_directory_path().string(), picture), std::nullopt);
  // On Linux every write to this device fails as if the disk were full; systems without it skip
  // the check.
  if (std::filesystem::exists("/dev/full")) {
    // A device is written through, never replaced by a file.
    EXPECT_NE(WritePictureFile("/dev/full", picture), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
}

}  // namespace
}  // namespace platform
