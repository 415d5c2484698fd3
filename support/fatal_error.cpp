#include <cstdlib>
#include <iostream>

#include "platform/message_box.h"
#include "vx/support.h"

void FatalError(std::string message) {
  // Standard error is tied to standard output: whatever the program printed
  // last (a prompt without a line end, say) shows before the error line.
  std::cout.flush();
  std::cerr << "Error: " << message << std::endl;

  platform::MessageBoxStyle style;
  style.icon = platform::MessageBoxIcon::Error;
  style.textAlreadyOnConsole = true;
  platform::ShowMessageBox("Error: " + message, "Error!", style);

  std::exit(-1);
}
