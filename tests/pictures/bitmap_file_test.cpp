#include "pictures/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {
namespace {

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

TEST(BitmapFile, HeaderFields) {
  raster::Bitmap picture(3, 2);
  const std::vector<std::uint8_t> file = EncodeBitmapFile(picture);
  ASSERT_EQ(file.size(), 58u + 12u * 2u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  struct Field {
    std::size_t offset;
    int bytes;
    std::uint32_t value;
  };
  const Field fields[] = {{2, 4, 82}, {6, 2, 0},  {8, 2, 0},   {10, 4, 58}, {14, 4, 44}, {18, 4, 3},
                          {22, 4, 2}, {26, 2, 1}, {28, 2, 24}, {30, 4, 0},  {34, 4, 0},  {38, 4, 0},
                          {42, 4, 0}, {46, 4, 0}, {50, 4, 0},  {54, 4, 0}};
  for (const Field& f : fields) EXPECT_EQ(Le(file, f.offset, f.bytes), f.value) << "offset " << f.offset;
}

TEST(BitmapFile, RowsBottomUpInBlueGreenRedPaddedToFourBytes) {
  for (int width : {504, 505, 1, 2, 3, 4}) {
    SCOPED_TRACE(width);
    raster::Bitmap picture(width, 3);
    picture.SetPixel(0, 2, raster::Rgb::FromBytes(0x11, 0x22, 0x33));          // bottom-left
    picture.SetPixel(width - 1, 0, raster::Rgb::FromBytes(0x44, 0x55, 0x66));  // top-right
    const std::vector<std::uint8_t> file = EncodeBitmapFile(picture);
    const std::size_t columns = static_cast<std::size_t>(width);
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
      EXPECT_EQ(file[61], 0xFF);
    }
  }
}

TEST(BitmapFile, WritesTheFileAndReportsFailure) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vx_bitmap_file_test.bmp";
  raster::Bitmap picture(5, 4, raster::kBlack);
  ASSERT_TRUE(WriteBitmapFile(path.string(), picture));
  std::vector<std::uint8_t> written;
  {
    std::ifstream in(path, std::ios::binary);  // closed before the removal, as Windows needs
    written.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(written, EncodeBitmapFile(picture));
  std::filesystem::remove(path);

  EXPECT_FALSE(WriteBitmapFile("/nonexistent-folder/picture.bmp", picture));
  EXPECT_FALSE(WriteBitmapFile(std::filesystem::temp_directory_path().string(), picture));
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(WriteBitmapFile("/dev/full", picture));
  }
}

}  // namespace
}  // namespace platform
