// SPDX-License-Identifier: GPL-3.0-or-later
// The wave reader as a sample source: the data chunk's bytes, unchanged.

#include <algorithm>

#include "wavefile/sample_source.h"
#include "wavefile/source_kinds.h"

namespace {

class TWaveSource : public TSampleSource {
 public:
  TWaveSource(std::unique_ptr<TRiffFile> file, const TWaveContents& layout)
      : File(std::move(file)), Remaining(layout.DataLength) {
    Details.SamplesPerSec = layout.SamplesPerSec;
    Details.BytesPerSample = layout.BytesPerSample;
    Details.Channels = 1;
    Details.Channel = 1;
    Details.SourceBits = static_cast<uint16_t>(8 * layout.BytesPerSample);
    Details.SourceFormat = "pcm";
    Details.Converted = false;
    Details.Truncated = layout.Truncated;
    Details.LengthKnown = true;
    Details.DataBytes = layout.DataLength;
    Details.Repair = layout.Repair;
    Details.DeclaredBlockAlign = layout.DeclaredBlockAlign;
    Details.BlockAlign = layout.BlockAlign;
  }

  bool SelectChannel(int channel) override { return channel == ChannelMix || channel == 1; }

  size_t Read(uint8_t* dest, size_t bytes) override {
    size_t wanted = static_cast<size_t>(std::min<uint64_t>(bytes, Remaining));
    if (wanted == 0 || ReadFailed) return 0;
    size_t got = File->Read(dest, wanted);
    Remaining -= got;
    // The layout checked that the file holds every byte: a short read is an I/O error.
    if (got < wanted) ReadFailed = true;
    return got;
  }

 private:
  std::unique_ptr<TRiffFile> File;
  uint64_t Remaining;
};

}  // namespace

std::unique_ptr<TSampleSource> MakeWaveSource(std::unique_ptr<TRiffFile> file, const TWaveContents& layout) {
  return std::make_unique<TWaveSource>(std::move(file), layout);
}
