#pragma once
// AIAction: the actions a computer car's driving profile chooses from, by distance to the player.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace TessarinFramework::Game {

// What a computer-driven car does while the distance to the player lies in a range.
enum class AIAction : int32_t {
  None = 0,                    // drive by the profile's straight or turn chances
  HoldSpeed = 1,               // in a turn keep to the turn's limit; on a straight leave the speed
  RandomSpeed = 2,             // each frame RaiseSpeed or BelowSpeed, half and half
  BelowSpeed = 3,              // brake, but not below a floor
  RaiseSpeed = 4,              // accelerate up to the top speed, in a turn up to the turn's limit
  RaiseSpeedWithFailTurn = 5,  // with the range's chance accelerate without bound
};

// Names of the actions, indexed by value; the settings files and the read-out use them.
inline constexpr std::array<std::string_view, 6> kAIActionNames = {
    "None", "HoldSpeed", "RandomSpeed", "BelowSpeed", "RaiseSpeed", "RaiseSpeedWithFailTurn"};

// Name table for the settings reader (found by argument-dependent lookup).
constexpr std::span<const std::string_view> EnumNames(AIAction) { return kAIActionNames; }

// Name of an action; "?" for a value outside the enumeration.
constexpr std::string_view AIActionName(AIAction action) {
  const auto index = static_cast<int32_t>(action);
  return index >= 0 && index < static_cast<int32_t>(kAIActionNames.size()) ? kAIActionNames[index] : "?";
}

}  // namespace TessarinFramework::Game
