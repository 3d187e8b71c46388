// The document: loading and writing wave files, closing, the save prompt, and
// the File command flows with their captions and menu states.

#include <filesystem>
#include <string>

#include "acquisition/analyzer.h"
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

void ShowFileMessage(TAnalyzer& a, const std::string& text, unsigned icon) { a.Shell.MessageBox(text, "", MB_OK | icon); }

// Close, Save and Save As go together; Device... is the opposite, since the
// device cannot change under an open document.
void EnableDocumentMenus(TAnalyzer& a, bool documentOpen) {
  a.Shell.EnableMenuItem(CM_FILECLOSE, documentOpen);
  a.Shell.EnableMenuItem(CM_FILESAVE, documentOpen);
  a.Shell.EnableMenuItem(CM_FILESAVEAS, documentOpen);
  a.Shell.EnableMenuItem(CM_DEVICE, !documentOpen);
}

// The caption, menus and state of "no document", after a close or a failed load.
void ShowNoDocument(TAnalyzer& a) {
  a.Document.DocTitleKind = TitleNone;
  a.Document.UpdateDocumentCaption();
  EnableDocumentMenus(a, false);
}

// Save under the document's own name; true when it was written. The empty
// document that New leaves has no samples: saving it would replace the last
// file with nothing, so it is not written.
bool SaveUnderFileName(TAnalyzer& a) {
  if (!a.Document.DocLoaded) return false;
  a.Shell.BeginBusy();
  bool written = a.Document.WriteWaveFile(a.Document.FileName);
  a.Shell.EndBusy();
  return written;
}

// An untitled recording has no name yet, and a converted document must not go
// back into the file it came from: both are saved through Save As.
bool SavesThroughSaveAs(const TAnalyzer& a) { return a.Document.DocUntitled || a.Document.DocConverted; }

bool SaveDocument(TAnalyzer& a) { return SavesThroughSaveAs(a) ? a.Document.CMFileSaveAs() : SaveUnderFileName(a); }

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
  A.Run.Journal.Adopt(path);
  return true;
}

void TDocument::UpdateDocumentCaption() {
  std::string name;
  if (DocTitleKind == TitleFile)
    name = FileName;
  else if (DocTitleKind == TitleUntitled || DocLoaded || DocUntitled)
    name = LoadResString(StrUntitled);
  A.Shell.SetCaption(name.empty() ? std::string(ProgramTitle) : FormatText("%s [%s]", ProgramTitle, name.c_str()));
}

TSourceOpen TDocument::OpenWithChannel(const std::string& path, bool& cancelled) {
  auto allocate = [this](std::vector<uint8_t>& buffer, size_t bytes) { return A.AllocateBytes(buffer, bytes); };
  TSourceOpen opened = OpenSampleSource(path, ChannelMix, allocate);
  cancelled = false;
  if (opened.Status == TSourceStatus::Ok && opened.Source->Info().Channels > 1) {
    int channel = A.Shell.ChooseChannel(opened.Source->Info().Channels);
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
      ShowFileMessage(A, text, m.Icon);
    }
    return nullptr;
  }
  return std::move(opened.Source);
}

void TDocument::LoadWaveFile() {
  auto allocate = [this](std::vector<uint8_t>& buffer, size_t bytes) { return A.AllocateBytes(buffer, bytes); };
  std::unique_ptr<TSampleSource> source = OpenDocumentSource();
  if (!source) {
    ShowNoDocument(A);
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
    ShowFileMessage(A, text, MB_ICONHAND);
    ShowNoDocument(A);
    return;
  }

  Data = std::move(samples);
  DataLength = BufferSize = static_cast<uint32_t>(Data.size());
  DocSource = info;
  DocConverted = info.Converted ? 1 : 0;
  Rewind();
  DocLoaded = 1;
  SavedSamplingRate = A.Settings.SamplingRate;
  SavedBytesPerSample = A.Settings.BytesPerSample();
  // The file's rate and width are in force while it is loaded.
  TAnalyzerSettings next = A.Settings;
  next.SamplingRate = static_cast<int32_t>(info.SamplesPerSec);
  next.ApplySampleSize(8 * info.BytesPerSample);
  A.ApplySettingsChange(next);
  DocTitleKind = TitleFile;
  UpdateDocumentCaption();
  EnableDocumentMenus(A, true);
  if (A.Settings.OpMode == ModeRealTime) {
    A.Settings.OpMode = ModePostProcess;
    A.Shell.UpdateModeMenu();
    A.Shell.RebuildToolbar();
  }
  A.Shell.DocumentChanged();
  A.Shell.PositionChanged(true);
}

bool TDocument::WriteWaveFile(const std::string& fileName) {
  uint32_t length = DataLength <= Data.size() ? DataLength : static_cast<uint32_t>(Data.size());
  const TSaveOutcome saved = SaveRiffSafely(fileName, [&](TRiffFile& file) {
    return WriteWave(file, static_cast<uint32_t>(A.Settings.SamplingRate), static_cast<uint16_t>(A.Settings.BytesPerSample()), Data.data(),
                     length);
  });
  // The message names the file and the system's reason below the usual line.
  const std::string reason = "\n\n" + SaveFailureText(fileName, saved);
  if (saved.Result == TSaveResult::CreateFailed) {
    ShowFileMessage(A, FormatText(LoadResString(StrOpenFailure), fileName.c_str()) + reason, MB_ICONHAND);
    return false;
  }
  if (saved.Result == TSaveResult::WriteFailed) {
    ShowFileMessage(A, LoadResString(StrWriteFailure) + reason, MB_ICONHAND);
    return false;
  }
  DocModified = 0;
  A.Run.Journal.Discard();  // the recording is in its file now
  return true;
}

void TDocument::CloseDocument() {
  if (DocLoaded) {
    if (!QuerySave()) return;
    // Yes or No in the prompt has closed the document already.
    if (DocLoaded) {
      A.Run.Journal.Discard();  // the user let the recording go
      Data.clear();
      Data.shrink_to_fit();
      Empty();
      DocLoaded = DocUntitled = DocModified = DocConverted = 0;
      DocSource = TSourceInfo();
      DocTitleKind = TitleNone;
      UpdateDocumentCaption();
      if (A.Settings.SamplingRate != SavedSamplingRate || A.Settings.BytesPerSample() != SavedBytesPerSample) {
        TAnalyzerSettings next = A.Settings;
        next.SamplingRate = SavedSamplingRate;
        next.ApplySampleSize(8 * SavedBytesPerSample);
        A.ApplySettingsChange(next);
      }
      A.Run.ProbeDevice();
      A.Shell.DocumentChanged();
      A.Shell.PositionChanged(true);
    }
  } else if (DocTitleKind != TitleNone) {
    // The empty document New left: closing it leaves no document at all.
    DocTitleKind = TitleNone;
    UpdateDocumentCaption();
  }
  EnableDocumentMenus(A, false);
}

bool TDocument::QuerySave() {
  if (!DocModified) return true;
  int answer = A.Shell.MessageBox(LoadResString(StrSaveChanges), "", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
  if (answer == IDCANCEL) return false;
  // A save that did not happen (Save As cancelled, the write failed) must not
  // lose the samples: the caller stops, the document stays open and modified.
  if (answer == IDYES && !SaveDocument(A)) return false;
  if (answer == IDYES || answer == IDNO) {
    DocModified = 0;
    CloseDocument();
  }
  return true;
}

bool TDocument::CanClose() {
  A.Run.StopIfRunning();
  return QuerySave();
}

void TDocument::CMFileNew() {
  A.Run.StopIfRunning();
  if (!QuerySave()) return;
  if (DocLoaded) CloseDocument();
  if (DocLoaded) return;
  Data.clear();
  Empty();
  DocLoaded = DocUntitled = DocModified = DocConverted = 0;
  DocSource = TSourceInfo();
  DocTitleKind = TitleUntitled;
  UpdateDocumentCaption();
  EnableDocumentMenus(A, true);
  if (A.Settings.OpMode == ModeRealTime) {
    A.Settings.OpMode = ModeRecorder;
    A.Shell.UpdateModeMenu();
    A.Shell.RebuildToolbar();
  }
  A.Shell.DocumentChanged();
  A.Shell.PositionChanged(true);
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
  if (busy) A.Shell.BeginBusy();
  LoadWaveFile();
  if (busy) A.Shell.EndBusy();
}

void TDocument::CMFileOpen() {
  A.Run.StopIfRunning();
  if (!QuerySave()) return;
  std::string path;
  if (!A.Shell.GetOpenFileName(path)) return;
  ReplaceWith(path, true);
}

void TDocument::CMFileClose() {
  A.Run.StopIfRunning();
  CloseDocument();
}

void TDocument::CMFileSave() {
  A.Run.StopIfRunning();
  if (SavesThroughSaveAs(A)) {
    CMFileSaveAs();
    return;
  }
  SaveUnderFileName(A);
}

bool TDocument::CMFileSaveAs() {
  A.Run.StopIfRunning();
  // Nothing recorded yet: no file to write.
  if (!DocLoaded) return false;
  std::string path = DocConverted ? ConvertedCopyName(FileName) : std::string();
  if (!A.Shell.GetSaveFileName(path)) return false;
  if (DocConverted && IsSameFile(path, FileName)) {
    ShowFileMessage(A, LoadResString(StrNotOverSource), MB_ICONEXCLAMATION);
    return false;
  }
  A.Shell.BeginBusy();
  bool written = WriteWaveFile(path);
  A.Shell.EndBusy();
  if (!written) return false;
  FileName = path;
  DocConverted = 0;
  DocTitleKind = TitleFile;
  UpdateDocumentCaption();
  return true;
}

void TDocument::OpenDroppedFile(const std::string& fileName) {
  A.Run.StopIfRunning();
  if (!QuerySave()) return;
  ReplaceWith(fileName, false);
}
