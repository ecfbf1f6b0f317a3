#pragma once
// --video-out: a video of a window run, made by ffmpeg (Debian's package of it).
//
// The frames go to ffmpeg as raw RGBA while the run plays and come out as H.264 in a file
// beside the video; once the run has ended and its mix is written (the WAV of --audio-out, or
// one of the video's own), a second pass puts the two into the video as H.264 and AAC. The
// run steps 1/30 s of game time per frame, so the same run gives the same frames on any
// machine, however long each takes to draw.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Racer {

// Nothing when ffmpeg can be run (found on PATH), else why not, in one line.
std::optional<std::string> VideoToolProblem();

class VideoOut {
 public:
  // `mix`: the WAV the run's sound is rendered to (nullopt: a silent video), removed with
  // this object when `mixIsTemporary`.
  VideoOut(std::filesystem::path video, std::optional<std::filesystem::path> mix, bool mixIsTemporary,
           int framesPerSecond);
  ~VideoOut();
  VideoOut(const VideoOut&) = delete;
  VideoOut& operator=(const VideoOut&) = delete;

  // Hands ffmpeg one frame (RGBA8, top row first); the first fixes the video's size.
  // False once ffmpeg cannot take frames (Error says why).
  bool Write(const std::vector<uint8_t>& rgba, int width, int height);
  // Ends the frames and writes the video with its sound; false (Error says why) when it cannot.
  bool Finish();
  const std::string& Error() const { return error_; }
  int64_t Frames() const { return frames_; }

 private:
  std::filesystem::path video_;
  std::optional<std::filesystem::path> mix_;
  bool mixIsTemporary_;
  std::filesystem::path pictures_;  // the frames alone, before the sound joins them
  int framesPerSecond_;
  FILE* encoder_ = nullptr;
  int width_ = 0, height_ = 0;
  int64_t frames_ = 0;
  std::string error_;
};

}  // namespace Racer
