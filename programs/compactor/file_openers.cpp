#include "programs/compactor/file_openers.h"

#include <filesystem>
#include <iostream>

#include "platform/files.h"
#include "platform/interrupted_file.h"
#include "vx/support.h"

namespace {

// The next answer to an opener's prompt. An empty answer once console input
// has ended means nothing more will come: the opener gives up through
// FatalError instead of prompting forever.
std::string ReadFileName(const char* openerName) {
  std::string answer = ReadLine();
  if (answer.empty() && ConsoleInputEnded())
    FatalError(std::string(openerName) + " failed. Console input ended before a file could be opened.");
  return answer;
}

void RefuseName(const std::string& answer) {
  std::cout << "Cannot open the file named \"" << answer << "\". Please try again." << std::endl;
}

// The prompt loop both openers share: ask, refuse the shared name (and what
// `refused` adds), open, and ask again until the open succeeds.
template <typename Stream, typename Refused, typename Open>
void OpenPrompting(const std::string& prompt, Stream& stream, std::string& sharedName, const char* openerName,
                   Refused refused, Open open) {
  for (;;) {
    std::cout << prompt;
    std::string answer = ReadFileName(openerName);
    // A name holding a NUL would reach the system only up to it.
    bool openable = answer.find('\0') == std::string::npos;
    if (openable && answer != sharedName && !refused(answer)) {
      open(answer);
      if (!stream.fail()) {
        sharedName = answer;
        return;
      }
    }
    RefuseName(answer);
    stream.clear();
  }
}

}  // namespace

void OpenInputFile(std::string prompt, ibitstream& stream, std::string& sharedName) {
  OpenPrompting(
      prompt, stream, sharedName, "OpenInputFile", [](const std::string&) { return false; },
      [&](const std::string& answer) { stream.open(answer.c_str()); });
}

bool OpenOutputForCoding(obitstream& stream, const std::string& name) {
  // An existing file keeps its identity when it is cut: named first, it is
  // removed by a signal that comes in the middle of the cut as well.
  std::error_code unknown;
  const bool existed = std::filesystem::is_regular_file(name, unknown);
  if (existed) platform::SetInterruptedFile(name);
  stream.open(name.c_str());
  if (stream.fail()) {
    if (existed) platform::ClearInterruptedFile();
    return false;
  }
  if (!existed) platform::SetInterruptedFile(name);
  return true;
}

void OpenOutputFile(std::string prompt, obitstream& stream, std::string& sharedName,
                    const std::function<void()>& beforeCutting) {
  bool checked = !beforeCutting;
  // Checked before opening: the open would already have cut the file.
  OpenPrompting(
      prompt, stream, sharedName, "OpenOutputFile",
      [&](const std::string& answer) {
        if (platform::NameTheSameFile(sharedName, answer)) return true;
        std::error_code unknown;
        if (checked || !std::filesystem::is_regular_file(answer, unknown)) return false;
        // A file that exists is opened first without cutting it: a name that
        // cannot be written is refused as before, and the checks come before
        // its bytes go. (A FIFO is never opened twice: its reader would see an
        // end.)
        stream.std::ofstream::open(answer, std::ios::out | std::ios::app | std::ios::binary);
        if (stream.fail()) return true;
        stream.close();
        beforeCutting();
        checked = true;
        return false;
      },
      [&](const std::string& answer) { OpenOutputForCoding(stream, answer); });
  // A new file, a FIFO or a device: nothing was there to cut.
  if (!checked) beforeCutting();
}
