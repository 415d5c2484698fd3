// Windows keeps an open file from being removed, and its console control
// events end the process on a thread of their own: the file written when
// the program is ended stays.
#include "platform/interrupted_file.h"

namespace platform {

void SetInterruptedFile(const std::string&) {}
void ClearInterruptedFile() {}
void RemoveInterruptedFile() {}
void RemoveInterruptedFileOnSignals() {}

}  // namespace platform
