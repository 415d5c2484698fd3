// The system refuses memory or a thread by an exception (std::bad_alloc,
// std::system_error). A command ends on such a refusal as on its other
// failures: the output keeps what reached it, and FatalError names the
// command's failure ("Compression failed. Not enough memory.").
#pragma once

#include <functional>
#include <ostream>

// Runs `work`; a refusal inside it flushes `output` and ends the process
// through FatalError with `failure` ("Compression failed.") first.
void EndOnRefusedResources(const char* failure, std::ostream& output, const std::function<void()>& work);
