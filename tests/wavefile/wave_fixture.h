// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the wave file tests: a scratch folder, files made by sox, raw
// bytes in and out, and an analyzer with a recording shell and no sound board.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/analyzer.h"
#include "platform/no_sound.h"
#include "support/recording_shell.h"
#include "support/scratch_dir.h"
#include "support/sox_tone.h"

using TBytes = std::vector<uint8_t>;

inline TBytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Standard output of a shell command (paths in tests are our own, no quoting needed).
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

inline void PutLE32(TBytes& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutLE16(TBytes& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<uint8_t>(v);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t GetLE32(const TBytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// A sine tone of `samples` samples made by sox: 8-bit unsigned or 16-bit signed.
inline std::string SoxTone(const TScratchDir& dir, const std::string& name, int rate, int bits, int samples,
                           double hz = 440.0, int channels = 1) {
  return SoxSynth(dir / name, rate, bits, channels,
                  std::to_string(samples) + "s sine " + std::to_string(hz) + " vol 0.8");
}

// An analyzer as the frame has it after start-up, in Post Process mode.
struct TDocumentFixture {
  TRecordingShell Shell;
  TNoSoundSystem Sound;
  TAnalyzer Analyzer{Shell, Sound};
  TDocumentFixture() { Analyzer.Settings.OpMode = ModePostProcess; }

  TRecordedMessage LastMessage() const { return Shell.Messages.empty() ? TRecordedMessage{} : Shell.Messages.back(); }
  void Load(const std::string& path) {
    Analyzer.Document.FileName = path;
    Analyzer.Document.LoadWaveFile();
  }
  // A document as a recording leaves it: samples, loaded, modified, and untitled when `untitled`.
  void MakeRecording(const TBytes& samples, int bits, int rate, bool untitled) {
    Analyzer.Settings.ApplySampleSize(bits);
    Analyzer.Settings.SamplingRate = rate;
    Analyzer.Document.Data = samples;
    Analyzer.Document.DataLength = Analyzer.Document.BufferSize = static_cast<uint32_t>(samples.size());
    Analyzer.Document.DocLoaded = Analyzer.Document.DocModified = 1;
    Analyzer.Document.DocUntitled = untitled ? 1 : 0;
    if (untitled) Analyzer.Document.DocTitleKind = 1;
  }
};
