/*
 * Looks up and runs script lines against a table of operations keyed by name. ParseLine settles
 * the name, the argument count and every value before anything is called; RunCall then does the
 * work. RunLine joins the two, but a caller may also parse many lines first and run them later. A
 * Call points into the runner's table, so it must not outlive the runner.
 */
#include "programs/vxdraw/script_runner.h"

#include <utility>

#include "vx/support.h"

namespace vxdraw {

namespace {

std::string Plural(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string Signature(const Operation& operation) {
  if (operation.parameters.empty()) return operation.name + " takes no arguments";
  std::string text = operation.name + " takes " + Plural(operation.parameters.size(), "argument") + " (";
  for (std::size_t i = 0; i < operation.parameters.size(); ++i) {
    if (i) text += ", ";
    text += KindName(operation.parameters[i]);
  }
  return text + ")";
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<Operation> operations) {
  for (Operation& operation : operations) {
    // Copied first, because the operation is moved, name included, in the same emplace call. For a
    // duplicate name, emplace keeps the earlier entry.
    std::string name = operation.name;
    operations_.emplace(std::move(name), std::move(operation));
  }
}

std::optional<std::string> ScriptRunner::UnknownOperation(const std::string& name) const {
  std::string message = "unknown operation " + name;
  const std::string lower = MakeLowerCase(name);
  // Lookup is case-sensitive; this scan runs only after it fails, so "initgraphics" is refused
  // with InitGraphics as the hint.
  for (const auto& [known, operation] : operations_)
    if (MakeLowerCase(known) == lower) return message + " (did you mean " + known + "?)";
  return message;
}

std::optional<std::string> ScriptRunner::ParseLine(std::string_view line, Call& call) const {
  // Clears a reused Call, so a blank line cannot leave the previous operation in it.
  call = Call();
  std::vector<Word> words;
  if (auto error = SplitLine(line, words)) return error;
  if (words.empty()) return std::nullopt;
  if (words[0].quoted) return "an operation name is written without quotes: " + QuoteString(words[0].text);

  const auto found = operations_.find(words[0].text);
  if (found == operations_.end()) return UnknownOperation(words[0].text);
  const Operation& operation = found->second;

  const std::size_t given = words.size() - 1;
  if (given != operation.parameters.size()) return Signature(operation) + ", not " + std::to_string(given);
  call.values.resize(given);
  for (std::size_t i = 0; i < given; ++i) {
    if (auto error = ConvertWord(words[i + 1], operation.parameters[i], call.values[i]))
      return "argument " + std::to_string(i + 1) + " of " + operation.name + ": " + *error;
  }
  // Set last: after an error the pointer is still null and RunCall does nothing, even if some
  // values were converted.
  call.operation = &operation;
  return std::nullopt;
}

void ScriptRunner::RunCall(const Call& call, std::ostream& results) {
  if (!call.operation) return;
  if (const std::optional<Value> result = call.operation->call(call.values))
    results << call.operation->name << " = " << FormatValue(*result) << '\n' << std::flush;
}

std::optional<std::string> ScriptRunner::RunLine(std::string_view line, std::ostream& results) {
  Call call;
  if (auto error = ParseLine(line, call)) return error;
  RunCall(call, results);
  return std::nullopt;
}

}  // namespace vxdraw
