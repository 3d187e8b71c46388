// SPDX-License-Identifier: GPL-3.0-or-later
// Where the block of a tick comes from: the capture buffer in Real Time, the
// document at Position in Post Process, the block ending at Position in the
// Recorder; and the level trigger on it.

#include <algorithm>

#include "acquisition/run_control.h"
#include "analysis/analysis_frame.h"
#include "document/document.h"
#include "settings/analyzer_settings.h"

void TRunControl::FetchBlock(int16_t* dest) {
  // The size and width the pipeline copies with: the bounds below hold for exactly what it reads.
  const int n = Pipeline.BlockLength();
  const int b = Pipeline.Configuration().BytesPerSample;
  if (n == 0 || (b != 1 && b != 2)) return;
  const TDocument& doc = Document;
  const uint32_t blockBytes = static_cast<uint32_t>(n * b);
  const uint8_t* src = nullptr;
  switch (Settings.OpMode) {
    case ModeRealTime: {
      if (GaplessCapture.Active()) {
        // Gapless: the oldest block of the stream, nothing discarded.
        if (GaplessCapture.Available() >= blockBytes) src = GaplessCapture.Front();
        break;
      }
      const size_t lead = static_cast<size_t>(CaptureLeadSamples) * static_cast<size_t>(b);
      if (CaptureBuffer.size() >= lead + blockBytes) src = CaptureBuffer.data() + lead;
      break;
    }
    case ModePostProcess: {
      const uint64_t valid = std::min<uint64_t>(doc.DataLength, doc.Data.size());
      if (static_cast<uint64_t>(doc.Position) + blockBytes <= valid) src = doc.Data.data() + doc.Position;
      break;
    }
    case ModeRecorder: {
      // The most recent block, ending at the position; below one block the
      // start wraps and the unsigned comparison rejects it.
      const uint32_t start = doc.Position - blockBytes;
      const uint64_t valid = std::min<uint64_t>(doc.DataLength, doc.Data.size());
      if (doc.DataLength > start && static_cast<uint64_t>(start) + blockBytes <= valid) src = doc.Data.data() + start;
      break;
    }
    default:
      break;
  }
  if (src) Pipeline.LoadBlock(src, dest);
}

int TRunControl::TriggerTest() {
  FetchBlock(Pipeline.TriggerBlock.data());
  const TAnalyzerSettings& s = Settings;
  if (!BlockMeetsTrigger(Pipeline.TriggerBlock.data(), Pipeline.BlockLength(), s.BitsPerSample(),
                         s.TriggerThreshold))
    return 0;
  if (s.TriggerAutoReset == 0) TriggerArmed = 0;
  return 1;
}
