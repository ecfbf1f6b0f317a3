/*
 * Plays a score by alternating two things inside Render: starting the notes of a step that has
 * come due, and rendering the active voices up to the next step or the end of the call. Two step
 * counters drive it: stepsPlayed_ keeps rising and sets the time, while pieceStep_ jumps back at
 * the loop and selects the notes. StartNote resets a voice fully, and RenderVoice advances it and
 * frees it when its sound ends. Voices point at instruments inside the score, so Start silences
 * them before another score plays.
 */
#include "engine/audio/sequencer.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {

constexpr int kFilterBlock = 32;  // frames between updates of a voice's filter

// A band-limited step's correction near a discontinuity (dt: the phase step a frame).
inline float Blep(double t, double dt) {
  // Just after the wrap the correction climbs from -1 to 0 within one frame's phase step; just
  // before it, from 0 to 1. Subtracted from a saw falling from 1 to -1, it makes the wave cross
  // the jump at 0.
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.f;
}

inline float Oscillator(OscillatorWave wave, double phase, double dt) {
  switch (wave) {
    case OscillatorWave::Sine:
      return SineOfTurns(phase);
    case OscillatorWave::Triangle:
      return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case OscillatorWave::Saw:
      return static_cast<float>(2.0 * phase - 1.0) - Blep(phase, dt);
    case OscillatorWave::Square: {
      // The square also jumps at half a turn. Shifting the phase by 0.5 puts that edge at 0, where
      // Blep looks for it; the sign is opposite because this edge falls.
      const double half = phase < 0.5 ? phase + 0.5 : phase - 0.5;
      return (phase < 0.5 ? 1.f : -1.f) + Blep(phase, dt) - Blep(half, dt);
    }
  }
  return 0.f;
}

// How long a drum rings, in time constants of its decay.
constexpr float kDrumRing = 6.f;

}  // namespace

Sequencer::Sequencer(int sampleRate) : sampleRate_(sampleRate) {}

void Sequencer::Start(const Score* score) {
  score_ = score;
  nextNote_ = 0;
  stepsPlayed_ = pieceStep_ = framesPlayed_ = 0;
  for (Voice& v : voices_) v.active = false;
}

// Rounds from the step's number each time, not from the last frame, so errors never add up. At
// tempo 132 with 4 steps a beat and 48000 Hz a step is 5454.55 frames, and steps 1, 2 and 3 fall
// on 5455, 10909 and 16364.
int64_t Sequencer::FrameOfStep(int64_t step) const {
  return static_cast<int64_t>(std::llround(static_cast<double>(step) * score_->SecondsPerStep() * sampleRate_));
}

void Sequencer::StartNote(const ScoreNote& note) {
  Voice* slot = &voices_[0];
  for (Voice& v : voices_) {
    if (!v.active) {
      slot = &v;
      break;
    }
    // Reached only while every voice so far is busy, so slot ends as the one with the lowest order
    // unless a free voice turns up.
    if (v.order < slot->order) slot = &v;
  }
  const Instrument& in = score_->instruments[static_cast<size_t>(note.instrument)];
  Voice& v = *slot;
  v.instrument = &in;
  v.frequency = note.frequency > 0.f ? note.frequency : in.pitch;
  v.velocity = note.velocity;
  v.phase = v.phase2 = 0.0;
  v.age = 0;
  v.gateEnd = static_cast<int64_t>(note.length * score_->SecondsPerStep() * sampleRate_);
  v.level = 0.f;
  v.releaseFrom = 0.f;
  v.filter = StateVariableFilter{};
  v.noise = Noise(static_cast<uint32_t>(noteOrder_ * 2654435761u + 1u));
  const auto [left, right] = PanGains(in.pan);
  v.left = left;
  v.right = right;
  v.order = ++noteOrder_;
  v.active = true;
}

void Sequencer::Render(float* stereo, int frames, float gain) {
  if (!score_ || score_->totalSteps <= 0) return;
  const std::vector<ScoreNote>& notes = score_->notes;
  int done = 0;
  while (done < frames) {
    const int64_t due = FrameOfStep(stepsPlayed_);
    // Starting a step takes no frames, so the loop comes round again before rendering. Matching by
    // equality relies on the notes being sorted and nextNote_ never lagging behind pieceStep_.
    if (due <= framesPlayed_) {
      while (nextNote_ < notes.size() && notes[nextNote_].step == pieceStep_) StartNote(notes[nextNote_++]);
      ++stepsPlayed_;
      // With 320 steps and loopStep 64, pieceStep_ goes from 319 to 64 while stepsPlayed_ goes on
      // to 320. The search then finds the first note at or after step 64; ringing voices are left
      // to finish.
      if (++pieceStep_ >= score_->totalSteps) {
        pieceStep_ = score_->loopStep;
        nextNote_ =
            static_cast<size_t>(std::lower_bound(notes.begin(), notes.end(), pieceStep_,
                                                 [](const ScoreNote& n, int64_t step) { return n.step < step; }) -
                                notes.begin());
      }
      continue;
    }
    // At least 1, since the step due lies ahead and the buffer is not full, so each pass makes
    // progress.
    const int run = static_cast<int>(std::min<int64_t>(frames - done, due - framesPlayed_));
    for (Voice& v : voices_)
      if (v.active) RenderVoice(v, stereo + 2 * done, run, gain * score_->gain);
    done += run;
    framesPlayed_ += run;
  }
}

void Sequencer::RenderVoice(Voice& v, float* stereo, int frames, float gain) {
  const Instrument& in = *v.instrument;
  const float rate = static_cast<float>(sampleRate_);
  const float amp = gain * in.volume * v.velocity;
  const float left = amp * v.left, right = amp * v.right;
  const float attackFrames = std::max(1.f, in.attack * rate);
  const float decay = std::max(1e-3f, in.decay);
  const float decayStep = std::exp(-1.f / (decay * rate));
  const float releaseFrames = std::max(1.f, in.release * rate);
  const int64_t drumLength = static_cast<int64_t>(kDrumRing * decay * rate);
  const double dt = v.frequency / rate;
  const double dt2 = dt * std::exp2(in.detune / 1200.0);
  // The drums' envelopes: worked out at each block's start, then a factor a frame.
  constexpr float kSweep = 0.028f, kSnap = 0.04f;  // seconds: the kick's pitch fall, the snare's tone
  const float sweepStep = std::exp(-1.f / (kSweep * rate)), snapStep = std::exp(-1.f / (kSnap * rate));
  const float kickBase = v.frequency > 0.f ? v.frequency : 52.f;
  const float snareBase = v.frequency > 0.f ? v.frequency : 190.f;
  // Blocks follow the note's age, not the call: the same note sounds the same however the
  // mix is cut into calls.
  for (int start = 0, end = 0; start < frames; start = end) {
    // A block ends where the age reaches a multiple of 32: at age 40 the next one is 24 frames,
    // unless the call ends sooner.
    end = std::min(frames, start + kFilterBlock - static_cast<int>(v.age % kFilterBlock));
    const bool blockStart = v.age % kFilterBlock == 0;
    const float t = static_cast<float>(v.age) / rate;
    if (in.kind == InstrumentKind::Tone) {
      if (blockStart) {
        // A cutoff of 700 with an envelope of 3 opens at 2800 Hz and falls back towards 700 at the
        // pace of the decay.
        const float open = 1.f + in.cutoffEnvelope * std::exp(-t / decay);
        v.filter.Set(std::min(in.cutoff * open, 18000.f), in.resonance, sampleRate_);
      }
      for (int f = start; f < end; ++f, ++v.age) {
        float x = Oscillator(in.wave, v.phase, dt);
        v.phase += dt;
        if (v.phase >= 1.0) v.phase -= 1.0;
        if (in.detune > 0.f) {
          x = 0.6f * (x + Oscillator(in.wave, v.phase2, dt2));
          v.phase2 += dt2;
          if (v.phase2 >= 1.0) v.phase2 -= 1.0;
        }
        x = v.filter.Process(x).low;
        // Attack, decay to the sustain level, and a linear release once the note ends.
        if (v.age < v.gateEnd) {
          v.level = v.age < attackFrames ? static_cast<float>(v.age) / attackFrames
                                         : in.sustain + (v.level - in.sustain) * decayStep;
          // Kept up to date each frame, so a note that ends during its attack releases from the
          // level it had reached.
          v.releaseFrom = v.level;
        } else {
          const float r = static_cast<float>(v.age - v.gateEnd) / releaseFrames;
          if (r >= 1.f) {
            v.active = false;
            return;
          }
          v.level = v.releaseFrom * (1.f - r);
        }
        x *= v.level;
        stereo[2 * f] += x * left;
        stereo[2 * f + 1] += x * right;
      }
      continue;
    }
    if (v.age == 0 && in.kind != InstrumentKind::Kick) v.filter.Set(in.cutoff, in.resonance, sampleRate_);
    // Recomputing from the age stops rounding errors in the per-frame factors from building up
    // over a long ring.
    if (blockStart) {
      v.body = std::exp(-t / decay);
      v.sweep = std::exp(-t / kSweep);
      v.snap = std::exp(-t / kSnap);
    }
    float body = v.body, sweep = v.sweep, snap = v.snap;
    for (int f = start; f < end; ++f, ++v.age) {
      // Drums ignore gateEnd: their decay alone sets the length, 57600 frames for 0.2 s at 48000
      // Hz.
      if (v.age >= drumLength) {
        v.active = false;
        break;
      }
      float x = 0.f;
      // The pitch starts at four times the base, 208 Hz for the built-in 52, and sinks to it.
      if (in.kind == InstrumentKind::Kick) {
        // A falling sine, driven into its overtones so a small speaker hears the thump.
        v.phase += (kickBase + 3.f * kickBase * sweep) / rate;
        if (v.phase >= 1.0) v.phase -= 1.0;
        x = SoftClip(2.2f * SineOfTurns(v.phase)) * body;
      } else if (in.kind == InstrumentKind::Snare) {
        v.phase += snareBase / rate;
        if (v.phase >= 1.0) v.phase -= 1.0;
        x = v.filter.Process(v.noise.Next()).band * 1.6f * body + 0.5f * SineOfTurns(v.phase) * snap;
      } else {
        x = v.filter.Process(v.noise.Next()).high * body;
      }
      body *= decayStep;
      sweep *= sweepStep;
      snap *= snapStep;
      // A 1 ms rise, so no drum starts on a click.
      if (v.age < 48) x *= static_cast<float>(v.age) / 48.f;
      stereo[2 * f] += x * left;
      stereo[2 * f + 1] += x * right;
    }
    // Stored so that a call ending inside a block lets the next one carry on from the same values.
    v.body = body;
    v.sweep = sweep;
    v.snap = snap;
    if (!v.active) return;
  }
}

}  // namespace Engine::Audio
