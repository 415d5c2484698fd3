// Holds on to the file a name leads to, so that once the file is written and
// closed its owner can tell whether it still has a name: if its folder (or
// the file itself) was removed meanwhile, the bytes are gone with the last
// handle and success must not be reported.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class HeldFile {
 public:
  // Takes hold of the file `name` leads to now (right after it was opened).
  explicit HeldFile(const std::string& name);
  ~HeldFile();

  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // False once the file has no name left (its link count is 0, it is about to
  // be deleted, or the name was gone already when it was to be held on to).
  // True when the file could not be held on to for another reason.
  bool stillNamed() const;

  // True if the file is a regular one (also when it could not be held on to).
  bool regularFile() const;

 private:
  std::intptr_t handle_;  // a descriptor or handle of the file, or -1
  bool vanished_ = false;
};

}  // namespace platform
