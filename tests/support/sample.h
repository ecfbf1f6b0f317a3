#pragma once
// How much of its sample a heavy test takes in this build. Under the sanitizers every check
// runs many times slower, so the heaviest tests take a smaller sample there; the optimised
// build always takes the whole sample, so every case still runs somewhere in full, and the
// sanitizers still see every code path the sample reaches.
namespace Engine::Testing {

#ifdef RACER_SANITIZED_TESTS
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// whole in the optimised build, sanitized in the sanitizer build.
template <class T>
constexpr T Sample(T whole, T sanitized) {
  return kSanitizedBuild ? sanitized : whole;
}

}  // namespace Engine::Testing
