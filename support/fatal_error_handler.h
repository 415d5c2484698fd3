// A way for in-process harnesses (fuzz targets, test drivers) to outlive a
// refusal that ends a program: a handler that FatalError calls first, on the
// thread that installed it. The handler is meant to leave by throwing; if it
// returns, FatalError goes on as usual. The compactor's command line installs
// one around the coding of each file, so that a failed file is reported and
// the next one goes on, and vxdraw --watch one around each run of the
// script, so that a refused call ends only that run; elsewhere FatalError
// ends the process.
#pragma once

#include <string>

namespace support {

using FatalErrorHandler = void (*)(const std::string& message);

// Installs `handler` for the calling thread only; nullptr removes it. Other
// threads keep the ordinary FatalError.
void SetFatalErrorHandler(FatalErrorHandler handler);

}  // namespace support
