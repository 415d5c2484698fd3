// The harness side of FatalError: a refusal the library makes on bad input
// becomes a Refusal exception on the fuzzing thread, so that one input ends
// and the next one runs. A refusal whose message is not among the ones a
// target expects is a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/fatal_error_handler.h"

namespace fuzz {

struct Refusal {
  std::string message;
};

[[noreturn]] inline void ThrowRefusal(const std::string& message) { throw Refusal{message}; }

// Installs the handler for the calling thread; call once per process from
// the fuzzing thread.
inline void CatchRefusals() { support::SetFatalErrorHandler(ThrowRefusal); }

// Aborts (a finding) unless the message starts with one of the prefixes.
inline void ExpectRefusal(const Refusal& refusal, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view prefix : prefixes)
    if (std::string_view(refusal.message).substr(0, prefix.size()) == prefix) return;
  std::fprintf(stderr, "unexpected refusal: %s\n", refusal.message.c_str());
  std::abort();
}

// Aborts with the message when a property does not hold.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
