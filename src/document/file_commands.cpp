// SPDX-License-Identifier: GPL-3.0-or-later
// The document: loading and writing wave files, closing, the save prompt, and
// the File command flows with their captions and menu states.

#include <filesystem>
#include <string>

#include "document/document.h"
#include "resources/string_table.h"
#include "wavefile/riff_file.h"
#include "wavefile/safe_save.h"
#include "wavefile/sample_loader.h"
#include "wavefile/sample_source.h"
#include "wavefile/wave_file.h"

namespace {

enum : int16_t { TitleNone = 0, TitleUntitled = 1, TitleFile = 2 };


// Message per open result: string and icon.
struct TOpenMessage {
  TSourceStatus Status;
  int String;
  unsigned Icon;
};
constexpr TOpenMessage OpenMessages[] = {
    {TSourceStatus::OpenFailed, StrOpenFailure, MB_ICONHAND},
    {TSourceStatus::Invalid, StrInvalidWaveFormat, MB_ICONHAND},
    {TSourceStatus::NoFormatMemory, StrInsufficientMemory, MB_ICONHAND},
    {TSourceStatus::Unsupported, StrUnsupportedSoundFile, MB_ICONHAND},
    {TSourceStatus::NoSuchChannel, StrNoSuchChannel, MB_ICONHAND},
    {TSourceStatus::Unreadable, StrCannotRead, MB_ICONHAND},
};

void ShowFileMessage(TAnalyzerShell& shell, const std::string& text, unsigned icon) { shell.MessageBox(text, "", MB_OK | icon); }

// Save under the document's own name; true when it was written. The empty
// document that New leaves has no samples: saving it would replace the last
// file with nothing, so it is not written.
bool SaveUnderFileName(TDocument& document, TAnalyzerShell& shell) {
  if (!document.DocLoaded) return false;
  shell.BeginBusy();
  bool written = document.WriteWaveFile(document.FileName);
  shell.EndBusy();
  return written;
}

// An untitled recording has no name yet, and a converted document must not go
// back into the file it came from: both are saved through Save As.
bool SavesThroughSaveAs(const TDocument& document) { return document.DocUntitled || document.DocConverted; }

bool SaveDocument(TDocument& document, TAnalyzerShell& shell) {
  return SavesThroughSaveAs(document) ? document.CMFileSaveAs() : SaveUnderFileName(document, shell);
}

// NAME.wav beside the source of a converted document; a source that is itself
// a .wav file gets NAME-mono.wav, so that accepting the proposal never replaces it.
std::string ConvertedCopyName(const std::string& source) {
  std::filesystem::path path(source);
  std::filesystem::path proposal = path;
  proposal.replace_extension(".wav");
  if (proposal == path) proposal.replace_filename(path.stem().string() + "-mono.wav");
  return proposal.string();
}

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

void TDocument::ShowNoDocument() {
  DocTitleKind = TitleNone;
  UpdateDocumentCaption();
  Host.DocumentClosed();
}

bool TDocument::OpenRecordingJournal(const std::string& path) {
  FileName = path;
  LoadWaveFile();
  if (!DocLoaded) {
    FileName.clear();
    return false;
  }
  FileName.clear();
  DocUntitled = DocModified = 1;
  DocTitleKind = TitleUntitled;
  UpdateDocumentCaption();
  Host.AdoptJournal(path);
  return true;
}

void TDocument::UpdateDocumentCaption() {
  std::string name;
  if (DocTitleKind == TitleFile)
    name = FileName;
  else if (DocTitleKind == TitleUntitled || DocLoaded || DocUntitled)
    name = LoadResString(StrUntitled);
  Shell.SetCaption(name.empty() ? std::string(ProgramTitle) : FormatText("%s [%s]", ProgramTitle, name.c_str()));
}

TSourceOpen TDocument::OpenWithChannel(const std::string& path, bool& cancelled) {
  auto allocate = [this](std::vector<uint8_t>& buffer, size_t bytes) { return Memory.AllocateBytes(buffer, bytes); };
  TSourceOpen opened = OpenSampleSource(path, ChannelMix, allocate);
  cancelled = false;
  if (opened.Status == TSourceStatus::Ok && opened.Source->Info().Channels > 1) {
    int channel = Shell.ChooseChannel(opened.Source->Info().Channels);
    if (channel < 0) {
      cancelled = true;
      return {};
    }
    if (!opened.Source->SelectChannel(channel)) {
      opened.Status = TSourceStatus::NoSuchChannel;
      opened.Detail = FormatText(LoadResString(StrNoSuchChannel), channel, opened.Source->Info().Channels);
    }
  }
  return opened;
}

bool TDocument::PrepareSource(const std::string& path) {
  bool cancelled = false;
  Prepared = OpenWithChannel(path, cancelled);
  PreparedName = cancelled ? std::string() : path;
  return !cancelled;
}

std::unique_ptr<TSampleSource> TDocument::OpenDocumentSource() {
  TSourceOpen opened;
  RefusalReason.clear();
  if (!PreparedName.empty() && PreparedName == FileName) {
    opened = std::move(Prepared);
  } else {
    bool cancelled = false;
    opened = OpenWithChannel(FileName, cancelled);
    if (cancelled) return nullptr;
  }
  PreparedName.clear();
  Prepared = {};
  if (opened.Status != TSourceStatus::Ok) {
    RefusalReason = opened.Status == TSourceStatus::NoSuchChannel ? opened.Detail : ::RefusalReason(opened);
    for (const TOpenMessage& m : OpenMessages) {
      if (m.Status != opened.Status) continue;
      // 61 names the file, 220 what is not supported, 230 the file and why; 221 comes formatted.
      std::string text = m.String == StrOpenFailure ? FormatText(LoadResString(m.String), FileName.c_str())
                         : m.String == StrUnsupportedSoundFile ? FormatText(LoadResString(m.String), opened.Detail.c_str())
                         : m.String == StrCannotRead
                             ? FormatText(LoadResString(m.String), FileName.c_str(), opened.Detail.c_str())
                         : m.String == StrNoSuchChannel ? opened.Detail
                                                          : std::string(LoadResString(m.String));
      ShowFileMessage(Shell, text, m.Icon);
    }
    return nullptr;
  }
  return std::move(opened.Source);
}

void TDocument::LoadWaveFile() {
  auto allocate = [this](std::vector<uint8_t>& buffer, size_t bytes) { return Memory.AllocateBytes(buffer, bytes); };
  std::unique_ptr<TSampleSource> source = OpenDocumentSource();
  if (!source) {
    ShowNoDocument();
    return;
  }

  std::vector<uint8_t> samples;
  uint64_t needed = 0;
  TLoadResult loaded = LoadAllSamples(*source, samples, allocate, needed);
  const TSourceInfo info = source->Info();
  source.reset();
  if (loaded != TLoadResult::Ok || samples.empty()) {
    // A decoded file that gives nothing, or stops at a read error, is no broken wave file: say which.
    const std::string decodedFault = DecodingFault(loaded == TLoadResult::ReadFailed);
    const bool decoded = info.Converted && (loaded == TLoadResult::ReadFailed || loaded == TLoadResult::Ok);
    std::string text = loaded == TLoadResult::NoMemory ? FormatText(LoadResString(StrNoMemoryForWave), static_cast<long>(needed))
                       : loaded == TLoadResult::TooLong
                           ? FormatText(LoadResString(StrFileTooLong), static_cast<unsigned long long>(needed))
                       : decoded ? FormatText(LoadResString(StrCannotRead), FileName.c_str(), decodedFault.c_str())
                                 : std::string(LoadResString(StrInvalidWaveFormat));
    RefusalReason = decoded ? decodedFault : text;
    ShowFileMessage(Shell, text, MB_ICONHAND);
    ShowNoDocument();
    return;
  }

  SamplesChanging();
  Data = std::move(samples);
  DataLength = BufferSize = static_cast<uint32_t>(Data.size());
  DocSource = info;
  DocConverted = info.Converted ? 1 : 0;
  Rewind();
  DocLoaded = 1;
  SavedSamplingRate = Settings.SamplingRate;
  SavedBytesPerSample = Settings.BytesPerSample();
  // The file's rate and width are in force while it is loaded.
  Host.PutFormatInForce(static_cast<int32_t>(info.SamplesPerSec), 8 * info.BytesPerSample);
  DocTitleKind = TitleFile;
  UpdateDocumentCaption();
  Host.DocumentOpened(ModePostProcess);
  Shell.DocumentChanged();
  Shell.PositionChanged(true);
}

bool TDocument::WriteWaveFile(const std::string& fileName) {
  uint32_t length = DataLength <= Data.size() ? DataLength : static_cast<uint32_t>(Data.size());
  const TSaveOutcome saved = SaveRiffSafely(fileName, [&](TRiffFile& file) {
    return WriteWave(file, static_cast<uint32_t>(Settings.SamplingRate), static_cast<uint16_t>(Settings.BytesPerSample()), Data.data(),
                     length);
  });
  // The message names the file and the system's reason below the usual line.
  const std::string reason = "\n\n" + SaveFailureText(fileName, saved);
  if (saved.Result == TSaveResult::CreateFailed) {
    ShowFileMessage(Shell, FormatText(LoadResString(StrOpenFailure), fileName.c_str()) + reason, MB_ICONHAND);
    return false;
  }
  if (saved.Result == TSaveResult::WriteFailed) {
    ShowFileMessage(Shell, LoadResString(StrWriteFailure) + reason, MB_ICONHAND);
    return false;
  }
  DocModified = 0;
  Host.DiscardJournal();  // the recording is in its file now
  return true;
}

void TDocument::CloseDocument() {
  if (DocLoaded) {
    if (!QuerySave()) return;
    // Yes or No in the prompt has closed the document already.
    if (DocLoaded) {
      Host.DiscardJournal();  // the user let the recording go
      SamplesChanging();
      Data.clear();
      Data.shrink_to_fit();
      Empty();
      DocLoaded = DocUntitled = DocModified = DocConverted = 0;
      DocSource = TSourceInfo();
      DocTitleKind = TitleNone;
      UpdateDocumentCaption();
      if (Settings.SamplingRate != SavedSamplingRate || Settings.BytesPerSample() != SavedBytesPerSample) {
        Host.PutFormatInForce(SavedSamplingRate, 8 * SavedBytesPerSample);
      }
      Host.ProbeDevice();
      Shell.DocumentChanged();
      Shell.PositionChanged(true);
    }
  } else if (DocTitleKind != TitleNone) {
    // The empty document New left: closing it leaves no document at all.
    DocTitleKind = TitleNone;
    UpdateDocumentCaption();
  }
  Host.DocumentClosed();
}

bool TDocument::QuerySave() {
  if (!DocModified) return true;
  int answer = Shell.MessageBox(LoadResString(StrSaveChanges), "", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
  if (answer == IDCANCEL) return false;
  // A save that did not happen (Save As cancelled, the write failed) must not
  // lose the samples: the caller stops, the document stays open and modified.
  if (answer == IDYES && !SaveDocument(*this, Shell)) return false;
  if (answer == IDYES || answer == IDNO) {
    DocModified = 0;
    CloseDocument();
  }
  return true;
}

bool TDocument::CanClose() {
  Host.StopRun();
  return QuerySave();
}

void TDocument::CMFileNew() {
  Host.StopRun();
  if (!QuerySave()) return;
  if (DocLoaded) CloseDocument();
  if (DocLoaded) return;
  SamplesChanging();
  Data.clear();
  Empty();
  DocLoaded = DocUntitled = DocModified = DocConverted = 0;
  DocSource = TSourceInfo();
  DocTitleKind = TitleUntitled;
  UpdateDocumentCaption();
  Host.DocumentOpened(ModeRecorder);
  Shell.DocumentChanged();
  Shell.PositionChanged(true);
}

void TDocument::ReplaceWith(const std::string& path, bool busy) {
  if (!PrepareSource(path)) return;
  if (DocLoaded) CloseDocument();
  if (DocLoaded) {
    PreparedName.clear();
    Prepared = {};
    return;
  }
  FileName = path;
  if (busy) Shell.BeginBusy();
  LoadWaveFile();
  if (busy) Shell.EndBusy();
}

void TDocument::CMFileOpen() {
  Host.StopRun();
  if (!QuerySave()) return;
  std::string path;
  if (!Shell.GetOpenFileName(path)) return;
  ReplaceWith(path, true);
}

void TDocument::CMFileClose() {
  Host.StopRun();
  CloseDocument();
}

void TDocument::CMFileSave() {
  Host.StopRun();
  if (SavesThroughSaveAs(*this)) {
    CMFileSaveAs();
    return;
  }
  SaveUnderFileName(*this, Shell);
}

bool TDocument::CMFileSaveAs() {
  Host.StopRun();
  // Nothing recorded yet: no file to write.
  if (!DocLoaded) return false;
  std::string path = DocConverted ? ConvertedCopyName(FileName) : std::string();
  if (!Shell.GetSaveFileName(path)) return false;
  if (DocConverted && IsSameFile(path, FileName)) {
    ShowFileMessage(Shell, LoadResString(StrNotOverSource), MB_ICONEXCLAMATION);
    return false;
  }
  Shell.BeginBusy();
  bool written = WriteWaveFile(path);
  Shell.EndBusy();
  if (!written) return false;
  FileName = path;
  DocConverted = 0;
  DocTitleKind = TitleFile;
  UpdateDocumentCaption();
  return true;
}

void TDocument::OpenDroppedFile(const std::string& fileName) {
  Host.StopRun();
  if (!QuerySave()) return;
  ReplaceWith(fileName, false);
}
