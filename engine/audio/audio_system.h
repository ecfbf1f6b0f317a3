#pragma once
// AudioSystem: the run's sound output on OpenAL. It knows sounds (mono buffers made at
// start-up) and a fixed set of voices that play them; it knows nothing of what a game is.
//
//   auto& audio = world.System<Engine::Audio::AudioSystem>();
//   audio.Open({.mode = AudioOutputMode::Device});    // false: no device, everything stays silent
//   SoundHandle beep = audio.LoadSound(buffer);
//   VoiceHandle v = audio.Play(beep, {.volume = 0.5f});
//   audio.SetPitch(v, 1.5f);
//
// Outputs: None (the default; nothing is opened, every call is a quiet no-op), Device (the
// system's sound output; in the browser the page's audio context) and Offline (nothing is
// heard: every frame mixes exactly its frame time of sound, from the frame's unscaled time,
// into a 16-bit stereo WAV file, so a run's sound is deterministic and can be measured).
//
// Voices: kMaxVoices OpenAL sources made once at Open; Play takes a free one, or else takes
// over the one-shot that has played longest (looping voices are never taken over). A handle
// names one use of a voice: once the voice is reused or stopped, the handle is stale and the
// calls made with it do nothing. Nothing is allocated per frame.
//
// Volume: master volume x voice volume; SetMuted silences everything without forgetting the
// master volume; SetPaused holds every playing voice where it is (and resumes them).
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world_system.h"

namespace Engine::Audio {

struct SampleBuffer;
class WavWriter;

enum class AudioOutputMode { None, Device, Offline };

struct AudioOutputOptions {
  AudioOutputMode mode = AudioOutputMode::None;
  std::filesystem::path wavPath{};  // Offline: the file written
  int sampleRate = 48000;           // Offline: frames per second of the file
};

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
};

class AudioSystem : public WorldSystem {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr int kOfflineChannels = 2;

  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  // Opens the output; false (with one info line in the log) when it cannot be opened, and
  // the run plays silently. Opening again closes what was open first.
  bool Open(const AudioOutputOptions& options);
  // Stops every voice, frees the sounds, finishes the WAV file.
  void Close();
  bool IsOpen() const { return device_ != nullptr; }
  AudioOutputMode Mode() const { return IsOpen() ? mode_ : AudioOutputMode::None; }

  // Makes a sound from a mono buffer; an invalid handle when closed.
  SoundHandle LoadSound(const SampleBuffer& buffer);

  VoiceHandle Play(SoundHandle sound, const VoiceParams& params = {});
  void SetVolume(VoiceHandle voice, float volume);
  void SetPitch(VoiceHandle voice, float pitch);
  void Stop(VoiceHandle voice);
  // Playing or paused, and the handle not stale.
  bool IsPlaying(VoiceHandle voice) const;
  // Voices playing or paused now.
  int BusyVoices() const;

  void SetMasterVolume(float volume);
  float MasterVolume() const { return masterVolume_; }
  void SetMuted(bool muted);
  bool IsMuted() const { return muted_; }
  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }

  // Offline: mixes frames more sample frames into the file (nothing in other modes).
  void RenderFrames(int frames);
  // Offline: sample frames written so far.
  uint64_t FramesRendered() const;

  // Offline: renders the frame's unscaled time.
  void AfterFrame() override;

 private:
  struct Device;
  struct Voice {
    uint32_t source = 0;
    uint32_t generation = 0;
    uint64_t startOrder = 0;
    bool loop = false;
    bool heldByPause = false;
  };

  Voice* Find(VoiceHandle handle);
  const Voice* Find(VoiceHandle handle) const;
  bool SourceBusy(uint32_t source) const;
  int PickVoice() const;
  void ApplyListenerGain();
  void MakeCurrent() const;

  World& world_;
  AudioOutputMode mode_ = AudioOutputMode::None;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::unique_ptr<Device> offline_;
  std::array<Voice, kMaxVoices> voices_{};
  int voiceCount_ = 0;
  std::vector<uint32_t> buffers_;
  uint64_t playOrder_ = 0;
  double pendingFrames_ = 0.0;
  int sampleRate_ = 48000;
  float masterVolume_ = 1.f;
  bool muted_ = false;
  bool paused_ = false;
};

}  // namespace Engine::Audio
