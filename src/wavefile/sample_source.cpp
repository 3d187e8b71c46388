// Which reader a file goes to: the wave reader for what it reads byte for
// byte, the decoder for whatever it refuses.

#include "wavefile/sample_source.h"

#include <vector>

#include "wavefile/regular_file.h"
#include "wavefile/source_kinds.h"

namespace {

// Default allocator: an exception from resize becomes false, and the buffer keeps its old
// contents.
bool AllocateFormat(std::vector<uint8_t>& buffer, size_t bytes) {
  try {
    buffer.resize(bytes);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

TSourceOpen Failure(TSourceStatus status) {
  TSourceOpen result;
  result.Status = status;
  return result;
}

// A failed open passes through with its status and detail intact. On a refused channel the opened
// source is destroyed on return, and Detail carries the channel count: asking for channel 3 of a
// stereo file gives "2".
TSourceOpen SelectOrRefuse(TSourceOpen opened, int channel) {
  if (opened.Status != TSourceStatus::Ok || opened.Source->SelectChannel(channel)) return opened;
  TSourceOpen refused = Failure(TSourceStatus::NoSuchChannel);
  refused.Detail = std::to_string(opened.Source->Info().Channels);
  return refused;
}

}  // namespace

TSourceOpen OpenSampleStream(std::FILE* stream, int channel, const TByteAllocator& allocateFormat) {
  auto file = std::make_unique<TRiffFile>();
  if (!file->AttachRead(stream)) return Failure(TSourceStatus::OpenFailed);
  TWaveContents layout;
  // Calling an empty std::function throws, so the default allocator stands in for it.
  switch (ReadWaveLayout(*file, layout, allocateFormat ? allocateFormat : TByteAllocator(AllocateFormat))) {
    case TWaveReadResult::Ok: {
      TSourceOpen opened;
      opened.Status = TSourceStatus::Ok;
      // ReadWaveLayout has left the file at the first sample, where the wave source starts
      // reading.
      opened.Source = MakeWaveSource(std::move(file), layout);
      return SelectOrRefuse(std::move(opened), channel);
    }
    case TWaveReadResult::NotMonoPcm: {
      // The layout search has moved the position, so the decoder needs the stream rewound.
      // Releasing it also ends the TRiffFile's ownership.
      std::FILE* rewound = file->ReleaseStream();
      if (!rewound) return Failure(TSourceStatus::OpenFailed);
      return SelectOrRefuse(OpenDecodedSource(rewound, layout), channel);
    }
    case TWaveReadResult::NoFormatMemory:
    // ReadWaveLayout itself never returns NoDataMemory; that comes from ReadWave, when it
    // allocates the samples.
    case TWaveReadResult::NoDataMemory: return Failure(TSourceStatus::NoFormatMemory);
    case TWaveReadResult::Invalid: break;
  }
  return Failure(TSourceStatus::Invalid);
}

TSourceOpen OpenSampleSource(const std::string& path, int channel, const TByteAllocator& allocateFormat) {
  std::FILE* stream = OpenRegularFile(path);
  if (!stream) return Failure(TSourceStatus::OpenFailed);
  return OpenSampleStream(stream, channel, allocateFormat);
}
