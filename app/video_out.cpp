/*
 * Pipes raw frames into one ffmpeg process, then runs a second that joins the encoded pictures
 * with the sound. The first Write starts the encoder and later ones feed it; Finish comes after
 * the last frame. The first failure stays in error_ and makes later calls return false, and the
 * destructor removes the intermediate pictures whether or not Finish ran.
 */
#include "app/video_out.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

namespace Racer {

namespace {

namespace fs = std::filesystem;

// Makes one shell word of a path. A quote inside closes the string, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// ffmpeg's command line start: only its errors are printed, and nothing is asked of a terminal.
std::string Ffmpeg() { return "ffmpeg -hide_banner -nostdin -loglevel error -y"; }

// A status of -1 means the call itself failed; an ffmpeg ended by a signal also counts as failure.
bool Succeeded(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace

std::optional<std::string> VideoToolProblem() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry stands for the current folder, as in the shell.
    const fs::path program = fs::path(folder.empty() ? "." : folder) / "ffmpeg";
    if (::access(program.c_str(), X_OK) == 0) return std::nullopt;
  }
  return std::string("--video-out: ffmpeg is not installed (no ffmpeg on PATH; Debian: apt-get install ffmpeg)");
}

VideoOut::VideoOut(fs::path video, std::optional<fs::path> mix, bool mixIsTemporary, int framesPerSecond)
    : video_(std::move(video)),
      mix_(std::move(mix)),
      mixIsTemporary_(mixIsTemporary),
      pictures_(video_.string() + ".frames.mp4"),
      framesPerSecond_(framesPerSecond) {
  // An encoder that quits must not take the run with it: a write to its pipe then fails.
  std::signal(SIGPIPE, SIG_IGN);
}

VideoOut::~VideoOut() {
  // Closing waits for ffmpeg to end, so it no longer writes the file removed next.
  if (encoder_) ::pclose(encoder_);
  std::error_code ec;
  fs::remove(pictures_, ec);
  if (mix_ && mixIsTemporary_) fs::remove(*mix_, ec);
}

bool VideoOut::Write(const std::vector<uint8_t>& rgba, int width, int height) {
  if (!error_.empty()) return false;
  if (!encoder_) {
    // H.264 in 4:2:0 needs even sides: an odd last column or row is cut off.
    const int evenWidth = width & ~1, evenHeight = height & ~1;
    if (evenWidth <= 0 || evenHeight <= 0) {
      error_ = "nothing was drawn to make a video of";
      return false;
    }
    // Raw video has no header, so size, pixel format and rate must be stated. ffmpeg does the
    // cropping: 1281x721 goes in and 1280x720 is encoded.
    const std::string command = Ffmpeg() + " -f rawvideo -pix_fmt rgba -s " + std::to_string(width) + "x" +
                                std::to_string(height) + " -framerate " + std::to_string(framesPerSecond_) +
                                " -i - -vf crop=" + std::to_string(evenWidth) + ":" + std::to_string(evenHeight) +
                                ":0:0 -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p " +
                                Quoted(pictures_.string());
    encoder_ = ::popen(command.c_str(), "w");
    if (!encoder_) {
      error_ = "ffmpeg cannot be started";
      return false;
    }
    width_ = width;
    height_ = height;
  }
  // The raw stream has no frame marks, so a frame of another size would shift the ones after it.
  if (width != width_ || height != height_) {
    error_ = "the window changed size during the video (" + std::to_string(width_) + "x" + std::to_string(height_) +
             " to " + std::to_string(width) + "x" + std::to_string(height) + ")";
    return false;
  }
  if (std::fwrite(rgba.data(), 1, rgba.size(), encoder_) != rgba.size()) {
    error_ = "ffmpeg stopped taking frames (see its message above)";
    return false;
  }
  ++frames_;
  return true;
}

bool VideoOut::Finish() {
  if (!encoder_) {
    if (error_.empty()) error_ = "the run drew no frame";
    return false;
  }
  // Closing the pipe ends the input and waits for the encoder. Clearing the pointer keeps the
  // destructor from closing it twice.
  const int encoded = ::pclose(encoder_);
  encoder_ = nullptr;
  if (!error_.empty()) return false;
  if (!Succeeded(encoded)) {
    error_ = "ffmpeg could not encode the frames (see its message above)";
    return false;
  }
  std::string command = Ffmpeg() + " -i " + Quoted(pictures_.string());
  // Pictures come from the first input and sound from the second; the shorter one sets the length.
  if (mix_) command += " -i " + Quoted(mix_->string()) + " -map 0:v -map 1:a -c:a aac -b:a 192k -shortest";
  // The pictures are copied without a second encoding, and the index moves to the front so
  // playback can start early.
  command += " -c:v copy -movflags +faststart " + Quoted(video_.string());
  if (!Succeeded(std::system(command.c_str()))) {
    error_ = "ffmpeg could not write the video with its sound (see its message above)";
    return false;
  }
  return true;
}

}  // namespace Racer
