#pragma once

// Settings records: the shape the settings reader and writer walk, without any JSON.
//
// A record lists its fields once, in one static member that takes the record itself, so
// the same list serves reading (a non-const record) and writing (a const one):
//
//   struct FinishSettings {
//     float showDelay = 1.0f;
//     template <class Self, class V>
//     static void VisitFields(Self& self, V&& v) {
//       v("showDelay", self.showDelay, Range{0, 60});
//     }
//   };
//
// A number may carry a Range where it is listed; the reader refuses an authored value
// outside it. A Range on a list, an optional value or a colour bounds each number in it.

#include <concepts>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace TessarinFramework::Game::Settings {

// The values an authored number may take, both ends included.
struct Range {
  double lo = 0.0;
  double hi = 0.0;
};

// A record whose fields the reader and writer can walk.
template <class T>
concept SettingsRecord = requires(T& record) {
  T::VisitFields(record, [](const char*, auto&, auto&&...) {});
};

// An enumeration whose values 0..n-1 have the names EnumNames(value)[0..n-1].
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T value) {
  { EnumNames(value) } -> std::convertible_to<std::span<const std::string_view>>;
};

// Hands each field of a record to f(name, field), in declaration order; ranges are left out.
template <class R, class F>
void ForEachField(R&& record, F&& f) {
  std::remove_cvref_t<R>::VisitFields(record, [&f](const char* name, auto& field, auto&&...) { f(name, field); });
}

}  // namespace TessarinFramework::Game::Settings
