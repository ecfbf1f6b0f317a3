#pragma once
// Sequencer: plays a Score, note by note, into a stereo mix. Notes start on the very sample
// their step falls on (the step times are kept in whole samples from the piece's start, so
// timing never drifts), and the instruments are synthesised as they play: nothing is made
// ahead, and a piece costs no memory beyond its notes.
//
//   Sequencer music(48000);
//   music.Start(&score);                  // the score must outlive its playing
//   music.Render(stereo, frames, 0.8f);   // adds into the buffer
//
// Voices: kMaxVoices at once; a note beyond them takes over the voice that started first.
#include <array>
#include <cstdint>

#include "engine/audio/score.h"
#include "engine/audio/synth.h"

namespace Engine::Audio {

class Sequencer {
 public:
  static constexpr int kMaxVoices = 16;

  explicit Sequencer(int sampleRate);

  // Plays the score from its start (nullptr: stops at once).
  void Start(const Score* score);
  void Stop() { Start(nullptr); }
  const Score* Playing() const { return score_; }
  // Adds frames of the piece, times gain, into interleaved stereo.
  void Render(float* stereo, int frames, float gain);
  // The step that sounds now, counted from the start (loops keep counting).
  int64_t StepsPlayed() const { return stepsPlayed_; }
  // Frames rendered since Start.
  int64_t FramesPlayed() const { return framesPlayed_; }

 private:
  struct Voice {
    const Instrument* instrument = nullptr;
    double phase = 0.0, phase2 = 0.0;
    float frequency = 0.f;
    float velocity = 1.f;
    int64_t age = 0;      // frames since the note started
    int64_t gateEnd = 0;  // frames after which the release begins
    float level = 0.f;    // the envelope now
    float releaseFrom = 0.f;
    float body = 1.f, sweep = 1.f, snap = 1.f;  // the drums' envelopes
    StateVariableFilter filter;
    Noise noise{1};
    float left = 0.f, right = 0.f;  // pan gains
    uint64_t order = 0;
    bool active = false;
  };

  void StartNote(const ScoreNote& note);
  void RenderVoice(Voice& v, float* stereo, int frames, float gain);
  int64_t FrameOfStep(int64_t step) const;

  int sampleRate_;
  const Score* score_ = nullptr;
  size_t nextNote_ = 0;
  int64_t stepsPlayed_ = 0;  // the step whose frame is due next
  int64_t pieceStep_ = 0;    // the same within the piece
  int64_t framesPlayed_ = 0;
  uint64_t noteOrder_ = 0;
  std::array<Voice, kMaxVoices> voices_{};
};

}  // namespace Engine::Audio
