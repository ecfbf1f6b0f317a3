#pragma once
// Readable type names for messages and the trace.
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

// The demangled name of a type with its namespaces, e.g. "TessarinFramework::Game::RaceService".
std::string QualifiedTypeName(const std::type_info& type);

// The name of a class outside any template, function or std:: ("N6Engine5WorldE" is
// "Engine::World", "5World" is "World"), as the full demangler gives it; nothing for any
// other name. The page spells out only these: they are every signal's and component's
// name, and the full demangler would add about 40 KB to its download.
std::optional<std::string> DemangledClassName(std::string_view mangled);

// The demangled name without namespaces, e.g. "RaceService".
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace Engine
