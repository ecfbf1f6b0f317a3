// A store video of a run: racer --video-out under a private Xvfb, twice with the same
// options. Each video holds H.264 frames of the asked size at 30 frames per second, as many
// as the run's seconds make, and the run's mix in AAC; the two videos decode to the same
// frames and the same sound, and the files the video was made from are gone. Without Xvfb,
// GL under it, or ffmpeg, the test is skipped (CI need not have ffmpeg).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/run_racer.h"
#include "app/window/xvfb_server.h"

namespace VideoOutTests {
namespace {

namespace fs = std::filesystem;

using RacerTesting::RunCommand;
using RacerTesting::RunResult;

TEST(VideoOutTest, TheSameRunMakesTheSameVideoWithItsSound) {
#ifndef RACER_HAS_WINDOW
  GTEST_SKIP() << "this build has no window library (GLFW + OpenGL)";
#else
  if (RacerTesting::XvfbServer::FindOnPath("ffmpeg").empty() || RacerTesting::XvfbServer::FindOnPath("ffprobe").empty())
    GTEST_SKIP() << "ffmpeg is not installed";
  RacerTesting::XvfbServer xvfb;
  if (!xvfb.Running()) GTEST_SKIP() << xvfb.Error();
  const RacerTesting::ScratchFolder dir("racer_video");

  // Into the race's countdown, where the cameras move and the first sounds play.
  std::string frames[2], sound[2];
  for (int k = 0; k < 2; ++k) {
    const fs::path video = dir / ("clip" + std::to_string(k) + ".mp4");
    const fs::path data = dir / ("data" + std::to_string(k));
    const RunResult racer = RunCommand(xvfb.CommandFor(RACER_BINARY) + " --data-dir '" + data.string() +
                                       "' --level 3 --bot careful --window 240x424 --seconds 2.5" + " --video-out '" +
                                       video.string() + "'");
    if (racer.exitCode != 0 && !fs::exists(video)) GTEST_SKIP() << "racer could not draw in a window: " << racer.out;
    ASSERT_EQ(racer.exitCode, 0) << racer.out;
    const RunResult probe =
        RunCommand("ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,r_frame_rate," +
                   std::string("nb_read_frames -of compact=p=0 '") + video.string() + "'");
    ASSERT_EQ(probe.exitCode, 0) << probe.out;
    EXPECT_NE(probe.out.find("codec_name=h264|width=240|height=424|r_frame_rate=30/1|nb_read_frames=75"),
              std::string::npos)
        << probe.out;
    EXPECT_NE(probe.out.find("codec_name=aac"), std::string::npos) << probe.out;
    const RunResult picture = RunCommand("ffmpeg -v error -i '" + video.string() + "' -map 0:v -f framemd5 -");
    const RunResult mix = RunCommand("ffmpeg -v error -i '" + video.string() + "' -map 0:a -f md5 -");
    ASSERT_EQ(picture.exitCode, 0) << picture.out;
    ASSERT_EQ(mix.exitCode, 0) << mix.out;
    frames[k] = picture.out;
    sound[k] = mix.out;
    // Only the video is left beside itself: the frames alone and the mix were its makings.
    EXPECT_FALSE(fs::exists(video.string() + ".frames.mp4"));
    EXPECT_FALSE(fs::exists(video.string() + ".mix.wav"));
  }
  EXPECT_EQ(frames[0], frames[1]) << "the same run drew other frames";
  EXPECT_EQ(sound[0], sound[1]) << "the same run mixed another sound";
#endif
}

}  // namespace
}  // namespace VideoOutTests
