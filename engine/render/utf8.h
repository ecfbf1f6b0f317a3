#pragma once
// UTF-8 decoding for text drawing.
#include <string>
#include <string_view>

namespace Engine {

// The replacement character shown for bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes UTF-8; each malformed sequence (stray continuation byte, truncated or overlong
// sequence, surrogate, value above U+10FFFF) becomes one U+FFFD and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);

// Encodes one code point (invalid ones as U+FFFD).
std::string EncodeUtf8(char32_t codepoint);

}  // namespace Engine
