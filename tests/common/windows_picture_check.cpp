/*
 * Loads a bitmap file with the system's loader and compares the result with the file's own bytes.
 * The headers are copied out of the file first, since they supply the expected size and the offset
 * of the pixels. Only when the sizes agree are the rows read back and compared.
 */
#include "windows_picture_check.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "test_files.h"

std::string WindowsLoaderMismatch(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
  // Both headers must fit before they are copied out of the buffer.
  if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return "no bitmap file";
  BITMAPFILEHEADER header;
  BITMAPINFOHEADER info;
  std::memcpy(&header, bytes.data(), sizeof header);
  std::memcpy(&info, bytes.data() + sizeof header, sizeof info);
  HANDLE loaded =
      LoadImageA(nullptr, file.string().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!loaded) return "LoadImage refuses it: error " + std::to_string(GetLastError());
  HBITMAP bitmap = static_cast<HBITMAP>(loaded);
  std::string mismatch;
  BITMAP shape{};
  GetObjectA(bitmap, sizeof shape, &shape);
  if (shape.bmWidth != info.biWidth || shape.bmHeight != info.biHeight) {
    mismatch = "loaded as " + std::to_string(shape.bmWidth) + " x " + std::to_string(shape.bmHeight);
  } else {
    BITMAPINFO request{};
    request.bmiHeader = info;
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biCompression = BI_RGB;
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 +
    // 3) / 4 * 4 gives 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(info.biWidth) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(info.biHeight));
    HDC screen = GetDC(nullptr);
    const int read =
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.biHeight), rows.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (read != info.biHeight)
      mismatch = "its rows cannot be read back";
    else if (bytes.size() < header.bfOffBits + rows.size() ||
             std::memcmp(rows.data(), bytes.data() + header.bfOffBits, rows.size()) != 0)
      mismatch = "its pixels are not the file's";
  }
  DeleteObject(bitmap);
  return mismatch;
}
