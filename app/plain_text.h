#pragma once
// The command line's plain-text helpers: a whole file as bytes, a whole text as a number.
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Racer {

// The file's bytes, or nothing when it is not a regular file (a link to one is followed) or
// cannot be opened or read to its end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// The whole text as an Int: digits only (a '-' first for signed types), nothing before or
// after, within Int's range; otherwise nothing.
template <class Int>
std::optional<Int> ParseWhole(std::string_view text) {
  Int value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace Racer
