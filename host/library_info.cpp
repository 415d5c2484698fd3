// The library's information and warning boxes.
#include <string>

#include "platform/message_box.h"
#include "vx/host.h"

namespace {

// Fixed when this file is compiled, in the compiler's own forms
// ("Mmm dd yyyy", "hh:mm:ss").
constexpr const char* kBuildDate = __DATE__;
constexpr const char* kBuildTime = __TIME__;

}  // namespace

void ShowLibraryInfo() {
  std::string text = "VX Libraries for PCs running Microsoft Windows\n";
  text += "Written by the VX Libraries team, 1996-2025";
  text += "\n\nversion information:\n";
  text += "VX Libraries version 0.10cpp (internal)";
  text += '\n';
  text += std::string("VX Libraries compiled ") + kBuildDate + " at " + kBuildTime;
  text += '\n';
  platform::MessageBoxStyle style;
  style.icon = platform::MessageBoxIcon::Information;
  platform::ShowMessageBox(text, "VX Library info", style);
}

void ShowLibraryWarning(const char* message) {
  platform::MessageBoxStyle style;
  style.icon = platform::MessageBoxIcon::Warning;
  platform::ShowMessageBox(message ? message : "", "ZIZar application", style);
}
