#pragma once
// AudioSystem: the run's sound output. It owns the Mixer (the voices, the music and the
// master bus with its limiter) and hands what it mixes to an output; it knows nothing of
// what a game is.
//
//   auto& audio = world.System<Engine::Audio::AudioSystem>();
//   audio.Open({.mode = AudioOutputMode::Device});    // false: no device, everything stays silent
//   SoundHandle beep = audio.LoadSound(buffer);
//   VoiceHandle v = audio.Play(beep, {.volume = 0.5f});
//   audio.SetPitch(v, 1.5f);
//
// Outputs: None (the default; nothing is opened, every call is a quiet no-op), Device (the
// system's sound output through OpenAL, in the browser the page's audio context: one
// streaming source, refilled each frame with as much as the device has played) and Offline
// (nothing is heard: every frame mixes exactly its frame time of sound, from the frame's
// unscaled time, into a 16-bit stereo WAV file, so a run's sound is deterministic and can
// be measured).
//
// Voices: kMaxVoices; Play takes a free one, or else takes over the one-shot that has played
// longest (looping voices are never taken over). A handle names one use of a voice: once the
// voice is reused or stopped, the handle is stale and the calls made with it do nothing.
// Nothing is allocated per frame.
//
// Volume: master volume x voice volume; SetMuted silences everything without forgetting the
// master volume; SetPaused holds every playing voice and the music where they are (and
// resumes them).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/mixer.h"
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

class AudioSystem : public WorldSystem {
 public:
  static constexpr int kMaxVoices = Mixer::kMaxVoices;
  static constexpr int kOfflineChannels = 2;
  static constexpr int kDeviceSampleRate = 48000;

  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  // Opens the output; false (with one info line in the log) when it cannot be opened, and
  // the run plays silently. Opening again closes what was open first.
  bool Open(const AudioOutputOptions& options);
  // Stops every voice, frees the sounds, finishes the WAV file.
  void Close();
  bool IsOpen() const { return mixer_ != nullptr; }
  // Offline: why the sound file could not be opened or written in full; empty while all is
  // well. Kept after Close, which is when a file's last bytes are written.
  const std::string& OutputError() const { return outputError_; }
  AudioOutputMode Mode() const { return IsOpen() ? mode_ : AudioOutputMode::None; }

  // Makes a sound from a mono buffer; an invalid handle when closed.
  SoundHandle LoadSound(const SampleBuffer& buffer);
  SoundHandle LoadSound(SampleBuffer&& buffer);

  VoiceHandle Play(SoundHandle sound, const VoiceParams& params = {});
  void SetVolume(VoiceHandle voice, float volume);
  void SetPitch(VoiceHandle voice, float pitch);
  void SetPan(VoiceHandle voice, float pan);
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

  // Music (see Mixer::PlayMusic): the score fades in over fadeSeconds as the one before
  // fades out; nullptr fades the music out.
  void PlayMusic(const Score* score, float fadeSeconds);
  const Score* Music() const;
  // The music's own volume (1 = as written), reached over seconds.
  void SetMusicVolume(float volume, float seconds);

  // Offline: mixes frames more sample frames into the file (nothing in other modes).
  void RenderFrames(int frames);
  // Offline: sample frames written so far.
  uint64_t FramesRendered() const;

  // Offline: renders the frame's unscaled time. Device: refills what the device has played.
  void AfterFrame() override;

 private:
  struct Stream;
  struct Offline;

  void ApplyMasterGain();
  void MakeCurrent() const;
  void FillStream();
  void MixInto(uint32_t buffer);  // one stream buffer, mixed and handed to the device

  World& world_;
  AudioOutputMode mode_ = AudioOutputMode::None;
  std::string outputError_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<Stream> stream_;    // Device
  std::unique_ptr<Offline> offline_;  // Offline
  double pendingFrames_ = 0.0;
  int sampleRate_ = 48000;
  float masterVolume_ = 1.f;
  bool muted_ = false;
  bool paused_ = false;
};

}  // namespace Engine::Audio
