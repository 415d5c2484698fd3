#include <cstdlib>
#include <iostream>

#include "platform/escaped_text.h"
#include "platform/message_box.h"
#include "support/fatal_error_handler.h"
#include "vx/support.h"

namespace {

thread_local support::FatalErrorHandler threadHandler = nullptr;

}  // namespace

void support::SetFatalErrorHandler(FatalErrorHandler handler) { threadHandler = handler; }

void FatalError(std::string message) {
  if (threadHandler) threadHandler(message);

  // Standard error is tied to standard output: whatever the program printed
  // last (a prompt without a line end, say) shows before the error line.
  std::cout.flush();
  // The message may quote a caller's string: control bytes show escaped.
  std::cerr << "Error: " << platform::EscapeControlBytes(message) << std::endl;

  platform::MessageBoxStyle style;
  style.icon = platform::MessageBoxIcon::Error;
  style.textAlreadyOnConsole = true;
  platform::ShowMessageBox("Error: " + message, "Error!", style);

  std::exit(-1);
}
