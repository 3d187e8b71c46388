// SPDX-License-Identifier: GPL-3.0-or-later
// Which reader a file goes to: the wave reader for what it reads byte for
// byte, the decoder for whatever it refuses.

#include "wavefile/sample_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "resources/string_table.h"
#include "wavefile/regular_file.h"
#include "wavefile/source_kinds.h"

namespace {

// Opens a sound file as a sample source, or says in words why it could not. OpenSampleSource opens
// the path and passes the stream to OpenSampleStream, where the wave layout decides: a plain wave
// source, the decoder on the rewound stream, or a refusal. Both kinds of source then go through
// the same channel selection. A refusal travels as a status with an optional Detail, which
// RefusalReason turns into the message.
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

// An earlier refusal passes through unchanged. When the channel is missing, Detail carries the
// channel count, which RefusalReason builds into its sentence.
TSourceOpen SelectOrRefuse(TSourceOpen opened, int channel) {
  if (opened.Status != TSourceStatus::Ok || opened.Source->SelectChannel(channel)) return opened;
  TSourceOpen refused = Failure(TSourceStatus::NoSuchChannel);
  refused.Detail = std::to_string(opened.Source->Info().Channels);
  return refused;
}

// The system's words for a path that could not be opened; `error` is errno of the attempt.
std::string OpenFailureReason(const std::string& path, int error) {
  struct stat info {};
  // A folder can be opened for reading without an error, so errno alone would not tell what was
  // wrong with the path.
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return LoadResString(S_ISDIR(info.st_mode) ? StrFolderNotFile : StrNotRegularFile);
  // With no error recorded, strerror(0) would describe success, so EIO stands in.
  return std::strerror(error ? error : EIO);
}

}  // namespace

std::string RefusalReason(const TSourceOpen& opened) {
  switch (opened.Status) {
    case TSourceStatus::Ok: return {};
    // OpenSampleStream reports this status without a Detail, having no path to ask about, hence
    // the general I/O error text.
    case TSourceStatus::OpenFailed: return opened.Detail.empty() ? std::strerror(EIO) : opened.Detail;
    case TSourceStatus::Invalid: return LoadResString(StrInvalidWaveFormat);
    case TSourceStatus::NoFormatMemory: return LoadResString(StrInsufficientMemory);
    case TSourceStatus::Unsupported: return FormatText(LoadResString(StrUnsupportedSoundFile), opened.Detail.c_str());
    case TSourceStatus::NoSuchChannel: return "no such channel; the file has " + opened.Detail + " channel(s)";
    case TSourceStatus::Unreadable: return opened.Detail;
  }
  return {};
}

std::string DecodingFault(bool readFailed) { return LoadResString(readFailed ? StrDecoderReadError : StrNoSamples); }

TSourceOpen OpenSampleStream(std::FILE* stream, int channel, const TByteAllocator& allocateFormat) {
  auto file = std::make_unique<TRiffFile>();
  // From here `file` owns the stream, and returning without handing it on closes it.
  if (!file->AttachRead(stream)) return Failure(TSourceStatus::OpenFailed);
  TWaveContents layout;
  switch (ReadWaveLayout(*file, layout, allocateFormat ? allocateFormat : TByteAllocator(AllocateFormat))) {
    case TWaveReadResult::Ok: {
      TSourceOpen opened;
      opened.Status = TSourceStatus::Ok;
      opened.Source = MakeWaveSource(std::move(file), layout);
      return SelectOrRefuse(std::move(opened), channel);
    }
    case TWaveReadResult::NotMonoPcm: {
      // The layout search has moved the stream; the decoder gets it back at its first byte and
      // `file` no longer closes it.
      std::FILE* rewound = file->ReleaseStream();
      if (!rewound) return Failure(TSourceStatus::OpenFailed);
      return SelectOrRefuse(OpenDecodedSource(rewound, layout), channel);
    }
    case TWaveReadResult::NoFormatMemory:
    case TWaveReadResult::NoDataMemory: return Failure(TSourceStatus::NoFormatMemory);
    case TWaveReadResult::Invalid: break;
  }
  return Failure(TSourceStatus::Invalid);
}

TSourceOpen OpenSampleSource(const std::string& path, int channel, const TByteAllocator& allocateFormat) {
  // OpenRegularFile also returns null for a path of the wrong kind, where no call need have
  // failed; an older errno would then be reported as the reason.
  errno = 0;
  std::FILE* stream = OpenRegularFile(path);
  if (!stream) {
    TSourceOpen failed = Failure(TSourceStatus::OpenFailed);
    failed.Detail = OpenFailureReason(path, errno);
    return failed;
  }
  return OpenSampleStream(stream, channel, allocateFormat);
}
