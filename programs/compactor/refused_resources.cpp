#include "programs/compactor/refused_resources.h"

#include <new>
#include <string>
#include <system_error>

#include "vx/support.h"

void EndOnRefusedResources(const char* failure, std::ostream& output, const std::function<void()>& work) {
  std::string reason;
  try {
    work();
    return;
  } catch (const std::bad_alloc&) {
    reason = "Not enough memory.";
  } catch (const std::system_error& error) {
    reason = error.code().message() + ".";
  }
  // The memory of the work is released by now: the message has room.
  output.flush();
  FatalError(std::string(failure) + " " + reason);
}
