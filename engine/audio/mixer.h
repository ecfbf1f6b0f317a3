#pragma once
// Mixer: every sound the run makes, summed in software into one stereo stream: the voices
// that play loaded sounds (pitched, panned), the music (two sequencers, so one piece can
// fade into the next), and the master bus (volume, then the limiter). It knows no output:
// AudioSystem feeds what it mixes to the device or to a file, and tests read it directly.
//
// Sounds are loaded once and kept until the mixer goes. Voices: kMaxVoices; a handle names
// one use of a voice, and goes stale when that use ends. Volume, pan and pitch changes are
// eased over a few milliseconds so nothing clicks; so are the master volume and the music's.
// Nothing is allocated while mixing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/limiter.h"
#include "engine/audio/sequencer.h"

namespace Engine::Audio {

// A sound loaded into the audio system; 0 = none.
struct SoundHandle {
  uint32_t id = 0;
  bool IsValid() const { return id != 0; }
};

// One use of a voice (see the header comment); the default value names nothing.
struct VoiceHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // = 0: none
  bool IsValid() const { return generation != 0; }
};

struct VoiceParams {
  float volume = 1.f;  // = 1; times the master volume
  float pitch = 1.f;   // = 1; playback rate (2 = an octave up)
  bool loop = false;
  float pan = 0.f;  // = 0, the middle; -1 left .. 1 right
};

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr float kCeilingDb = -2.f;  // the limiter's ceiling, dBFS

  explicit Mixer(int sampleRate);
  int SampleRate() const { return sampleRate_; }

  // A mono sound at its own sample rate; an invalid handle for an empty one.
  SoundHandle Load(std::vector<float> samples, int sampleRate);

  VoiceHandle Play(SoundHandle sound, const VoiceParams& params);
  void SetVolume(VoiceHandle voice, float volume);
  void SetPitch(VoiceHandle voice, float pitch);
  void SetPan(VoiceHandle voice, float pan);
  void Stop(VoiceHandle voice);
  bool IsPlaying(VoiceHandle voice) const;
  int BusyVoices() const;
  // Of the busy voices, how many loop.
  int BusyLoops() const;

  // The gain of the whole mix (volume, muting), eased.
  void SetMasterGain(float gain);
  // Paused: voices and music hold where they are; a voice started now waits for the resume.
  void SetPaused(bool paused) { paused_ = paused; }
  bool IsPaused() const { return paused_; }

  // Music: starts a score (nullptr: none), fading the one playing out and this one in over
  // fadeSeconds. The same score again changes nothing. The score must outlive its playing.
  void PlayMusic(const Score* score, float fadeSeconds);
  const Score* Music() const { return music_[current_].score; }
  // The music's own volume (the player's switch, ducking), reached over seconds.
  void SetMusicVolume(float volume, float seconds);
  float MusicVolume() const { return musicVolume_; }

  // Mixes frames into interleaved stereo (overwritten).
  void Mix(float* stereo, int frames);

 private:
  struct Sound {
    std::vector<float> samples;
    double rateRatio = 1.0;  // the sound's rate over the mixer's
  };
  struct Voice {
    const Sound* sound = nullptr;
    double position = 0.0;
    float pitch = 1.f;
    float volume = 0.f, pan = 0.f;  // wanted
    float left = 0.f, right = 0.f;  // reached
    uint32_t generation = 0;
    uint64_t startOrder = 0;
    bool loop = false;
    bool active = false;
  };
  struct MusicSlot {
    const Score* score = nullptr;
    float gain = 0.f, target = 0.f, step = 0.f;  // the fade: gain moves by step a frame
  };

  Voice* Find(VoiceHandle handle);
  const Voice* Find(VoiceHandle handle) const;
  int PickVoice() const;
  void MixVoice(Voice& v, float* stereo, int frames);
  void MixMusic(float* stereo, int frames);

  int sampleRate_;
  float smoothing_;  // the share of the way to a new gain covered each frame
  std::vector<std::unique_ptr<Sound>> sounds_;
  std::array<Voice, kMaxVoices> voices_{};
  uint64_t playOrder_ = 0;
  std::array<MusicSlot, 2> music_{};
  std::array<Sequencer, 2> sequencers_;
  int current_ = 0;
  float musicVolume_ = 1.f, musicVolumeTarget_ = 1.f, musicVolumeStep_ = 0.f;
  float masterGain_ = 1.f, masterTarget_ = 1.f;
  bool paused_ = false;
  Limiter limiter_;
};

}  // namespace Engine::Audio
