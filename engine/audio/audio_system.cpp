#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/audio/browser_audio.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

// The loopback device (render into memory instead of a sound card) is an OpenAL Soft
// extension; its names are spelled out here so the build does not depend on alext.h,
// which the web compiler's OpenAL lacks (there it is never found at run time).
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif
#ifndef ALC_SOFT_loopback
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406
#endif

namespace Engine::Audio {

namespace {

using LoopbackOpenDevice = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using RenderSamples = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);

constexpr const char* kTag = "Audio";
constexpr int kRenderChunkFrames = 1024;

// Sound libraries probing for an output (ALSA, OpenAL Soft's back-ends) print their failures
// to standard error themselves; on a machine without sound that is a screenful. While the
// device opens they are kept quiet, and our one line says what happened.
class QuietStandardError {
 public:
  QuietStandardError() {
#ifndef __EMSCRIPTEN__
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int sink = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && sink >= 0) ::dup2(sink, 2);
    if (sink >= 0) ::close(sink);
#endif
  }
  ~QuietStandardError() {
#ifndef __EMSCRIPTEN__
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
#endif
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  [[maybe_unused]] int saved_ = -1;
};

// The loopback device's entry points, or nulls where this OpenAL has none. The web compiler's
// OpenAL never has them, and asking it by name would link its whole table of entry points
// (sound capture and all) into the page.
struct LoopbackEntryPoints {
  LoopbackOpenDevice open = nullptr;
  RenderSamples render = nullptr;
};
LoopbackEntryPoints FindLoopback() {
#ifdef __EMSCRIPTEN__
  return {};
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return {};
  return {reinterpret_cast<LoopbackOpenDevice>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT")),
          reinterpret_cast<RenderSamples>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"))};
#endif
}

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

// What the offline output needs beside the device: the render entry point, the mixing
// buffer (made once) and the file.
struct AudioSystem::Device {
  RenderSamples render = nullptr;
  std::vector<float> mix;
  WavWriter wav;
};

AudioSystem::AudioSystem(World& world) : world_(world) {}

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::Open(const AudioOutputOptions& options) {
  Close();
  Log& log = world_.GetLog();
  ALCdevice* device = nullptr;
  std::unique_ptr<Device> offline;
  std::vector<ALCint> attributes;
  if (options.mode == AudioOutputMode::None) return false;
  if (options.mode == AudioOutputMode::Offline) {
    const auto [open, render] = FindLoopback();
    if (!open || !render) {
      log.Info(kTag, "this OpenAL cannot render offline (no ALC_SOFT_loopback); no sound file is written");
      return false;
    }
    offline = std::make_unique<Device>();
    offline->render = render;
    offline->mix.resize(static_cast<size_t>(kRenderChunkFrames * kOfflineChannels));
    if (!offline->wav.Open(options.wavPath, options.sampleRate, kOfflineChannels)) {
      log.Error(kTag, offline->wav.Error());
      return false;
    }
    device = open(nullptr);
    // Float output: no dither, so silence is written as exact zeros.
    attributes = {ALC_FORMAT_CHANNELS_SOFT,
                  ALC_STEREO_SOFT,
                  ALC_FORMAT_TYPE_SOFT,
                  ALC_FLOAT_SOFT,
                  ALC_FREQUENCY,
                  options.sampleRate,
                  0};
  } else {
    QuietStandardError quiet;
    device = alcOpenDevice(nullptr);
  }
  if (!device) {
    log.Info(kTag, "no audio device; the game plays silently");
    return false;
  }
  ALCcontext* context = alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    log.Info(kTag, "the audio device has no usable context; the game plays silently");
    return false;
  }
  device_ = device;
  context_ = context;
  mode_ = options.mode;
  sampleRate_ = options.sampleRate;
  offline_ = std::move(offline);
  pendingFrames_ = 0.0;

  std::array<ALuint, kMaxVoices> sources{};
  alGetError();
  voiceCount_ = 0;
  for (ALuint& source : sources) {
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;
    // The game sets every voice's loudness itself: no distance model, no position.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    voices_[voiceCount_++] = Voice{source, 0, 0, false, false};
  }
  ApplyListenerGain();
  if (mode_ == AudioOutputMode::Device) WatchPageVisibility();
  log.Info(kTag, mode_ == AudioOutputMode::Offline ? "rendering the run's sound to " + options.wavPath.string()
                                                   : std::string("sound on the audio device"));
  return true;
}

void AudioSystem::Close() {
  if (!device_) return;
  MakeCurrent();
  for (int i = 0; i < voiceCount_; ++i) {
    alSourceStop(voices_[i].source);
    alSourcei(voices_[i].source, AL_BUFFER, 0);
    alDeleteSources(1, &voices_[i].source);
    voices_[i] = Voice{};
  }
  voiceCount_ = 0;
  if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
  buffers_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(AsContext(context_));
  alcCloseDevice(AsDevice(device_));
  device_ = context_ = nullptr;
  if (offline_) offline_->wav.Close();
  offline_.reset();
  mode_ = AudioOutputMode::None;
}

SoundHandle AudioSystem::LoadSound(const SampleBuffer& buffer) {
  if (!device_ || buffer.samples.empty()) return {};
  MakeCurrent();
  std::vector<int16_t> pcm(buffer.samples.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(buffer.samples[i], -1.f, 1.f) * 32767.f));
  ALuint id = 0;
  alGetError();
  alGenBuffers(1, &id);
  alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), buffer.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    world_.GetLog().Warning(kTag, "a sound could not be loaded");
    if (id) alDeleteBuffers(1, &id);
    return {};
  }
  buffers_.push_back(id);
  return {id};
}

bool AudioSystem::SourceBusy(uint32_t source) const {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

int AudioSystem::PickVoice() const {
  int oldest = -1;
  for (int i = 0; i < voiceCount_; ++i) {
    const Voice& v = voices_[i];
    if (!v.heldByPause && !SourceBusy(v.source)) return i;
    if (!v.loop && (oldest < 0 || v.startOrder < voices_[oldest].startOrder)) oldest = i;
  }
  return oldest;
}

VoiceHandle AudioSystem::Play(SoundHandle sound, const VoiceParams& params) {
  if (!device_ || !sound.IsValid()) return {};
  MakeCurrent();
  const int index = PickVoice();
  if (index < 0) return {};
  Voice& v = voices_[index];
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(sound.id));
  alSourcei(v.source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
  alSourcef(v.source, AL_GAIN, std::max(0.f, params.volume));
  alSourcef(v.source, AL_PITCH, std::clamp(params.pitch, 0.05f, 16.f));
  v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
  v.startOrder = ++playOrder_;
  v.loop = params.loop;
  v.heldByPause = paused_;
  // A voice started while paused waits for the resume.
  if (!paused_) alSourcePlay(v.source);
  return {static_cast<uint32_t>(index), v.generation};
}

AudioSystem::Voice* AudioSystem::Find(VoiceHandle handle) {
  if (!device_ || !handle.IsValid() || handle.index >= static_cast<uint32_t>(voiceCount_)) return nullptr;
  Voice& v = voices_[handle.index];
  return v.generation == handle.generation ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceHandle handle) const {
  return const_cast<AudioSystem*>(this)->Find(handle);
}

void AudioSystem::SetVolume(VoiceHandle voice, float volume) {
  if (Voice* v = Find(voice)) {
    MakeCurrent();
    alSourcef(v->source, AL_GAIN, std::max(0.f, volume));
  }
}

void AudioSystem::SetPitch(VoiceHandle voice, float pitch) {
  if (Voice* v = Find(voice)) {
    MakeCurrent();
    alSourcef(v->source, AL_PITCH, std::clamp(pitch, 0.05f, 16.f));
  }
}

void AudioSystem::Stop(VoiceHandle voice) {
  if (Voice* v = Find(voice)) {
    MakeCurrent();
    alSourceStop(v->source);
    v->heldByPause = false;
    ++v->generation;
    if (v->generation == 0) v->generation = 1;
  }
}

bool AudioSystem::IsPlaying(VoiceHandle voice) const {
  const Voice* v = Find(voice);
  if (!v) return false;
  MakeCurrent();
  return v->heldByPause || SourceBusy(v->source);
}

int AudioSystem::BusyVoices() const {
  if (!device_) return 0;
  MakeCurrent();
  int busy = 0;
  for (int i = 0; i < voiceCount_; ++i) busy += voices_[i].heldByPause || SourceBusy(voices_[i].source);
  return busy;
}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.f, 1.f);
  ApplyListenerGain();
}

void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  ApplyListenerGain();
}

void AudioSystem::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (!device_) return;
  MakeCurrent();
  for (int i = 0; i < voiceCount_; ++i) {
    Voice& v = voices_[i];
    if (paused) {
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING) {
        alSourcePause(v.source);
        v.heldByPause = true;
      }
    } else if (v.heldByPause) {
      v.heldByPause = false;
      alSourcePlay(v.source);
    }
  }
}

void AudioSystem::ApplyListenerGain() {
  if (!device_) return;
  MakeCurrent();
  alListenerf(AL_GAIN, muted_ ? 0.f : masterVolume_);
}

void AudioSystem::MakeCurrent() const {
  // Several worlds may each own an output in one process (tests, tools).
  if (alcGetCurrentContext() != AsContext(context_)) alcMakeContextCurrent(AsContext(context_));
}

void AudioSystem::RenderFrames(int frames) {
  if (!device_ || !offline_) return;
  MakeCurrent();
  while (frames > 0) {
    const int n = std::min(frames, kRenderChunkFrames);
    offline_->render(AsDevice(device_), offline_->mix.data(), n);
    offline_->wav.Write(std::span<const float>(offline_->mix.data(), static_cast<size_t>(n * kOfflineChannels)));
    frames -= n;
  }
}

uint64_t AudioSystem::FramesRendered() const { return offline_ ? offline_->wav.FramesWritten() : 0; }

void AudioSystem::AfterFrame() {
  if (!offline_) return;
  pendingFrames_ += static_cast<double>(world_.GetTime().UnscaledDeltaTime()) * sampleRate_;
  const int frames = static_cast<int>(pendingFrames_);
  pendingFrames_ -= frames;
  RenderFrames(frames);
}

}  // namespace Engine::Audio
