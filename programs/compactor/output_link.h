// Holds on to the file an output name leads to, so that once the file is
// written and closed the command can tell whether it still has a name: if
// its folder (or the file itself) was removed meanwhile, the bytes are gone
// with the last descriptor and success must not be reported.
#pragma once

#include <string>

#include "platform/held_file.h"

class OutputLink {
 public:
  // Takes hold of the file `name` leads to now (right after it was opened).
  explicit OutputLink(const std::string& name);
  ~OutputLink();

  OutputLink(const OutputLink&) = delete;
  OutputLink& operator=(const OutputLink&) = delete;

  // False once the file has no name left (its link count is 0, or the name
  // was gone already when it was to be held on to). True when the file could
  // not be held on to for another reason.
  bool stillNamed() const;

  // True if the file is a regular one (also when it could not be held on to).
  bool regularFile() const;

 private:
  platform::HeldFile held;
};
