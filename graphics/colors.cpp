// The colour table: named colours, the current colour, and the rule that
// turns a colour into the surface's 24-bit value.
#include <cstring>

#include "graphics/graphics_state.h"
#include "vx/graphics.h"
#include "vx/support.h"

namespace graphics {
namespace {

// A public operation works on its argument up to the first zero byte.
std::string UpToZeroByte(const std::string& text) { return std::string(text.c_str()); }

// Names are the same whatever the case of their letters A to Z; every
// other byte counts as it is.
std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// The first entry of that name, or -1.
int FindColorIndex(const std::string& name) {
  const auto& index = State().colorIndexByName;
  const auto found = index.find(NameKey(name));
  return found == index.end() ? -1 : found->second;
}

// Adds the colour, or redefines the entry of that name in place.
void SetColorEntry(const std::string& name, double red, double green, double blue) {
  ColorEntry entry{UpToZeroByte(name), red, green, blue};
  int index = FindColorIndex(entry.name);
  auto& table = State().colorTable;
  if (index < 0) {
    State().colorIndexByName.emplace(NameKey(entry.name), static_cast<int>(table.size()));
    table.push_back(std::move(entry));
  } else {
    table[static_cast<std::size_t>(index)] = std::move(entry);
  }
}

void SelectColor(const std::string& name) {
  std::string wanted = UpToZeroByte(name);
  int index = FindColorIndex(wanted);
  if (index < 0) FatalError("Undefined color: " + wanted);
  State().currentColorIndex = index;
}

void DefineCheckedColor(const std::string& name, double red, double green, double blue) {
  for (double intensity : {red, green, blue}) {
    // Written so that NaN is refused too.
    if (!(intensity >= 0 && intensity <= 1)) {
      FatalError("DefineColor: All color intensities must be between 0 and 1");
    }
  }
  SetColorEntry(name, red, green, blue);
}

std::uint8_t IntensityToByte(double intensity) {
  return static_cast<std::uint8_t>(static_cast<long long>(intensity * 256 - kRoundingBias) & 0xFF);
}

}  // namespace

raster::Rgb ColorToRGBValue(const ColorEntry& entry) {
  return raster::Rgb::FromBytes(IntensityToByte(entry.red), IntensityToByte(entry.green),
                                IntensityToByte(entry.blue));
}

void InstallStandardColors() {
  SetColorEntry("Black", 0, 0, 0);
  SetColorEntry("Dark Gray", 0.35, 0.35, 0.35);
  SetColorEntry("Gray", 0.6, 0.6, 0.6);
  SetColorEntry("Light Gray", 0.75, 0.75, 0.75);
  SetColorEntry("White", 1, 1, 1);
  SetColorEntry("Brown", 0.35, 0.2, 0.05);
  SetColorEntry("Red", 1, 0, 0);
  SetColorEntry("Orange", 1, 0.4, 0.1);
  SetColorEntry("Yellow", 1, 1, 0);
  SetColorEntry("Green", 0, 1, 0);
  SetColorEntry("Blue", 0, 0, 1);
  SetColorEntry("Violet", 0.93, 0.5, 0.93);
  SetColorEntry("Magenta", 1, 0, 1);
  SetColorEntry("Cyan", 0, 1, 1);
}

void InstallOnlyTheStandardColors() {
  GraphicsState& state = State();
  state.colorTable.clear();
  state.colorIndexByName.clear();
  InstallStandardColors();
  state.currentColorIndex = 0;
}

}  // namespace graphics

using namespace graphics;

void DefineColor(std::string name, double red, double green, double blue) {
  LibraryAccess library;
  RequireGraphics();
  DefineCheckedColor(name, red, green, blue);
}

void UseColor(std::string name) {
  LibraryAccess library;
  RequireGraphics();
  SelectColor(name);
}

std::string CurrentColorName() {
  LibraryAccess library;
  RequireGraphics();
  return State().colorTable.at(static_cast<std::size_t>(State().currentColorIndex)).name;
}

// One operation, so that no other thread's colour comes between the two steps.
void UseCustomColor(double red, double green, double blue) {
  LibraryAccess library;
  RequireGraphics();
  DefineCheckedColor("__CUSTOM__", red, green, blue);
  SelectColor("__CUSTOM__");
}
