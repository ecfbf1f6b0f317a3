#include "game/audio/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace TessarinFramework::Game::Audio {

namespace {

using Engine::Audio::AddBell;
using Engine::Audio::AddTone;
using Engine::Audio::DecayAt;
using Engine::Audio::HumpAt;
using Engine::Audio::Noise;
using Engine::Audio::OnePole;
using Engine::Audio::SampleBuffer;
using Engine::Audio::StateVariableFilter;
using Engine::Audio::Tone;
using Engine::Audio::Wave;

constexpr double kTwoPi = 6.283185307179586;

// Equal-tempered note frequency, A4 = 440 Hz = note 69.
float Note(int midi) { return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f); }

// The engine at its base pitch: 100 firing pulses a second, each pulse the same cycle of
// harmonics (made once, then repeated) whose strength wanders a little from pulse to pulse
// (a real engine never fires twice alike), with a half-order rumble from uneven cylinders
// and noise riding on the pulses. The harmonics peak between 200 Hz and 1 kHz, where a
// phone's speaker plays: the voices pitch it from 0.85 (idle) to about 2.3 (top of a gear),
// so the main partials stay between 150 Hz and 2 kHz at every speed. On load (the throttle
// open) the cycle is brighter and the pulses rasp; off load it is darker and burbles. One
// second of it, whole cycles, so the loop has no seam.
SampleBuffer MakeEngine(bool onLoad) {
  constexpr int kFiring = 100;
  constexpr int kPerCycle = Engine::Audio::kSynthSampleRate / kFiring;
  constexpr int kHarmonics = 16;
  static constexpr float kOnLoad[kHarmonics] = {0.14f, 0.75f, 1.f,   0.9f,  0.78f, 0.62f, 0.5f,  0.4f,
                                                0.31f, 0.24f, 0.17f, 0.12f, 0.08f, 0.05f, 0.03f, 0.02f};
  static constexpr float kOffLoad[kHarmonics] = {0.18f, 0.9f,  0.75f, 0.5f, 0.32f, 0.2f, 0.12f, 0.07f,
                                                 0.04f, 0.02f, 0.01f, 0.f,  0.f,   0.f,  0.f,   0.f};
  const float* level = onLoad ? kOnLoad : kOffLoad;
  Noise jitter(onLoad ? 11 : 13), hiss(onLoad ? 12 : 14);
  // Two pulses of the cycle table: the half orders repeat every other pulse.
  std::vector<float> cycle(2 * kPerCycle, 0.f);
  for (int k = 0; k < kHarmonics; ++k) {
    const double offset = jitter.Uniform();
    for (int i = 0; i < 2 * kPerCycle; ++i)
      cycle[static_cast<size_t>(i)] +=
          level[k] * static_cast<float>(std::sin(kTwoPi * ((k + 1) * static_cast<double>(i) / kPerCycle + offset)));
  }
  for (int i = 0; i < 2 * kPerCycle; ++i) {
    const double p = static_cast<double>(i) / kPerCycle;
    cycle[static_cast<size_t>(i)] +=
        static_cast<float>(0.08 * std::sin(kTwoPi * 0.5 * p) + 0.2 * std::sin(kTwoPi * 1.5 * p));
  }
  float strength[kFiring + 1];
  for (float& l : strength) l = 0.8f + 0.4f * jitter.Uniform();
  strength[kFiring] = strength[0];
  StateVariableFilter rasp;
  rasp.Set(onLoad ? 1500.f : 450.f, onLoad ? 1.4f : 0.8f, Engine::Audio::kSynthSampleRate);
  SampleBuffer out(1.f);
  for (size_t i = 0; i < out.samples.size(); ++i) {
    const int pulse = static_cast<int>(i) / kPerCycle;
    const float p = static_cast<float>(static_cast<int>(i) % kPerCycle) / kPerCycle;
    // Pulse-to-pulse strength, eased across the pulse so nothing steps.
    const float ease = 0.5f - 0.5f * Engine::Audio::SineOfTurns(0.5 * p + 0.25);
    const float s = strength[pulse] + (strength[pulse + 1] - strength[pulse]) * ease;
    const float tone = cycle[i % (2 * kPerCycle)] * s;
    const float puff = DecayAt(p, onLoad ? 0.12f : 0.25f);
    const float noise = rasp.Process(hiss.Next()).band * puff * (onLoad ? 1.1f : 0.6f);
    out.samples[i] = tone * 0.3f + noise;
  }
  Engine::Audio::Saturate(out, onLoad ? 1.6f : 1.2f);
  Engine::Audio::Normalize(out, 0.85f);
  return out;
}

// Sliding tyres: a narrow band of noise near 2 kHz with a squeal whose pitch and strength
// wander slowly.
constexpr float kStepSeconds = 0.25f;  // the sample loops below are made this much a step

// Adds steps that run body(i) for each sample index, kStepSeconds of samples a step.
template <class Body>
void AddSampleSteps(SoundRecipe& recipe, Body body) {
  const size_t total = recipe.buffer.samples.size(), chunk = recipe.buffer.IndexOf(kStepSeconds);
  for (size_t from = 0; from < total; from += chunk)
    recipe.steps.push_back([body, from, to = std::min(total, from + chunk)](SampleBuffer& out) mutable {
      for (size_t i = from; i < to; ++i) body(out, i);
    });
}

SoundRecipe ScreechRecipe() {
  SoundRecipe recipe{SampleBuffer(1.55f), {}};
  struct State {
    Noise noise{21}, wander{22};
    StateVariableFilter band, body;
    double phase = 0.0;
    float drift = 0.f, drive = 0.f;
  };
  auto state = std::make_shared<State>();
  state->band.Set(2100.f, 6.f, recipe.buffer.sampleRate);
  state->body.Set(900.f, 1.2f, recipe.buffer.sampleRate);
  AddSampleSteps(recipe, [state](SampleBuffer& out, size_t i) {
    State& st = *state;
    const float t = out.TimeOf(i);
    st.drift += (st.wander.Next() * 0.5f - st.drift) * 0.0008f;
    st.drive += (st.wander.Uniform() - st.drive) * 0.0005f;
    const float squealHz = 1150.f * (1.f + 0.05f * st.drift + 0.015f * Engine::Audio::SineOfTurns(6.3 * t));
    st.phase += squealHz / out.sampleRate;
    const float squeal = Engine::Audio::SineOfTurns(st.phase) + 0.3f * Engine::Audio::SineOfTurns(2.0 * st.phase);
    const float n = st.noise.Next();
    out.samples[i] =
        st.band.Process(n).band * 1.4f + st.body.Process(n).band * 0.25f + squeal * (0.25f + 0.35f * st.drive);
  });
  recipe.steps.push_back([](SampleBuffer& out) {
    Engine::Audio::MakeSeamlessLoop(out, 0.05f);
    Engine::Audio::Saturate(out, 1.3f);
    Engine::Audio::Normalize(out, 0.8f);
  });
  return recipe;
}

SampleBuffer MakeBeep(float frequency, float length) {
  SampleBuffer out(length + 0.05f);
  Tone tone;
  tone.length = length;
  tone.startHz = frequency;
  tone.attack = 0.004f;
  tone.decay = length * 0.8f;
  tone.release = 0.03f;
  AddTone(out, tone);
  tone.startHz = frequency * 2.f;
  tone.volume = 0.25f;
  tone.decay = length * 0.4f;
  AddTone(out, tone);
  tone.startHz = frequency * 3.f;
  tone.volume = 0.12f;
  tone.wave = Wave::Triangle;
  AddTone(out, tone);
  Engine::Audio::Normalize(out, 0.7f);
  return out;
}

SoundRecipe LapChimeRecipe() {
  SoundRecipe recipe{SampleBuffer(1.4f), {}};
  recipe.steps.push_back([](SampleBuffer& out) { AddBell(out, 0.f, Note(84), 0.8f, 0.35f); });  // C6
  recipe.steps.push_back([](SampleBuffer& out) {
    AddBell(out, 0.11f, Note(91), 1.f, 0.45f);  // G6
    Engine::Audio::Normalize(out, 0.7f);
  });
  return recipe;
}

// Impact: a falling thump, a crunch of noise, a few clanks of metal, then debris ticking
// away.
SoundRecipe CrashRecipe() {
  SoundRecipe recipe{SampleBuffer(1.2f), {}};
  recipe.steps.push_back([](SampleBuffer& out) {
    Tone thump;
    thump.length = 0.5f;
    thump.startHz = 120.f;
    thump.endHz = 38.f;
    thump.attack = 0.002f;
    thump.decay = 0.16f;
    thump.volume = 1.f;
    AddTone(out, thump);
  });
  struct Clank {
    float at, hz, level;
  };
  static constexpr Clank kClanks[] = {{0.f, 1750.f, 0.9f},
                                      {0.045f, 2630.f, 0.7f},
                                      {0.11f, 3400.f, 0.55f},
                                      {0.2f, 1220.f, 0.5f},
                                      {0.34f, 2900.f, 0.35f}};
  struct State {
    Noise noise{31}, scatter{32};
    StateVariableFilter crunch, clank[5], debris;
  };
  auto state = std::make_shared<State>();
  state->crunch.Set(2200.f, 0.6f, recipe.buffer.sampleRate);
  for (int c = 0; c < 5; ++c) state->clank[c].Set(kClanks[c].hz, 18.f, recipe.buffer.sampleRate);
  state->debris.Set(4200.f, 4.f, recipe.buffer.sampleRate);
  AddSampleSteps(recipe, [state](SampleBuffer& out, size_t i) {
    State& st = *state;
    const float t = out.TimeOf(i);
    const float n = st.noise.Next();
    float x = st.crunch.Process(n).low * DecayAt(t, 0.12f) * 0.9f;
    for (int c = 0; c < 5; ++c) {
      const float hit = DecayAt(t - kClanks[c].at, 0.004f) * n;
      x += st.clank[c].Process(hit).band * kClanks[c].level * 3.f * (t >= kClanks[c].at ? 1.f : 0.f);
    }
    // Debris: sparse clicks, thinning out.
    const float density = 0.004f * DecayAt(t - 0.15f, 0.25f);
    const float click = st.scatter.Uniform() < density ? st.scatter.Next() : 0.f;
    x += st.debris.Process(click * 6.f).band * 0.6f;
    out.samples[i] += x;
  });
  recipe.steps.push_back([](SampleBuffer& out) {
    Engine::Audio::Saturate(out, 2.f);
    Engine::Audio::FadeEdges(out, 0.f, 0.1f);
    Engine::Audio::Normalize(out, 0.95f);
  });
  return recipe;
}

// Air rushing past: band-passed noise whose centre sweeps up and back down.
SampleBuffer MakeWhoosh() {
  SampleBuffer out(0.55f);
  Noise noise(41);
  StateVariableFilter band;
  for (size_t i = 0; i < out.samples.size(); ++i) {
    const float t = out.TimeOf(i);
    const float sweep = HumpAt(t, 0.f, 0.55f);
    if (i % 32 == 0) band.Set(350.f + 2600.f * sweep, 1.6f, out.sampleRate);  // the sweep is slow
    out.samples[i] = band.Process(noise.Next()).band * sweep;
  }
  Engine::Audio::Normalize(out, 0.6f);
  return out;
}

// A brass-like note: harmonics falling off with their number (the second strong), each
// speaking a little later than the one below, and a slow vibrato. All harmonics in one pass.
void AddBrass(SampleBuffer& out, float start, float length, float frequency, float volume) {
  constexpr int kHarmonics = 6;
  constexpr float kVibratoHz = 5.5f, kVibratoDepth = 0.006f, kVibratoDelay = 0.15f;
  const size_t first = out.IndexOf(start), last = out.IndexOf(start + length);
  const double dt = 1.0 / out.sampleRate;
  const float release = std::min(0.12f, length * 0.4f);
  const float fall = static_cast<float>(std::exp(-dt / (length * 1.5f)));
  float level[kHarmonics], attack[kHarmonics];
  for (int k = 0; k < kHarmonics; ++k) {
    const float n = static_cast<float>(k + 1);
    level[k] = volume / (n * n) * (k == 1 ? 1.6f : 1.f);
    attack[k] = 0.02f + 0.008f * n;
  }
  double phase = 0.0, vibrato = 0.0;
  float decay = 1.f;
  for (size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(static_cast<double>(i - first) * dt);
    double hz = frequency;
    if (t > kVibratoDelay) {
      hz *= 1.0 + kVibratoDepth * Engine::Audio::SineOfTurns(vibrato);
      vibrato += kVibratoHz * dt;
    }
    float envelope = decay;
    if (length - t < release) envelope *= std::max(0.f, (length - t) / release);
    float x = 0.f;
    for (int k = 0; k < kHarmonics; ++k)
      x += level[k] * std::min(1.f, t / attack[k]) * Engine::Audio::SineOfTurns((k + 1) * phase);
    out.samples[i] += x * envelope;
    phase += hz * dt;
    if (phase >= 1.0) phase -= 1.0;
    decay *= fall;
  }
}

SoundRecipe FanfareWinRecipe() {
  SoundRecipe recipe{SampleBuffer(1.9f), {}};
  struct Note_ {
    float start, length;
    int midi;
    float volume;
  };
  static constexpr Note_ kNotes[] = {
      {0.f, 0.14f, 67, 0.6f},   {0.12f, 0.14f, 72, 0.6f}, {0.24f, 0.14f, 76, 0.6f},  // G4 C5 E5, quick
      {0.36f, 0.22f, 79, 0.7f},                                                      // G5
      {0.6f, 1.2f, 84, 0.8f},   {0.6f, 1.2f, 76, 0.45f},  {0.6f, 1.2f, 72, 0.4f},    // C6 held over E5 and C5
  };
  for (const Note_& n : kNotes)
    recipe.steps.push_back([n](SampleBuffer& out) { AddBrass(out, n.start, n.length, Note(n.midi), n.volume); });
  recipe.steps.push_back([](SampleBuffer& out) {
    Engine::Audio::Saturate(out, 1.2f);
    Engine::Audio::Normalize(out, 0.8f);
  });
  return recipe;
}

// Second or third place: a gentle rising phrase on soft tones, no brass.
SoundRecipe FanfarePlaceRecipe() {
  SoundRecipe recipe{SampleBuffer(1.7f), {}};
  const int phrase[] = {69, 72, 76};  // A4 C5 E5
  for (int n = 0; n < 3; ++n)
    recipe.steps.push_back([n, note = phrase[n]](SampleBuffer& out) {
      Tone tone;
      tone.start = 0.2f * static_cast<float>(n);
      tone.length = n == 2 ? 1.3f : 0.5f;
      tone.startHz = Note(note);
      tone.wave = Wave::Triangle;
      tone.attack = 0.03f;
      tone.decay = n == 2 ? 0.6f : 0.25f;
      tone.release = 0.1f;
      tone.volume = 0.6f;
      AddTone(out, tone);
    });
  recipe.steps.push_back([](SampleBuffer& out) {
    AddBell(out, 0.4f, Note(88), 0.25f, 0.4f);  // E6 sparkle
    Engine::Audio::Normalize(out, 0.55f);
  });
  return recipe;
}

// A tap: a bright wooden knock, a falling pair of partials near 2.6 and 4.1 kHz over a
// click of noise, short but with body enough to be heard over the music.
SampleBuffer MakeTap() {
  SampleBuffer out(0.14f);
  Tone tone;
  tone.length = 0.13f;
  tone.startHz = 2900.f;
  tone.endHz = 2500.f;
  tone.attack = 0.0008f;
  tone.decay = 0.035f;
  tone.release = 0.01f;
  AddTone(out, tone);
  tone.startHz = 4300.f;
  tone.endHz = 4000.f;
  tone.volume = 0.45f;
  tone.decay = 0.02f;
  AddTone(out, tone);
  Noise noise(51);
  OnePole edge;
  edge.Set(3000.f, out.sampleRate);
  for (size_t i = 0; i < out.IndexOf(0.004f); ++i) out.samples[i] += edge.HighPass(noise.Next()) * 0.5f;
  Engine::Audio::Normalize(out, 0.8f);
  return out;
}

// One step of the reward bar: a small glassy tick (voices raise its pitch as the bar fills).
SampleBuffer MakeTick() {
  SampleBuffer out(0.1f);
  Tone tone;
  tone.length = 0.09f;
  tone.startHz = 2000.f;
  tone.attack = 0.001f;
  tone.decay = 0.03f;
  tone.release = 0.01f;
  AddTone(out, tone);
  tone.startHz = 5400.f;
  tone.volume = 0.3f;
  tone.decay = 0.015f;
  AddTone(out, tone);
  Engine::Audio::Normalize(out, 0.7f);
  return out;
}

// A swelling chord under a fast upward sparkle of bells.
SoundRecipe RevealRecipe() {
  SoundRecipe recipe{SampleBuffer(1.6f), {}};
  for (int note : {72, 76, 79})  // C5 E5 G5
    recipe.steps.push_back([note](SampleBuffer& out) {
      Tone pad;
      pad.length = 1.5f;
      pad.startHz = Note(note);
      pad.attack = 0.12f;
      pad.decay = 0.7f;
      pad.release = 0.2f;
      pad.volume = 0.35f;
      pad.vibratoHz = 4.f;
      pad.vibratoDepth = 0.003f;
      AddTone(out, pad);
    });
  const int sparkle[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
  for (int n = 0; n < 5; ++n)
    recipe.steps.push_back([n, note = sparkle[n]](SampleBuffer& out) {
      AddBell(out, 0.05f + 0.06f * static_cast<float>(n), Note(note), 0.4f, 0.3f);
    });
  recipe.steps.push_back([](SampleBuffer& out) { Engine::Audio::Normalize(out, 0.7f); });
  return recipe;
}

// A sound made in one step.
template <class Make>
SoundRecipe OneStep(Make make) {
  return {SampleBuffer(), {[make](SampleBuffer& out) { out = make(); }}};
}

}  // namespace

SoundRecipe GameSoundRecipe(GameSound sound) {
  switch (sound) {
    case GameSound::Engine:
      return OneStep([] { return MakeEngine(true); });
    case GameSound::EngineCoast:
      return OneStep([] { return MakeEngine(false); });
    case GameSound::Screech:
      return ScreechRecipe();
    case GameSound::Countdown:
      return OneStep([] { return MakeBeep(Note(81), 0.16f); });  // A5
    case GameSound::Go:
      return OneStep([] { return MakeBeep(Note(93), 0.55f); });  // A6
    case GameSound::Lap:
      return LapChimeRecipe();
    case GameSound::Crash:
      return CrashRecipe();
    case GameSound::Whoosh:
      return OneStep(MakeWhoosh);
    case GameSound::FanfareWin:
      return FanfareWinRecipe();
    case GameSound::FanfarePlace:
      return FanfarePlaceRecipe();
    case GameSound::Tap:
      return OneStep(MakeTap);
    case GameSound::Tick:
      return OneStep(MakeTick);
    case GameSound::Reveal:
      return RevealRecipe();
  }
  return {};
}

SampleBuffer MakeGameSound(GameSound sound) {
  SoundRecipe recipe = GameSoundRecipe(sound);
  for (auto& step : recipe.steps) step(recipe.buffer);
  return std::move(recipe.buffer);
}

}  // namespace TessarinFramework::Game::Audio
