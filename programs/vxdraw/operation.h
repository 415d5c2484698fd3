// An operation a script may call: its name, the kinds of its arguments and
// a call that takes converted values. Bind() makes one from a function of
// the library, reading the argument and result kinds off its type.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "programs/vxdraw/script_line.h"

namespace vxdraw {

struct Operation {
  std::string name;
  std::vector<ArgumentKind> parameters;
  // Runs the operation on values of the kinds in `parameters`; the result,
  // when the operation returns one.
  std::function<std::optional<Value>(const std::vector<Value>&)> call;
};

namespace detail {

template <typename T>
struct KindOf;
template <>
struct KindOf<double> {
  static constexpr ArgumentKind kind = ArgumentKind::Real;
  using Held = double;
};
template <>
struct KindOf<int> {
  static constexpr ArgumentKind kind = ArgumentKind::Integer;
  using Held = int;
};
template <>
struct KindOf<bool> {
  static constexpr ArgumentKind kind = ArgumentKind::Bool;
  using Held = bool;
};
template <>
struct KindOf<std::string> {
  static constexpr ArgumentKind kind = ArgumentKind::String;
  using Held = std::string;
};

template <typename T>
using Plain = std::remove_cvref_t<T>;

template <typename Result, typename... Args, std::size_t... I>
std::optional<Value> CallWith(Result (*function)(Args...), const std::vector<Value>& values,
                              std::index_sequence<I...>) {
  if constexpr (std::is_void_v<Result>) {
    function(std::get<typename KindOf<Plain<Args>>::Held>(values[I])...);
    return std::nullopt;
  } else {
    return Value(static_cast<typename KindOf<Plain<Result>>::Held>(
        function(std::get<typename KindOf<Plain<Args>>::Held>(values[I])...)));
  }
}

}  // namespace detail

template <typename Result, typename... Args>
Operation Bind(std::string name, Result (*function)(Args...)) {
  Operation operation;
  operation.name = std::move(name);
  operation.parameters = {detail::KindOf<detail::Plain<Args>>::kind...};
  operation.call = [function](const std::vector<Value>& values) {
    return detail::CallWith(function, values, std::index_sequence_for<Args...>{});
  };
  return operation;
}

}  // namespace vxdraw
