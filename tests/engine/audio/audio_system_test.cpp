/*
 * Renders the audio system offline into a WAV file and measures the result, so sound is tested
 * without speakers. The fixture opens a world's AudioSystem on a file of its own and loads a
 * looping tone; a test then alternates control calls with rendered stretches, closes the output
 * and checks level and pitch in time windows of the file. Other tests look only at voice handles
 * and frame counts, and the last three open outputs of their own to cover a closed output and
 * failing files.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/audio/synth.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "support/wav_file.h"

namespace Engine::Audio {
namespace {

constexpr int kRate = 48000;

// The peak is 0.5, so one voice at full volume has an RMS of about 0.35, well over the 0.1 that
// the tests take as audible.
SampleBuffer Sine(float hz, float seconds) {
  SampleBuffer b(seconds);
  for (size_t i = 0; i < b.samples.size(); ++i)
    b.samples[i] = 0.5f * static_cast<float>(std::sin(6.283185307 * hz * b.TimeOf(i)));
  return b;
}

// One world rendering offline into a file of its own.
class OfflineAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run in parallel from writing to the same
    // file.
    path_ = std::filesystem::temp_directory_path() /
            ("audio_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
    WorldConfig config;
    config.log = log_;
    log_->SetCapture(true);
    world_ = std::make_unique<World>(config);
    audio_ = &world_->System<AudioSystem>();
    ASSERT_TRUE(audio_->Open({AudioOutputMode::Offline, path_, kRate})) << "no OpenAL loopback device";
    // A whole number of cycles of 480 Hz in the loop, so it plays on without a seam.
    tone_ = audio_->LoadSound(Sine(480.f, 0.5f));
  }
  void TearDown() override {
    // The world goes first, since its audio system may still have the file open; audio_ must not
    // be used after this.
    world_.reset();
    std::filesystem::remove(path_);
  }
  // Closes the output before reading, because the file is complete only then; no more can be
  // rendered after this call. A file that cannot be read fails the test and yields an empty
  // WavFile, so the caller's checks still have something to work on.
  Testing::WavFile Finish() {
    audio_->Close();
    auto wav = Testing::ReadWav(path_);
    EXPECT_TRUE(wav.has_value());
    return wav.value_or(Testing::WavFile{});
  }
  void Render(double seconds) { audio_->RenderFrames(static_cast<int>(seconds * kRate)); }

  std::filesystem::path path_;
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  std::unique_ptr<World> world_;
  AudioSystem* audio_ = nullptr;
  SoundHandle tone_;
};

TEST_F(OfflineAudio, VolumeAndPitchShapeTheMix) {
  const VoiceHandle voice = audio_->Play(tone_, {1.f, 1.f, true});
  Render(0.5);
  audio_->SetVolume(voice, 0.5f);
  Render(0.5);
  audio_->SetPitch(voice, 2.f);
  Render(0.5);
  const Testing::WavFile wav = Finish();
  EXPECT_EQ(wav.sampleRate, kRate);
  EXPECT_EQ(wav.channels, AudioSystem::kOfflineChannels);
  EXPECT_EQ(wav.mono.size(), static_cast<size_t>(1.5 * kRate));
  // Two bytes a sample in each channel; mono holds one value a frame, here 72000.
  EXPECT_EQ(wav.declaredDataBytes, wav.mono.size() * 2 * AudioSystem::kOfflineChannels);
  // Windows clear of the moments a value changes (the mixer eases into new values).
  const double full = wav.Rms(0.1, 0.3), half = wav.Rms(0.6, 0.3), higher = wav.Rms(1.1, 0.3);
  EXPECT_GT(full, 0.1);
  EXPECT_NEAR(half / full, 0.5, 0.03);
  // Doubling the pitch leaves the level alone, so the half volume set before still shows.
  EXPECT_NEAR(higher / full, 0.5, 0.03);
  // A sine crosses zero twice a cycle: 480 Hz gives 960 crossings a second, and 1920 at double
  // pitch.
  EXPECT_NEAR(wav.ZeroCrossingRate(0.1, 0.3), 960.0, 15.0);
  EXPECT_NEAR(wav.ZeroCrossingRate(1.1, 0.3), 1920.0, 30.0);
}

TEST_F(OfflineAudio, MasterVolumeMutingAndPausingSilenceEverything) {
  const VoiceHandle voice = audio_->Play(tone_, {1.f, 1.f, true});
  Render(0.2);
  audio_->SetMuted(true);
  Render(0.2);
  audio_->SetMuted(false);
  audio_->SetMasterVolume(0.f);
  Render(0.2);
  audio_->SetMasterVolume(1.f);
  audio_->SetPaused(true);
  // A voice started during the pause waits too: its half second of sound is still whole when the
  // pause ends.
  const VoiceHandle startedWhilePaused = audio_->Play(tone_, {1.f, 1.f, false});
  EXPECT_TRUE(audio_->IsPlaying(voice));  // held, not ended
  EXPECT_TRUE(audio_->IsPlaying(startedWhilePaused));
  Render(0.2);
  audio_->SetPaused(false);
  Render(0.2);
  // The file has five stretches of 0.2 s: playing, muted, master volume 0, paused, and both
  // voices. Each window starts 0.05 s into its stretch. A stretch holds 96 whole cycles of the
  // tone, so the two voices add up at the end instead of cancelling.
  const Testing::WavFile wav = Finish();
  EXPECT_GT(wav.Rms(0.05, 0.1), 0.1);
  for (double silent : {0.25, 0.45, 0.65}) EXPECT_EQ(wav.Rms(silent, 0.1), 0.0) << silent;
  // Both voices sound again after the pause.
  EXPECT_GT(wav.Rms(0.85, 0.1), wav.Rms(0.05, 0.1) * 1.5);
}

TEST_F(OfflineAudio, OneShotsEndAndStaleHandlesDoNothing) {
  const SoundHandle blip = audio_->LoadSound(Sine(480.f, 0.05f));
  const VoiceHandle shot = audio_->Play(blip);
  EXPECT_TRUE(audio_->IsPlaying(shot));
  Render(0.1);
  EXPECT_FALSE(audio_->IsPlaying(shot));
  const VoiceHandle loop = audio_->Play(tone_, {1.f, 1.f, true});
  audio_->Stop(loop);
  EXPECT_FALSE(audio_->IsPlaying(loop));
  // The freed voice is taken again; the old handle must not reach the new use.
  const VoiceHandle next = audio_->Play(tone_, {1.f, 1.f, true});
  audio_->SetVolume(loop, 0.f);
  audio_->Stop(loop);
  EXPECT_TRUE(audio_->IsPlaying(next));
  Render(0.1);
  // The blip took the first 0.1 s, so this window hears only the new loop; it would be silent if
  // the stale handle's volume of 0 had reached it.
  EXPECT_GT(Finish().Rms(0.15, 0.05), 0.1);
}

TEST_F(OfflineAudio, WhenEveryVoiceIsBusyTheOldestOneShotGivesWayAndLoopsStay) {
  // The loops start first and so are the oldest voices of all; taking over by age alone would end
  // them before any one-shot.
  const VoiceHandle loopA = audio_->Play(tone_, {0.1f, 1.f, true});
  const VoiceHandle loopB = audio_->Play(tone_, {0.1f, 1.f, true});
  std::vector<VoiceHandle> shots;
  // Two loops leave kMaxVoices - 2 voices for one-shots; five more shots take over the five oldest.
  for (int i = 0; i < AudioSystem::kMaxVoices - 2 + 5; ++i) shots.push_back(audio_->Play(tone_, {0.01f, 1.f, false}));
  EXPECT_EQ(audio_->BusyVoices(), AudioSystem::kMaxVoices);
  EXPECT_TRUE(audio_->IsPlaying(loopA));
  EXPECT_TRUE(audio_->IsPlaying(loopB));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(audio_->IsPlaying(shots[static_cast<size_t>(i)])) << i;
  for (size_t i = 5; i < shots.size(); ++i) EXPECT_TRUE(audio_->IsPlaying(shots[i])) << i;
}

TEST_F(OfflineAudio, EachFrameRendersItsOwnTime) {
  // Each step is 800 frames at 48 kHz, 72000 in all.
  for (int i = 0; i < 90; ++i) world_->Step(1.f / 60.f);
  EXPECT_EQ(audio_->FramesRendered(), static_cast<uint64_t>(1.5 * kRate));
  // Each step is about 685.7 frames. The fraction has to be carried over: cutting it off each time
  // would give 4795 frames instead of 4800, outside the tolerance of 1.
  for (int i = 0; i < 7; ++i) world_->Step(0.1f / 7.f);  // frames that are not whole samples
  EXPECT_NEAR(static_cast<double>(audio_->FramesRendered()), 1.6 * kRate, 1.0);
}

TEST(AudioSystemTest, AClosedOutputIsQuiet) {
  World world;
  AudioSystem& audio = world.System<AudioSystem>();
  EXPECT_FALSE(audio.Open({}));  // None
  EXPECT_FALSE(audio.IsOpen());
  const SoundHandle sound = audio.LoadSound(Sine(440.f, 0.1f));
  EXPECT_FALSE(sound.IsValid());
  // The invalid sound gives an invalid voice, and the calls below must accept both that voice and
  // the closed output.
  const VoiceHandle voice = audio.Play(sound);
  EXPECT_FALSE(voice.IsValid());
  audio.SetVolume(voice, 1.f);
  audio.SetPaused(true);
  audio.RenderFrames(100);
  world.Step(1.f / 60.f);
  EXPECT_EQ(audio.FramesRendered(), 0u);
}

TEST(AudioSystemTest, AFileThatCannotBeWrittenIsReportedAndTheRunIsSilent) {
  auto log = std::make_shared<Log>();
  log->SetCapture(true);
  WorldConfig config;
  config.log = log;
  World world(config);
  AudioSystem& audio = world.System<AudioSystem>();
  EXPECT_FALSE(audio.Open({AudioOutputMode::Offline, "/nonexistent/folder/out.wav", kRate}));
  EXPECT_FALSE(audio.IsOpen());
  bool named = false;
  // The path may turn up in any captured line; the test does not depend on the order or number of
  // messages.
  for (const auto& line : log->Lines()) named |= line.find("/nonexistent/folder/out.wav") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_NE(audio.OutputError().find("/nonexistent/folder/out.wav"), std::string::npos) << audio.OutputError();
}

// A full device takes the open and fails the writes: the run's caller learns it once the file
// is finished, which is when the last bytes go out.
TEST(AudioSystemTest, AWriteThatFailsIsKeptForTheCallerAfterClose) {
  World world;
  AudioSystem& audio = world.System<AudioSystem>();
  ASSERT_TRUE(audio.Open({AudioOutputMode::Offline, "/dev/full", kRate})) << "no OpenAL loopback device";
  // Opening succeeds on this device, so there is no error to report yet.
  EXPECT_EQ(audio.OutputError(), "");
  for (int i = 0; i < 30; ++i) world.Step(1.f / 60.f);
  audio.Close();
  // Finding the text at position 0 makes this a prefix check; the system's reason after the
  // bracket is left open.
  EXPECT_EQ(audio.OutputError().rfind("/dev/full: writing failed (", 0), 0u) << audio.OutputError();
  // This device takes every write, so an error still present after the close could only be left
  // over from the output before.
  ASSERT_TRUE(audio.Open({AudioOutputMode::Offline, "/dev/null", kRate}));
  audio.Close();
  EXPECT_EQ(audio.OutputError(), "") << "a new output starts clean";
}

}  // namespace
}  // namespace Engine::Audio
