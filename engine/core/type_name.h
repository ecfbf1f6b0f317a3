#pragma once
// Readable type names for messages and the trace.
#include <string>
#include <typeinfo>

namespace Engine {

// The demangled name of a type with its namespaces, e.g. "TessarinFramework::Game::RaceService".
std::string QualifiedTypeName(const std::type_info& type);

// The demangled name without namespaces, e.g. "RaceService".
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace Engine
