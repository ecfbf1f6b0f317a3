/*
 * Connects one Mixer to either an OpenAL source or a WAV file, and both outputs pull sound out of
 * the mixer once per frame from AfterFrame. Open builds the output first and the mixer second,
 * because the mixer needs the output's sample rate. From then on mixer_ being non-null means open,
 * and exactly one of stream_ and offline_ is set. The voice and music calls pass through to the
 * mixer and fall back to doing nothing when there is none. Master volume, mute and pause live
 * here, so they outlast the mixer and are applied again at each Open.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/audio/browser_audio.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace Engine::Audio {

namespace {

constexpr const char* kTag = "Audio";
constexpr int kRenderChunkFrames = 1024;
// The device's queue: kStreamBuffers of kStreamFrames each, about 85 ms ahead at 48 kHz.
constexpr int kStreamBuffers = 4;
constexpr int kStreamFrames = 1024;

// Sound libraries probing for an output (ALSA, OpenAL Soft's back-ends) print their failures
// to standard error themselves; on a machine without sound that is a screenful. While the
// device opens they are kept quiet, and our one line says what happened.
class QuietStandardError {
 public:
  QuietStandardError() {
#ifndef __EMSCRIPTEN__
    // Text buffered before this point belongs to the real standard error, so it is pushed out
    // before descriptor 2 changes.
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int sink = ::open("/dev/null", O_WRONLY);
    // Redirects only when the old descriptor was saved as well, since otherwise there would be no
    // way back.
    if (saved_ >= 0 && sink >= 0) ::dup2(sink, 2);
    if (sink >= 0) ::close(sink);
#endif
  }
  ~QuietStandardError() {
#ifndef __EMSCRIPTEN__
    // Whatever was buffered while quiet must go to the sink, so this flush comes before descriptor
    // 2 is restored.
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
#endif
  }
  // A copy would restore and close the same saved descriptor twice.
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  [[maybe_unused]] int saved_ = -1;
};

}  // namespace

// The device output: one streaming source and the buffers it cycles through.
struct AudioSystem::Stream {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint source = 0;
  std::array<ALuint, kStreamBuffers> buffers{};
  // Interleaved left and right, so 1024 frames take 2048 values; allocated here once and reused
  // for each buffer.
  std::vector<float> mix = std::vector<float>(kStreamFrames * kOfflineChannels);
  std::vector<int16_t> pcm = std::vector<int16_t>(kStreamFrames * kOfflineChannels);
};

// The offline output: the mixing buffer (made once) and the file.
struct AudioSystem::Offline {
  std::vector<float> mix = std::vector<float>(kRenderChunkFrames * kOfflineChannels);
  WavWriter wav;
};

AudioSystem::AudioSystem(World& world) : world_(world) {}

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::Open(const AudioOutputOptions& options) {
  // Runs before outputError_ is cleared, because closing an earlier WAV file can itself set an
  // error that does not belong to this opening.
  Close();
  Log& log = world_.GetLog();
  outputError_.clear();
  if (options.mode == AudioOutputMode::None) return false;
  if (options.mode == AudioOutputMode::Offline) {
    auto offline = std::make_unique<Offline>();
    if (!offline->wav.Open(options.wavPath, options.sampleRate, kOfflineChannels)) {
      outputError_ = offline->wav.Error();
      log.Error(kTag, offline->wav.Error());
      return false;
    }
    offline_ = std::move(offline);
    sampleRate_ = options.sampleRate;
    log.Info(kTag, "rendering the run's sound to " + options.wavPath.string());
  } else {
    ALCdevice* device = nullptr;
    {
      // The inner scope ends right after the device call, so standard error is back before
      // anything is logged.
      QuietStandardError quiet;
      device = alcOpenDevice(nullptr);
    }
    if (!device) {
      log.Info(kTag, "no audio device; the game plays silently");
      return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
      if (context) alcDestroyContext(context);
      alcCloseDevice(device);
      log.Info(kTag, "the audio device has no usable context; the game plays silently");
      return false;
    }
    auto stream = std::make_unique<Stream>();
    stream->device = device;
    stream->context = context;
    // Discards any error left from before, so that the check below speaks only for the two
    // generating calls.
    alGetError();
    alGenSources(1, &stream->source);
    alGenBuffers(kStreamBuffers, stream->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
      // A context is released from being current before it is destroyed, and the device is closed
      // last; Close follows the same order.
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
      alcCloseDevice(device);
      log.Info(kTag, "the audio device cannot stream; the game plays silently");
      return false;
    }
    // The mix is already stereo: no distance model, no position.
    alSourcei(stream->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(stream->source, AL_ROLLOFF_FACTOR, 0.f);
    stream_ = std::move(stream);
    sampleRate_ = kDeviceSampleRate;
    ConnectPageAudio();
    log.Info(kTag, "sound on the audio device");
  }
  mode_ = options.mode;
  mixer_ = std::make_unique<Mixer>(sampleRate_);
  // A fraction of a frame left from an earlier output must not leak into this one.
  pendingFrames_ = 0.0;
  // Volume, mute and pause may have been set while closed, so the new mixer is told of them before
  // it mixes its first block.
  ApplyMasterGain();
  mixer_->SetPaused(paused_);
  if (stream_) {
    // Prime the whole queue and start it.
    MakeCurrent();
    for (ALuint buffer : stream_->buffers) {
      MixInto(buffer);
    }
    alSourceQueueBuffers(stream_->source, kStreamBuffers, stream_->buffers.data());
    alSourcePlay(stream_->source);
  }
  return true;
}

// Does nothing harmful when already closed, so Open and the destructor call it unconditionally.
// The source lets go of its buffers before they are deleted, since OpenAL refuses to delete a
// buffer that is still attached.
void AudioSystem::Close() {
  if (stream_) {
    MakeCurrent();
    alSourceStop(stream_->source);
    alSourcei(stream_->source, AL_BUFFER, 0);
    alDeleteSources(1, &stream_->source);
    alDeleteBuffers(kStreamBuffers, stream_->buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(stream_->context);
    alcCloseDevice(stream_->device);
    stream_.reset();
  }
  if (offline_ && !offline_->wav.Close()) outputError_ = offline_->wav.Error();
  offline_.reset();
  // Sounds and voices go with the mixer, so handles obtained before must not be used after a later
  // Open: the next mixer numbers its sounds from 1 again.
  mixer_.reset();
  mode_ = AudioOutputMode::None;
}

// Copies the buffer and hands the copy to the overload below, which clamps and consumes its
// argument.
SoundHandle AudioSystem::LoadSound(const SampleBuffer& buffer) { return LoadSound(SampleBuffer(buffer)); }

SoundHandle AudioSystem::LoadSound(SampleBuffer&& buffer) {
  if (!mixer_) return {};
  for (float& x : buffer.samples) x = std::clamp(x, -1.f, 1.f);
  return mixer_->Load(std::move(buffer.samples), buffer.sampleRate);
}

VoiceHandle AudioSystem::Play(SoundHandle sound, const VoiceParams& params) {
  // A one-shot asked for while the page may not play sound yet is dropped, not saved up for
  // a burst at the first tap; loops start and are heard from that tap on.
  if (!params.loop && mode_ == AudioOutputMode::Device && !PageAudioRunning()) return {};
  return mixer_ ? mixer_->Play(sound, params) : VoiceHandle{};
}

void AudioSystem::SetVolume(VoiceHandle voice, float volume) {
  if (mixer_) mixer_->SetVolume(voice, volume);
}

void AudioSystem::SetPitch(VoiceHandle voice, float pitch) {
  if (mixer_) mixer_->SetPitch(voice, pitch);
}

void AudioSystem::SetPan(VoiceHandle voice, float pan) {
  if (mixer_) mixer_->SetPan(voice, pan);
}

void AudioSystem::Stop(VoiceHandle voice) {
  if (mixer_) mixer_->Stop(voice);
}

bool AudioSystem::IsPlaying(VoiceHandle voice) const { return mixer_ && mixer_->IsPlaying(voice); }

int AudioSystem::BusyVoices() const { return mixer_ ? mixer_->BusyVoices() : 0; }

void AudioSystem::SetMasterVolume(float volume) {
  // Kept even while closed or muted; ApplyMasterGain decides what the mixer gets.
  masterVolume_ = std::clamp(volume, 0.f, 1.f);
  ApplyMasterGain();
}

void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  ApplyMasterGain();
}

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  if (mixer_) mixer_->SetPaused(paused);
}

void AudioSystem::PlayMusic(const Score* score, float fadeSeconds) {
  if (mixer_) mixer_->PlayMusic(score, fadeSeconds);
}

const Score* AudioSystem::Music() const { return mixer_ ? mixer_->Music() : nullptr; }

void AudioSystem::SetMusicVolume(float volume, float seconds) {
  if (mixer_) mixer_->SetMusicVolume(volume, seconds);
}

void AudioSystem::ApplyMasterGain() {
  if (mixer_) mixer_->SetMasterGain(muted_ ? 0.f : masterVolume_);
}

void AudioSystem::MakeCurrent() const {
  // Several worlds may each own an output in one process (tests, tools).
  if (stream_ && alcGetCurrentContext() != stream_->context) alcMakeContextCurrent(stream_->context);
}

// Needs an open stream whose context is current. Each sample is clamped before scaling, so the
// cast cannot overflow: 0.5 becomes 16384, 1.7 becomes 32767 and -1 becomes -32767.
void AudioSystem::MixInto(uint32_t buffer) {
  mixer_->Mix(stream_->mix.data(), kStreamFrames);
  for (size_t i = 0; i < stream_->pcm.size(); ++i)
    stream_->pcm[i] = static_cast<int16_t>(std::lround(std::clamp(stream_->mix[i], -1.f, 1.f) * 32767.f));
  alBufferData(buffer, AL_FORMAT_STEREO16, stream_->pcm.data(),
               static_cast<ALsizei>(stream_->pcm.size() * sizeof(int16_t)), sampleRate_);
}

// The device sets the pace: the mixer advances 1024 frames for each buffer played, and not at all
// when none has finished.
void AudioSystem::FillStream() {
  MakeCurrent();
  ALint processed = 0;
  alGetSourcei(stream_->source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    // Buffers come back in the order they were queued, so refilling and requeueing one at a time
    // keeps the sound in sequence.
    alSourceUnqueueBuffers(stream_->source, 1, &buffer);
    MixInto(buffer);
    alSourceQueueBuffers(stream_->source, 1, &buffer);
  }
  // A frame that came too late let the queue run dry: start it again.
  ALint state = AL_STOPPED;
  alGetSourcei(stream_->source, AL_SOURCE_STATE, &state);
  // Comes after the refill, so a restarted source has fresh buffers to play.
  if (state != AL_PLAYING) alSourcePlay(stream_->source);
}

// Splits the request to fit the mixing buffer: 2500 frames become 1024, 1024 and 452. Zero or a
// negative count writes nothing.
void AudioSystem::RenderFrames(int frames) {
  if (!offline_) return;
  while (frames > 0) {
    const int n = std::min(frames, kRenderChunkFrames);
    mixer_->Mix(offline_->mix.data(), n);
    offline_->wav.Write(std::span<const float>(offline_->mix.data(), static_cast<size_t>(n * kOfflineChannels)));
    frames -= n;
  }
}

uint64_t AudioSystem::FramesRendered() const { return offline_ ? offline_->wav.FramesWritten() : 0; }

void AudioSystem::AfterFrame() {
  if (stream_) {
    FillStream();
    // Both counts include paused voices, and what is not a loop is reported as a one-shot.
    const int loops = mixer_->BusyLoops();
    ReportPageVoices(loops, mixer_->BusyVoices() - loops);
  }
  if (!offline_) return;
  // Carries the fraction over so rounding does not accumulate: at 44100 Hz a frame of 1/144 s is
  // worth about 306.25 sample frames, so 306 are rendered and 0.25 waits for the next call.
  pendingFrames_ += static_cast<double>(world_.GetTime().UnscaledDeltaTime()) * sampleRate_;
  const int frames = static_cast<int>(pendingFrames_);
  pendingFrames_ -= frames;
  RenderFrames(frames);
}

}  // namespace Engine::Audio
