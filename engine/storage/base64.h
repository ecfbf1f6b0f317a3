#pragma once
// Base64 (the standard alphabet, '=' padding) for binary data kept inside JSON text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

std::string ToBase64(const std::vector<uint8_t>& bytes);
// The bytes of text, or nothing when it is not base64 (a foreign character, a length that is
// not a multiple of four, data after the padding).
std::optional<std::vector<uint8_t>> FromBase64(std::string_view text);

}  // namespace Engine
