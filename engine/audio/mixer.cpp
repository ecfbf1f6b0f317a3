/*
 * Sums the active voices and up to two music sequencers into a stereo buffer, then applies the
 * master gain and the limiter. Setters only store targets; Mix moves the actual gains toward them
 * block by block, which avoids clicks. Voices point into sounds_, which only grows during the
 * mixer's life, and handles carry a generation so that a reused voice rejects its former owner.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {

constexpr int kMixBlock = 128;          // frames mixed between updates of the gains
constexpr float kEaseSeconds = 0.005f;  // a change of gain by 1 takes this long

// Moves value toward target by at most maxStep.
float Approach(float value, float target, float maxStep) {
  // Lands exactly on the target once it is within maxStep, so there is no overshoot.
  return value + std::clamp(target - value, -maxStep, maxStep);
}

}  // namespace

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate),
      smoothing_(1.f / (kEaseSeconds * static_cast<float>(sampleRate))),
      sequencers_{Sequencer(sampleRate), Sequencer(sampleRate)},
      limiter_(sampleRate, DecibelsToGain(kCeilingDb)) {}

SoundHandle Mixer::Load(std::vector<float> samples, int sampleRate) {
  if (samples.empty() || sampleRate <= 0) return {};
  auto sound = std::make_unique<Sound>();
  samples.push_back(samples.front());  // see MixVoice
  sound->samples = std::move(samples);
  // Source samples per output frame at pitch 1: a 24000 Hz sound in a 48000 Hz mix advances by
  // 0.5.
  sound->rateRatio = static_cast<double>(sampleRate) / sampleRate_;
  // Each sound is held by pointer, so voices that are playing keep a valid address when the vector
  // grows.
  sounds_.push_back(std::move(sound));
  // The id is the index plus one; Play subtracts it again.
  return {static_cast<uint32_t>(sounds_.size())};
}

// Returns the first free voice, else the one-shot with the lowest startOrder, or -1 when every
// voice is looping.
int Mixer::PickVoice() const {
  int oldest = -1;
  for (int i = 0; i < kMaxVoices; ++i) {
    const Voice& v = voices_[i];
    if (!v.active) return i;
    if (!v.loop && (oldest < 0 || v.startOrder < voices_[oldest].startOrder)) oldest = i;
  }
  return oldest;
}

VoiceHandle Mixer::Play(SoundHandle sound, const VoiceParams& params) {
  if (!sound.IsValid() || sound.id > sounds_.size()) return {};
  const int index = PickVoice();
  if (index < 0) return {};
  Voice& v = voices_[index];
  v.sound = sounds_[sound.id - 1].get();
  v.position = 0.0;
  v.pitch = std::clamp(params.pitch, 0.05f, 16.f);
  v.volume = std::max(0.f, params.volume);
  v.pan = std::clamp(params.pan, -1.f, 1.f);
  // A new sound starts at its level at once: its own attack shapes its start.
  const PanPair pan = PanGains(v.pan);
  v.left = v.volume * pan.left;
  v.right = v.volume * pan.right;
  v.loop = params.loop;
  v.active = true;
  // Zero is skipped when the counter wraps around. The new number makes handles to the voice's
  // previous use stale.
  v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
  v.startOrder = ++playOrder_;
  return {static_cast<uint32_t>(index), v.generation};
}

Mixer::Voice* Mixer::Find(VoiceHandle handle) {
  if (!handle.IsValid() || handle.index >= static_cast<uint32_t>(kMaxVoices)) return nullptr;
  Voice& v = voices_[handle.index];
  return v.active && v.generation == handle.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle handle) const { return const_cast<Mixer*>(this)->Find(handle); }

void Mixer::SetVolume(VoiceHandle voice, float volume) {
  if (Voice* v = Find(voice)) v->volume = std::max(0.f, volume);
}

void Mixer::SetPitch(VoiceHandle voice, float pitch) {
  if (Voice* v = Find(voice)) v->pitch = std::clamp(pitch, 0.05f, 16.f);
}

void Mixer::SetPan(VoiceHandle voice, float pan) {
  if (Voice* v = Find(voice)) v->pan = std::clamp(pan, -1.f, 1.f);
}

void Mixer::Stop(VoiceHandle voice) {
  if (Voice* v = Find(voice)) v->active = false;
}

bool Mixer::IsPlaying(VoiceHandle voice) const { return Find(voice) != nullptr; }

int Mixer::BusyVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

int Mixer::BusyLoops() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active && v.loop; }));
}

void Mixer::SetMasterGain(float gain) { masterTarget_ = std::max(0.f, gain); }

void Mixer::PlayMusic(const Score* score, float fadeSeconds) {
  // Asking for the score already current leaves it playing instead of restarting it.
  if (score == music_[current_].score) return;
  const float fadeFrames = std::max(1.f, fadeSeconds * static_cast<float>(sampleRate_));
  MusicSlot& old = music_[current_];
  old.target = 0.f;
  // Scaled by the gain reached so far, so a score only half faded in still takes the whole fade to
  // go silent. The floor keeps the step above zero.
  old.step = std::max(old.gain, 1e-6f) / fadeFrames;
  // The two slots swap roles, so a score that arrives during a crossfade takes over the slot that
  // was still fading out.
  current_ = 1 - current_;
  MusicSlot& next = music_[current_];
  next.score = score;
  next.gain = 0.f;
  next.target = score ? 1.f : 0.f;
  next.step = 1.f / fadeFrames;
  sequencers_[current_].Start(score);
}

void Mixer::SetMusicVolume(float volume, float seconds) {
  musicVolumeTarget_ = std::max(0.f, volume);
  const float frames = std::max(1.f, seconds * static_cast<float>(sampleRate_));
  // The step is per frame: going from 1 to 0.5 over 2 s at 48000 Hz gives 0.5 / 96000.
  musicVolumeStep_ = std::max(std::fabs(musicVolumeTarget_ - musicVolume_), 1e-6f) / frames;
}

void Mixer::MixVoice(Voice& v, float* stereo, int frames) {
  const PanPair pan = PanGains(v.pan);
  // At 48000 Hz smoothing_ is 1/240, so a block of 128 frames may move a gain by about 0.53, and a
  // full change from 0 to 1 spans two blocks.
  const float maxStep = smoothing_ * static_cast<float>(frames);
  const float left1 = Approach(v.left, v.volume * pan.left, maxStep);
  const float right1 = Approach(v.right, v.volume * pan.right, maxStep);
  const float dl = (left1 - v.left) / static_cast<float>(frames), dr = (right1 - v.right) / static_cast<float>(frames);
  // The sound is stored with one more sample (its first again), so interpolation needs no
  // test at the end; the loop below runs up to the end, then the voice wraps or ends.
  const float* s = v.sound->samples.data();
  const double length = static_cast<double>(v.sound->samples.size() - 1);
  const double step = v.pitch * v.sound->rateRatio;
  double position = v.position;
  float left = v.left, right = v.right;
  int f = 0;
  while (f < frames) {
    // Counts the frames that still start inside the sound. With length 10, position 8.5 and step 1
    // that is 2, reading at 8.5 and 9.5; the second blends s[9] with the extra s[10].
    const int run = std::min(frames - f, static_cast<int>(std::ceil((length - position) / step)));
    for (const int stop = f + std::max(run, 0); f < stop; ++f) {
      const size_t i = static_cast<size_t>(position);
      const float frac = static_cast<float>(position - static_cast<double>(i));
      const float x = s[i] + (s[i + 1] - s[i]) * frac;
      left += dl;
      right += dr;
      stereo[2 * f] += x * left;
      stereo[2 * f + 1] += x * right;
      position += step;
    }
    if (position >= length) {
      if (!v.loop) {
        v.active = false;
        break;
      }
      // A remainder rather than one subtraction, because a short loop at high pitch can step past
      // its end more than once. Continuing the example, 10.5 becomes 0.5.
      position = std::fmod(position, length);
    }
  }
  v.position = position;
  // Stores the computed end of the ramp, not the running sum, so rounding does not build up.
  v.left = left1;
  v.right = right1;
}

void Mixer::MixMusic(float* stereo, int frames) {
  const float frameCount = static_cast<float>(frames);
  musicVolume_ = Approach(musicVolume_, musicVolumeTarget_, musicVolumeStep_ * frameCount);
  for (int slot = 0; slot < 2; ++slot) {
    MusicSlot& m = music_[slot];
    if (!m.score) continue;
    m.gain = Approach(m.gain, m.target, m.step * frameCount);
    // Testing the target too keeps a score that is only starting its fade-in from being dropped.
    if (m.gain <= 0.f && m.target <= 0.f) {
      m.score = nullptr;  // faded out
      sequencers_[slot].Stop();
      continue;
    }
    sequencers_[slot].Render(stereo, frames, m.gain * musicVolume_);
  }
}

void Mixer::Mix(float* stereo, int frames) {
  // Voices and music add to the buffer, so it has to start at zero.
  std::fill(stereo, stereo + 2 * frames, 0.f);
  for (int start = 0; start < frames; start += kMixBlock) {
    const int n = std::min(kMixBlock, frames - start);
    float* block = stereo + 2 * start;
    // While paused no position advances, yet the gain and limiter below still run, so the
    // limiter's delayed frames drain out and silence follows.
    if (!paused_) {
      for (Voice& v : voices_)
        if (v.active) MixVoice(v, block, n);
      MixMusic(block, n);
    }
    const float gain0 = masterGain_;
    masterGain_ = Approach(masterGain_, masterTarget_, smoothing_ * static_cast<float>(n));
    // Spreads the block's gain change evenly over its frames, so there is no step at block edges.
    const float dg = (masterGain_ - gain0) / static_cast<float>(n);
    float g = gain0;
    for (int f = 0; f < n; ++f) {
      g += dg;
      block[2 * f] *= g;
      block[2 * f + 1] *= g;
    }
    // Runs after the master gain, so the ceiling holds for the final level.
    limiter_.Process(block, n);
  }
}

}  // namespace Engine::Audio
