/*
 * Turns the names the compiler's ABI gives types into readable ones. A small parser spells out
 * plain and nested class names by itself; a name it declines goes to the full demangler, or stays
 * mangled on the web build. The short form is cut from the qualified one, so both share one
 * spelling.
 */
#include "engine/core/type_name.h"

#ifndef __EMSCRIPTEN__
#include <cxxabi.h>
#endif

#include <cstdlib>
#include <memory>
#include <utility>

namespace Engine {

std::optional<std::string> DemangledClassName(std::string_view mangled) {
  const bool nested = !mangled.empty() && mangled.front() == 'N';
  size_t at = nested ? 1 : 0;
  std::string name;
  while (at < mangled.size() && mangled[at] >= '0' && mangled[at] <= '9') {
    size_t length = 0;
    for (; at < mangled.size() && mangled[at] >= '0' && mangled[at] <= '9'; ++at) {
      length = length * 10 + static_cast<size_t>(mangled[at] - '0');
      // Stopping at the first length beyond the name keeps a long run of digits from overflowing.
      if (length > mangled.size()) return std::nullopt;
    }
    if (length == 0 || at + length > mangled.size()) return std::nullopt;
    const std::string_view part = mangled.substr(at, length);
    at += length;
    if (!name.empty()) name += "::";
    name += part == "_GLOBAL__N_1" ? std::string_view("(anonymous namespace)") : part;
    if (!nested) break;
  }
  // After "Engine" and "World" in "N6Engine5WorldE" the loop stops at 'E'; a nested name that goes
  // on with anything else, such as template arguments, is declined.
  if (nested && (at >= mangled.size() || mangled[at] != 'E')) return std::nullopt;
  if (nested) ++at;
  if (name.empty() || at != mangled.size()) return std::nullopt;
  return name;
}

std::string QualifiedTypeName(const std::type_info& type) {
  if (std::optional<std::string> name = DemangledClassName(type.name())) return std::move(*name);
#ifdef __EMSCRIPTEN__
  return type.name();
#else
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
#endif
}

std::string ShortTypeName(const std::type_info& type) {
  std::string name = QualifiedTypeName(type);
  // Strip namespaces, but only outside template arguments.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    // "A::B<C::D>" gives "B<C::D>": the second "::" lies at depth 1.
    if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace Engine
