// A way for in-process harnesses (fuzz targets, test drivers) to outlive a
// refusal that ends a program: a handler that FatalError calls first, on the
// thread that installed it. The handler is meant to leave by throwing; if it
// returns, FatalError goes on as usual. Programs do not install one, so
// for them FatalError ends the process; vxdraw --watch is the exception, a
// refusal there ends only the run of the script.
#pragma once

#include <string>

namespace support {

using FatalErrorHandler = void (*)(const std::string& message);

// Installs `handler` for the calling thread only; nullptr removes it. Other
// threads keep the ordinary FatalError.
void SetFatalErrorHandler(FatalErrorHandler handler);

}  // namespace support
