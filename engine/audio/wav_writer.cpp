/*
 * Streams float samples to disk as 16-bit PCM behind a 44-byte RIFF/WAVE header. Open writes that
 * header with zero sizes to hold its place, Write appends and counts samples, and Close goes back
 * to offset 0 and writes it again with the final sizes. The first failure is kept in error_, which
 * decides what Close returns.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace Engine::Audio {

namespace {

// Sends the lowest byte first whatever the host's byte order: 0x1234 in 2 bytes goes out as 34 12.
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
  path_ = path.string();
  sampleRate_ = sampleRate;
  channels_ = channels;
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
      const float x = std::clamp(interleaved[done + i], -1.f, 1.f);
      // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.5 rounds
      // from 16383.5 to 16384.
      chunk[i] = static_cast<int16_t>(std::lround(x * 32767.f));
    }
    // The format is little-endian, as are the machines we build for.
    if (std::fwrite(chunk.data(), sizeof(int16_t), n, file_) != n) NoteFailure();
    done += n;
  }
  samplesWritten_ += interleaved.size();
}

bool WavWriter::Close() {
  if (!file_) return error_.empty();
  if (std::fseek(file_, 0, SEEK_SET) != 0) NoteFailure();
  WriteHeader();
  // The header's own writes are not checked one by one; the stream's error flag reports them here,
  // after the flush.
  if (std::fflush(file_) != 0 || std::ferror(file_)) NoteFailure();
  if (std::fclose(file_) != 0) NoteFailure();
  file_ = nullptr;
  return error_.empty();
}

void WavWriter::NoteFailure() {
  // The first failure says it best; later ones follow from it.
  if (error_.empty()) error_ = path_ + ": writing failed (" + std::strerror(errno) + ")";
}

void WavWriter::WriteHeader() {
  // Two bytes per sample; the cap leaves room for the 36 added below, so the RIFF size cannot wrap
  // past 32 bits. 100 samples give 200 and 236.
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
