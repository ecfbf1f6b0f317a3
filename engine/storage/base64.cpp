/*
 * Converts bytes to base64 text and back, three bytes to four characters, by packing each group
 * into a 24-bit number. Both directions share one alphabet, where a character's position is its
 * 6-bit value.
 */
#include "engine/storage/base64.h"

namespace Engine {

namespace {
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string ToBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t b0 = bytes[i];
    const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    // Missing bytes count as 0. The single byte 77 gives 77 << 16, whose top sixes are 19 and 16:
    // "TQ==".
    const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    out += kBase64[(triple >> 18) & 63];
    out += kBase64[(triple >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(triple >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[triple & 63] : '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> FromBase64(std::string_view text) {
  // Empty text passes and yields an empty vector, not nullopt.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t triple = 0;
    int padding = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      uint32_t value = 0;
      // Padding may fill only the last two places of the final group.
      if (c == '=' && k >= 2 && i + 4 == text.size()) {
        ++padding;
      } else {
        if (padding > 0) return std::nullopt;  // data after padding
        const size_t at = kBase64.find(c);
        if (at == std::string_view::npos) return std::nullopt;
        value = static_cast<uint32_t>(at);
      }
      triple = (triple << 6) | value;
    }
    // The casts keep the low 8 bits; each '=' drops one byte.
    out.push_back(static_cast<uint8_t>(triple >> 16));
    if (padding < 2) out.push_back(static_cast<uint8_t>(triple >> 8));
    if (padding < 1) out.push_back(static_cast<uint8_t>(triple));
  }
  return out;
}

}  // namespace Engine
