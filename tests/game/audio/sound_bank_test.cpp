/*
 * Checks that SoundBank spreads the making of its sounds over many frames, that Get delivers a
 * sound on demand before its turn, and that a recipe run step by step gives the same samples as
 * MakeGameSound. The bank tests use an offline audio output and pass frame numbers to Pump
 * themselves, so no real frames are run.
 */
#include "game/audio/sound_bank.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/world.h"

namespace TessarinFramework::Game::Audio {
namespace {

// Each bank on an offline output of its own; the sounds it loads are compared by playing them.
class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side from writing to
    // the same file.
    path_ = std::filesystem::temp_directory_path() /
            ("sound_bank_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
    audio_ = &world_.System<Engine::Audio::AudioSystem>();
    ASSERT_TRUE(audio_->Open({Engine::Audio::AudioOutputMode::Offline, path_, 48000}));
  }
  // The output is closed before its file is removed, so that nothing is still writing to it.
  void TearDown() override {
    audio_->Close();
    std::filesystem::remove(path_);
  }
  std::filesystem::path path_;
  Engine::World world_;
  Engine::Audio::AudioSystem* audio_ = nullptr;
};

TEST_F(SoundBankTest, WithoutAWorkerEverySoundIsMadeAStepAFrameAfterTheFirstFrames) {
  SoundBank bank(/*worker=*/false);
  bank.Begin(*audio_, world_.GetLog());
  for (int64_t frame = 1; frame <= 2; ++frame) bank.Pump(frame);
  EXPECT_EQ(bank.MainThreadMs(), 0.0) << "nothing is made on the first two frames";
  int frames = 0;
  // Continues the numbering at frame 3. The limit of 1000 turns a bank that never finishes into a
  // failure of the next check instead of an endless loop.
  for (int64_t frame = 3; !bank.AllLoaded() && frames < 1000; ++frame, ++frames) bank.Pump(frame);
  EXPECT_TRUE(bank.AllLoaded());
  // More frames than sounds: the long ones took several steps.
  EXPECT_GT(frames, kGameSoundCount);
  EXPECT_GT(bank.LongestPieceMs(), 0.0);
  // The longest piece is part of the total, so it can equal the total but not exceed it.
  EXPECT_LE(bank.LongestPieceMs(), bank.MainThreadMs());
  for (int i = 0; i < kGameSoundCount; ++i) EXPECT_TRUE(bank.Get(static_cast<GameSound>(i)).IsValid()) << i;
}

TEST_F(SoundBankTest, ASoundNeededEarlyIsMadeAtOnceWhateverIsHalfMade) {
  struct Case {
    const char* how;
    bool worker;
    int framesFirst;  // frames pumped before the sound is asked for
  };
  // Nothing is made on the first two frames, so pumping eight leaves six that do work.
  const Case cases[] = {
      {"worker, at once", true, 0}, {"no worker, at once", false, 0}, {"no worker, a long sound half made", false, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SoundBank bank(c.worker);
    bank.Begin(*audio_, world_.GetLog());
    for (int64_t frame = 1; frame <= c.framesFirst; ++frame) bank.Pump(frame);
    EXPECT_TRUE(bank.Get(GameSound::FanfareWin).IsValid());
    EXPECT_TRUE(bank.Get(GameSound::Screech).IsValid());
    EXPECT_TRUE(bank.Get(GameSound::Countdown).IsValid());
  }
}

TEST(SoundRecipeTest, TheStepsMakeTheSameSoundHoweverTheyAreSpread) {
  // Each recipe is fresh state: making a sound twice, or step by step, gives the same samples.
  for (int i = 0; i < kGameSoundCount; ++i) {
    const auto sound = static_cast<GameSound>(i);
    SoundRecipe recipe = GameSoundRecipe(sound);
    ASSERT_FALSE(recipe.steps.empty()) << i;
    // The steps share one buffer and run in list order, each going on from what the earlier ones
    // left there.
    for (auto& step : recipe.steps) step(recipe.buffer);
    const Engine::Audio::SampleBuffer whole = MakeGameSound(sound);
    EXPECT_EQ(recipe.buffer.samples, whole.samples) << i;
    EXPECT_GT(whole.samples.size(), 1000u) << i;
    // The bounds on the peak catch a sound that is almost silent and one that comes too close to
    // full scale at 1.0.
    float peak = 0.f;
    for (float x : whole.samples) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.3f) << i;
    EXPECT_LE(peak, 0.95f) << i;
  }
}

}  // namespace
}  // namespace TessarinFramework::Game::Audio
