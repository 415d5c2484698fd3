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

  // One parsed line: the operation and its argument values; no operation
  // for a blank or comment line.
  struct Call {
    const Operation* operation = nullptr;
    std::vector<Value> values;
  };

  // Parses one line; returns what is wrong when it does not parse.
  std::optional<std::string> ParseLine(std::string_view line, Call& call) const;

  // Runs a parsed line; a result goes to `results` as "NAME = VALUE".
  static void RunCall(const Call& call, std::ostream& results);

  // Parses one line and, when it parses, runs it. When the line does not
  // parse, returns what is wrong and nothing of the line has been done.
  std::optional<std::string> RunLine(std::string_view line, std::ostream& results);

  const std::map<std::string, Operation, std::less<>>& Operations() const { return operations_; }

 private:
  std::optional<std::string> UnknownOperation(const std::string& name) const;

  std::map<std::string, Operation, std::less<>> operations_;
};

}  // namespace vxdraw
