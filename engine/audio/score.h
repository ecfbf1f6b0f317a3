#pragma once
// Score: a piece of music as data, the way the sequencer plays it. Scores are written as
// JSON (content/music/*.json) and read by ParseScore, which says what is wrong and where.
//
//   {
//     "name": "race", "tempo": 132, "beatsPerBar": 4, "stepsPerBeat": 4, "gain": 0.8,
//     "instruments": {
//       "bass": {"kind": "tone", "wave": "saw", "attack": 0.004, "decay": 0.18, "sustain": 0.5,
//                "release": 0.06, "cutoff": 700, "cutoffEnvelope": 3, "resonance": 1.2,
//                "detune": 6, "volume": 0.5, "pan": 0},
//       "kick": {"kind": "kick", "volume": 0.9}
//     },
//     "patterns": {
//       "groove": {"instrument": "kick", "steps": "x . . . x . . . x . . . x . x ."},
//       "walk":   {"instrument": "bass", "steps": "A2 - . A2 C3 - . E3 ..."}
//     },
//     "sections": {
//       "intro": {"bars": 4, "tracks": [["groove"], ["walk", "walk2"]]}
//     },
//     "order": ["intro", "verse", "chorus"], "loopFrom": "verse"
//   }
//
// A pattern is a row of steps (stepsPerBeat to a beat, a whole number of bars long): a note
// name (C4, F#3, Bb2) or "x" (the instrument's own pitch; "X" accented) starts a note, "-"
// holds the one before, "." is a rest. A section lays its tracks side by side for its bars,
// each track playing its patterns one after the other and starting again until the section
// ends. The order plays the sections in turn and, at the end, goes back to loopFrom.
//
// The parsed score is flat: every note with its step from the start, so the sequencer only
// walks a list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio {

enum class InstrumentKind { Tone, Kick, Snare, Hat };
enum class OscillatorWave { Sine, Triangle, Saw, Square };

struct Instrument {
  std::string name;
  InstrumentKind kind = InstrumentKind::Tone;
  OscillatorWave wave = OscillatorWave::Saw;
  float volume = 0.5f;         // = 0.5
  float pan = 0.f;             // -1 left .. 1 right
  float attack = 0.005f;       // seconds
  float decay = 0.2f;          // seconds from the peak to the sustain level
  float sustain = 0.6f;        // share of the peak held while the note lasts
  float release = 0.08f;       // seconds after the note ends
  float cutoff = 4000.f;       // Hz of the low-pass (tones), the band (snare, hat)
  float cutoffEnvelope = 0.f;  // the cutoff opens by this many times itself at the note's start
  float resonance = 0.8f;      // the filter's q
  float detune = 0.f;          // cents of a second oscillator beside the first (0 = one)
  float pitch = 0.f;           // Hz of "x" (drums: their tuning; 0 = the kind's own)
};

struct ScoreNote {
  int64_t step = 0;  // from the start of the piece
  int length = 1;    // steps
  int instrument = 0;
  float frequency = 0.f;  // 0 = the instrument's own pitch
  float velocity = 1.f;
};

struct Score {
  std::string name;
  float tempo = 120.f;  // beats a minute
  int beatsPerBar = 4;
  int stepsPerBeat = 4;
  float gain = 1.f;  // the whole piece
  std::vector<Instrument> instruments;
  std::vector<ScoreNote> notes;                           // sorted by step
  int64_t totalSteps = 0;                                 // the length of the order
  int64_t loopStep = 0;                                   // where the end goes back to
  std::vector<std::pair<std::string, int64_t>> sections;  // name, first step, in order

  int StepsPerBar() const { return beatsPerBar * stepsPerBeat; }
  double SecondsPerStep() const { return 60.0 / (static_cast<double>(tempo) * stepsPerBeat); }
  // Seconds from loopStep to the end: how long before the music repeats.
  double LoopSeconds() const { return static_cast<double>(totalSteps - loopStep) * SecondsPerStep(); }
};

// The frequency of a note name ("A4" = 440 Hz, "C#3", "Bb2"); nothing when it is not one.
std::optional<float> NoteFrequency(std::string_view name);

struct ScoreResult {
  std::optional<Score> score;
  std::string error;  // what is wrong and where, when there is no score
};
ScoreResult ParseScore(std::string_view json);

}  // namespace Engine::Audio
