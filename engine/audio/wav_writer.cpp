/*
 * Writes a provisional header when a file is opened, converts and appends samples as they arrive,
 * then goes back over the header on closing, when the length is known. Both passes use
 * WriteHeader, which puts out 44 bytes each time, so the second replaces the first exactly and
 * leaves the samples alone. With no file open, Write and Close do nothing.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace Engine::Audio {

namespace {

void PutLittleEndian(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFFu), file);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::filesystem::path& path, int sampleRate, int channels) {
  Close();
  file_ = std::fopen(path.string().c_str(), "wb");
  if (!file_) {
    error_ = path.string() + ": cannot write (" + std::strerror(errno) + ")";
    return false;
  }
  sampleRate_ = sampleRate;
  channels_ = channels;
  // Reset before WriteHeader, which derives the sizes from this count.
  samplesWritten_ = 0;
  error_.clear();
  WriteHeader();
  return true;
}

void WavWriter::Write(std::span<const float> interleaved) {
  if (!file_) return;
  std::array<int16_t, 1024> chunk;
  for (size_t done = 0; done < interleaved.size();) {
    const size_t n = std::min(chunk.size(), interleaved.size() - done);
    for (size_t i = 0; i < n; ++i) {
      // Scaling by 32767 keeps both ends within 16 bits: 1.5 clamps to 1 and gives 32767, and -1
      // gives -32767.
      const float x = std::clamp(interleaved[done + i], -1.f, 1.f);
      chunk[i] = static_cast<int16_t>(std::lround(x * 32767.f));
    }
    // The format is little-endian, as are the machines we build for.
    std::fwrite(chunk.data(), sizeof(int16_t), n, file_);
    done += n;
  }
  samplesWritten_ += interleaved.size();
}

void WavWriter::Close() {
  if (!file_) return;
  std::fseek(file_, 0, SEEK_SET);
  WriteHeader();
  std::fclose(file_);
  file_ = nullptr;
}

void WavWriter::WriteHeader() {
  // Two bytes per sample, with the channels already counted in. The cap leaves room for the 36
  // added below, so the 32-bit size cannot wrap.
  const uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(samplesWritten_ * 2, 0xFFFFFFFFull - 36));
  std::fwrite("RIFF", 1, 4, file_);
  PutLittleEndian(file_, 36 + dataBytes, 4);
  std::fwrite("WAVEfmt ", 1, 8, file_);
  PutLittleEndian(file_, 16, 4);  // size of the format chunk
  PutLittleEndian(file_, 1, 2);   // PCM
  PutLittleEndian(file_, static_cast<uint32_t>(channels_), 2);
  PutLittleEndian(file_, static_cast<uint32_t>(sampleRate_), 4);
  PutLittleEndian(file_, static_cast<uint32_t>(sampleRate_ * channels_ * 2), 4);  // bytes per second
  PutLittleEndian(file_, static_cast<uint32_t>(channels_ * 2), 2);                // bytes per frame
  PutLittleEndian(file_, 16, 2);                                                  // bits per sample
  std::fwrite("data", 1, 4, file_);
  PutLittleEndian(file_, dataBytes, 4);
}

}  // namespace Engine::Audio
