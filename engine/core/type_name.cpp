/*
 * Turns a std::type_info into readable text: the ABI demangler supplies the full name, and the
 * short form cuts it after the last namespace separator outside angle brackets.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string QualifiedTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, so the deleter must be free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
  std::string name = QualifiedTypeName(type);
  // Strip namespaces, but only outside template arguments.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    // 'Ns::List<Ns::Item>' leaves start at 4 and gives 'List<Ns::Item>', as the inner separator
    // sits at depth 1.
    if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace Engine
