// Runs a drawing script line by line against a table of operations.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "programs/vxdraw/operation.h"

namespace vxdraw {

class ScriptRunner {
 public:
  explicit ScriptRunner(std::vector<Operation> operations);

  // Parses one line and, when it parses, runs it; a result goes to
  // `results` as "NAME = VALUE". When the line does not parse, returns what
  // is wrong and nothing of the line has been done.
  std::optional<std::string> RunLine(std::string_view line, std::ostream& results);

  const std::map<std::string, Operation, std::less<>>& Operations() const { return operations_; }

 private:
  std::optional<std::string> UnknownOperation(const std::string& name) const;

  std::map<std::string, Operation, std::less<>> operations_;
};

}  // namespace vxdraw
