// Type names: plain and nested class names are spelled out as the full demangler spells them,
// every other name is left to it (the page then keeps the raw name).
#include "engine/core/type_name.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// Checks class-name demangling against the C++ ABI's own demangler. Small sample types supply real
// compiler names through typeid, and the first test sorts them into names DemangledClassName must
// spell and names it must decline. The second test feeds it handwritten malformed names, which
// must give nullopt.
struct TopLevelThing {};

namespace Engine {
namespace {

struct Hidden {};

struct Outer {
  struct Inner {};
};

template <class T>
struct Box {};

std::string FullyDemangled(const char* mangled) {
  int status = 0;
  // The ABI call returns a malloc'd buffer, so it must be released with free, not delete.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : mangled;
}

TEST(TypeNameTest, ClassNamesAreSpelledAsTheFullDemanglerSpellsThem) {
  struct Local {};
  struct Case {
    const std::type_info& type;
    bool spelled;  // by DemangledClassName itself
  };
  const Case cases[] = {
      {typeid(TopLevelThing), true},     {typeid(Hidden), true},         {typeid(Outer), true},
      {typeid(Outer::Inner), true},      {typeid(Box<int>), false},      {typeid(Box<Hidden>), false},
      {typeid(std::string), false},      {typeid(int), false},           {typeid(Local), false},
      {typeid(std::vector<int>), false}, {typeid(const Hidden*), false}, {typeid(std::map<int, int>), false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> spelled = DemangledClassName(c.type.name());
    EXPECT_EQ(spelled.has_value(), c.spelled) << c.type.name();
    if (spelled) {
      EXPECT_EQ(*spelled, FullyDemangled(c.type.name()));
    }
    // Runs for declined types too: int, whose raw name is "i", must still come out as "int".
    EXPECT_EQ(QualifiedTypeName(c.type), FullyDemangled(c.type.name()));
  }
  EXPECT_EQ(ShortTypeName(typeid(Outer::Inner)), "Inner");
  // Only the qualifiers outside the angle brackets go; the template argument keeps its own.
  EXPECT_EQ(ShortTypeName(typeid(Box<Outer::Inner>)), "Box<Engine::(anonymous namespace)::Outer::Inner>");
}

TEST(TypeNameTest, DamagedNamesAreNoClassNames) {
  // In "6Eng" the length 6 overruns the three letters left; the run of nines overflows a 64-bit
  // length.
  for (const char* mangled : {"", "N", "NE", "N6EngineX", "N6Engine5World", "6Eng", "0", "5World7", "N6Engine5WorldEx",
                              "99999999999999999999999World", "N5WorldE5World"})
    EXPECT_EQ(DemangledClassName(mangled), std::nullopt) << mangled;
}

}  // namespace
}  // namespace Engine
