// The tests' runs of racer are bounded: a run that writes a file past its bound is stopped there
// and fails the test saying so, a background run ends with everything it started, and a scratch
// folder goes with what was written in it.
#include "app/run_racer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace RacerTesting {
namespace {

namespace fs = std::filesystem;

// Ten seconds of the race's mix: 1.9 MB of WAV, against a bound of 256 KiB.
TEST(RunRacer, ARunThatWritesPastItsBoundIsStoppedAndFailsTheTestSayingSo) {
  fs::path folder;
  {
    const ScratchFolder scratch("run_racer_bound");
    folder = scratch.Path();
    const std::string arguments = "--headless --level 3 --bot hold --seconds 10 --data-dir " +
                                  (scratch / "data").string() + " --audio-out " + (scratch / "run.wav").string();
    constexpr rlim_t kBound = rlim_t{256} << 10;
    RunResult stopped;
    EXPECT_NONFATAL_FAILURE(stopped = RunRacer(arguments, "", kBound),
                            "the run was stopped: it wrote a file past the 256 KiB");
    EXPECT_TRUE(stopped.hitFileBound);
    EXPECT_EQ(stopped.exitCode, -1);
    EXPECT_NE(stopped.out.find("RLIMIT_FSIZE"), std::string::npos) << stopped.out;
    EXPECT_LE(fs::file_size(scratch / "run.wav"), kBound) << "the file grew past the bound";

    const RunResult whole = RunRacer(arguments);
    EXPECT_EQ(whole.exitCode, 0) << whole.out;
    EXPECT_FALSE(whole.hitFileBound);
    EXPECT_GT(fs::file_size(scratch / "run.wav"), kBound);
  }
  EXPECT_FALSE(fs::exists(folder)) << "the scratch folder stays after the test left it";
}

// The old way ran the shell only, so a racer the shell waited on outlived the test.
TEST(RunRacer, ABackgroundRunEndsWithEverythingItStarted) {
  const ScratchFolder scratch("run_racer_background");
  const fs::path pidFile = scratch / "pid";
  pid_t sleeper = -1;
  {
    BackgroundCommand run("sleep 600 & echo $! > '" + pidFile.string() + "'; wait", scratch / "out.txt");
    for (int i = 0; i < 200 && sleeper <= 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream(pidFile) >> sleeper;
    }
    ASSERT_GT(sleeper, 0) << "the background command did not start";
    EXPECT_EQ(::kill(sleeper, 0), 0);
    EXPECT_FALSE(run.Wait(std::chrono::milliseconds(50))) << "it ended by itself";
  }
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    std::ifstream stat("/proc/" + std::to_string(sleeper) + "/stat");
    std::string pid, name, state;
    gone = !(stat >> pid >> name >> state) || state == "Z";  // ended, or ended and not yet reaped
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "what the background run started outlived it (pid " << sleeper << ")";
}

TEST(RunRacer, ABackgroundRunStoppedByItsBoundTellsSoInItsOutput) {
  const ScratchFolder scratch("run_racer_background_bound");
  const fs::path output = scratch / "out.txt";
  BackgroundCommand run("dd if=/dev/zero of='" + (scratch / "big").string() + "' bs=1000 count=2000", output,
                        rlim_t{64} << 10);
  std::optional<int> code;
  EXPECT_NONFATAL_FAILURE(code = run.Wait(std::chrono::seconds(20)), "the run was stopped");
  EXPECT_EQ(code, -1);
  std::ifstream in(output);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("the run was stopped: it wrote a file past the 64 KiB"), std::string::npos) << text;
}

}  // namespace
}  // namespace RacerTesting
