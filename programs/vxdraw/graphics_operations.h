// Every public operation of the graphics library, as scripts call them.
#pragma once

#include <vector>

#include "programs/vxdraw/operation.h"

namespace vxdraw {

// The table: each operation under its public name, plus SavePicture, which
// scripts use for SaveGraphicsPicture.
std::vector<Operation> GraphicsOperations();

}  // namespace vxdraw
