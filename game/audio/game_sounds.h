#pragma once
// The game's sounds, each made from oscillators, noise, envelopes and filters when the game
// starts (no sound files). MakeGameSound gives the same samples on every machine.
#include <functional>
#include <vector>

#include "engine/audio/synth.h"

namespace TessarinFramework::Game::Audio {

enum class GameSound {
  Engine,        // loop: the engine pulling (throttle open); voices pitch it with the revs
  EngineCoast,   // loop: the same engine off the throttle, darker; cross-faded with Engine
  Screech,       // loop: tyres sliding through a turn
  Countdown,     // a short beep for each of 3, 2, 1
  Go,            // the higher, longer beep at the start
  Lap,           // a two-note chime for a completed lap
  Crash,         // thump, metal and scattering debris
  Whoosh,        // a car put back on the track
  FanfareWin,    // first place
  FanfarePlace,  // second or third place: softer
  Tap,           // a button or a tap a screen took
  Tick,          // one step of the filling reward bar; voices raise its pitch
  Reveal,        // a reward is revealed
};
inline constexpr int kGameSoundCount = 13;

// A sound's making as steps, each a bounded piece of work (a note, a quarter second of a
// long loop, the finishing), run in order on the buffer. Where there is no worker thread,
// one step a frame keeps every piece short; running them all gives MakeGameSound.
struct SoundRecipe {
  Engine::Audio::SampleBuffer buffer;
  std::vector<std::function<void(Engine::Audio::SampleBuffer&)>> steps;
};
SoundRecipe GameSoundRecipe(GameSound sound);

Engine::Audio::SampleBuffer MakeGameSound(GameSound sound);

}  // namespace TessarinFramework::Game::Audio
