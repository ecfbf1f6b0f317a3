#pragma once
// The demonstration scenes the debug console loads ("Load Scene with Demo Vibrations",
// "Load Scene with Demo Meta"). Both are in the build list and excluded from start-up;
// they replace the game (single-mode load) until the next start.
namespace Engine {
class Scene;
}

namespace TessarinFramework::Game::Scenes {

// The haptics demo: a button that gives the default pulse, and the number given.
inline constexpr const char* kDemoVibrationsScene = "DemoVibrationsScene";
// A stand-in for the meta game (shop and coins), named "fake" in the build list.
inline constexpr const char* kDemoMetaScene = "fake";

// Names of the demos' objects that tools and tests look for.
inline constexpr const char* kPulseButtonObject = "PulseButton";
inline constexpr const char* kPulseCountObject = "PulseCount";
inline constexpr const char* kCoinsButtonObject = "CoinsButton";
inline constexpr const char* kCoinsObject = "Coins";

// A canvas with a title, a "Pulse" button calling the run's Haptics, and a pulse count.
void BuildDemoVibrationsScene(Engine::Scene& scene);
// A canvas with a title, a coin balance and a button that adds coins (nothing is stored).
void BuildDemoMetaScene(Engine::Scene& scene);

}  // namespace TessarinFramework::Game::Scenes
