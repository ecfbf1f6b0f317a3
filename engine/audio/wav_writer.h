#pragma once
// WavWriter: streams 16-bit PCM into a RIFF/WAVE file. The header's sizes are written
// again on Close (and by the destructor), so the file is complete once it is closed. A write
// that fails (a full disk) is remembered: Error() says why, and Close reports it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace Engine::Audio {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates (truncates) the file; false with Error() set when it cannot be written.
  bool Open(const std::filesystem::path& path, int sampleRate, int channels);
  // Appends interleaved samples in [-1, 1] (clamped, rounded to 16 bits).
  void Write(std::span<const float> interleaved);
  // Writes the final sizes and closes the file; false when any write of the file failed.
  bool Close();

  bool IsOpen() const { return file_ != nullptr; }
  // Why the file could not be opened or written; empty while all is well.
  const std::string& Error() const { return error_; }
  uint64_t FramesWritten() const { return channels_ ? samplesWritten_ / static_cast<uint64_t>(channels_) : 0; }

 private:
  void WriteHeader();
  void NoteFailure();

  std::FILE* file_ = nullptr;
  std::string path_;
  int sampleRate_ = 0;
  int channels_ = 0;
  uint64_t samplesWritten_ = 0;
  std::string error_;
};

}  // namespace Engine::Audio
