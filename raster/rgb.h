// A colour as the system stores it: the 32-bit value 0x00BBGGRR.
#pragma once

#include <cstdint>

namespace raster {

struct Rgb {
  std::uint32_t value = 0;

  constexpr Rgb() = default;
  // The mask clears the top byte, so values that differ only there compare equal: Rgb(0xFF0000FF)
  // holds 0x000000FF, full red.
  constexpr explicit Rgb(std::uint32_t v) : value(v & 0x00FFFFFFu) {}
  static constexpr Rgb FromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // For example, bytes 0x12, 0x34 and 0x56 combine as 0x12 | 0x3400 | 0x560000 = 0x00563412.
    return Rgb(red | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16));
  }

  constexpr std::uint8_t r() const { return value & 0xFF; }
  constexpr std::uint8_t g() const { return (value >> 8) & 0xFF; }
  constexpr std::uint8_t b() const { return (value >> 16) & 0xFF; }

  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{0x00FFFFFFu};
inline constexpr Rgb kBlack{0};

}  // namespace raster
