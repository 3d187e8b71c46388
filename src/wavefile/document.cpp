// The document: loading and writing wave files, closing, the save prompt, and
// the File command flows with their captions and menu states.

#include <string>

#include "acquisition/analyzer.h"
#include "resources/string_table.h"
#include "wavefile/riff_file.h"
#include "wavefile/safe_save.h"
#include "wavefile/wave_file.h"

namespace {

enum : int { CmFileClose = 141, CmFileSave = 24333, CmFileSaveAs = 24334, CmDevice = 172 };
enum : int16_t { TitleNone = 0, TitleUntitled = 1, TitleFile = 2 };

// Message per read result: string and icon.
struct TReadMessage {
  TWaveReadResult Result;
  int String;
  unsigned Icon;
};
constexpr TReadMessage ReadMessages[] = {
    {TWaveReadResult::Invalid, StrInvalidWaveFormat, MB_ICONHAND},
    {TWaveReadResult::NoFormatMemory, StrInsufficientMemory, MB_ICONHAND},
    {TWaveReadResult::Stereo, StrStereoNotSupported, MB_ICONEXCLAMATION},
    {TWaveReadResult::NoDataMemory, StrNoMemoryForWave, MB_ICONHAND},
};

void ShowFileMessage(TAnalyzer& a, const std::string& text, unsigned icon) { a.Shell.MessageBox(text, "", MB_OK | icon); }

// Close, Save and Save As go together; Device... is the opposite, since the
// device cannot change under an open document.
void EnableDocumentMenus(TAnalyzer& a, bool documentOpen) {
  a.Shell.EnableMenuItem(CmFileClose, documentOpen);
  a.Shell.EnableMenuItem(CmFileSave, documentOpen);
  a.Shell.EnableMenuItem(CmFileSaveAs, documentOpen);
  a.Shell.EnableMenuItem(CmDevice, !documentOpen);
}

// The caption, menus and state of "no document", after a close or a failed load.
void ShowNoDocument(TAnalyzer& a) {
  a.DocTitleKind = TitleNone;
  a.UpdateDocumentCaption();
  EnableDocumentMenus(a, false);
}

// Save under the document's own name; true when it was written. The empty
// document that New leaves has no samples: saving it would replace the last
// file with nothing, so it is not written.
bool SaveUnderFileName(TAnalyzer& a) {
  if (!a.DocLoaded) return false;
  a.Shell.BeginBusy();
  bool written = a.WriteWaveFile(a.FileName);
  a.Shell.EndBusy();
  return written;
}

bool SaveDocument(TAnalyzer& a) { return a.DocUntitled ? a.CMFileSaveAs() : SaveUnderFileName(a); }

}  // namespace

void TAnalyzer::UpdateDocumentCaption() {
  std::string name;
  if (DocTitleKind == TitleFile)
    name = FileName;
  else if (DocTitleKind == TitleUntitled || DocLoaded || DocUntitled)
    name = LoadResString(StrUntitled);
  Shell.SetCaption(name.empty() ? std::string(ProgramTitle) : FormatText("%s [%s]", ProgramTitle, name.c_str()));
}

void TAnalyzer::LoadWaveFile() {
  TRiffFile file;
  if (!file.OpenRead(FileName)) {
    ShowFileMessage(*this, FormatText(LoadResString(StrOpenFailure), FileName.c_str()), MB_ICONHAND);
    ShowNoDocument(*this);
    return;
  }
  TWaveContents wave;
  TWaveReadResult result =
      ReadWave(file, wave, [this](std::vector<uint8_t>& buffer, size_t bytes) { return AllocateBytes(buffer, bytes); });
  file.Close();
  if (result != TWaveReadResult::Ok) {
    for (const TReadMessage& m : ReadMessages) {
      if (m.Result != result) continue;
      std::string text = m.String == StrNoMemoryForWave
                             ? FormatText(LoadResString(m.String), static_cast<long>(wave.DataLength))
                             : std::string(LoadResString(m.String));
      ShowFileMessage(*this, text, m.Icon);
    }
    ShowNoDocument(*this);
    return;
  }

  Data = std::move(wave.Samples);
  DataLength = BufferSize = wave.DataLength;
  Position = 0;
  DocLoaded = 1;
  SavedSamplingRate = SamplingRate;
  SavedBytesPerSample = BytesPerSample;
  SamplingRate = static_cast<int32_t>(wave.SamplesPerSec);
  ApplySampleSize(8 * wave.BytesPerSample);
  if (SamplingRate != SavedSamplingRate || BytesPerSample != SavedBytesPerSample) ApplySettings();
  if (ShowTimeSeries) Shell.ViewRefresh(ViewTimeSeries);
  DocTitleKind = TitleFile;
  UpdateDocumentCaption();
  EnableDocumentMenus(*this, true);
  if (OpMode == ModeRealTime) {
    OpMode = ModePostProcess;
    Shell.UpdateModeMenu();
    Shell.RebuildToolbar();
  }
  Shell.UpdatePosition(true, true);
}

bool TAnalyzer::WriteWaveFile(const std::string& fileName) {
  uint32_t length = DataLength <= Data.size() ? DataLength : static_cast<uint32_t>(Data.size());
  TSaveResult result = SaveFileSafely(fileName, [&](TRiffFile& file) {
    return WriteWave(file, static_cast<uint32_t>(SamplingRate), static_cast<uint16_t>(BytesPerSample), Data.data(),
                     length);
  });
  if (result == TSaveResult::CreateFailed) {
    ShowFileMessage(*this, FormatText(LoadResString(StrOpenFailure), fileName.c_str()), MB_ICONHAND);
    return false;
  }
  if (result == TSaveResult::WriteFailed) {
    ShowFileMessage(*this, LoadResString(StrWriteFailure), MB_ICONHAND);
    return false;
  }
  DocModified = 0;
  return true;
}

void TAnalyzer::CloseDocument() {
  if (DocLoaded) {
    if (!QuerySave()) return;
    // Yes or No in the prompt has closed the document already.
    if (DocLoaded) {
      Data.clear();
      Data.shrink_to_fit();
      Position = DataLength = BufferSize = 0;
      DocLoaded = DocUntitled = DocModified = 0;
      DocTitleKind = TitleNone;
      UpdateDocumentCaption();
      if (SamplingRate != SavedSamplingRate || BytesPerSample != SavedBytesPerSample) {
        SamplingRate = SavedSamplingRate;
        ApplySampleSize(8 * SavedBytesPerSample);
        ApplySettings();
      }
      if (ShowTimeSeries) Shell.ViewRefresh(ViewTimeSeries);
      ProbeDevice();
      Shell.UpdateStatus(3);
      Shell.UpdatePosition(true, true);
    }
  } else if (DocTitleKind != TitleNone) {
    // The empty document New left: closing it leaves no document at all.
    DocTitleKind = TitleNone;
    UpdateDocumentCaption();
  }
  EnableDocumentMenus(*this, false);
}

bool TAnalyzer::QuerySave() {
  if (!DocModified) return true;
  int answer = Shell.MessageBox(LoadResString(StrSaveChanges), "", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
  if (answer == IDCANCEL) return false;
  // A save that did not happen (Save As cancelled, the write failed) must not
  // lose the samples: the caller stops, the document stays open and modified.
  if (answer == IDYES && !SaveDocument(*this)) return false;
  if (answer == IDYES || answer == IDNO) {
    DocModified = 0;
    CloseDocument();
  }
  return true;
}

bool TAnalyzer::CanClose() {
  StopIfRunning();
  return QuerySave();
}

void TAnalyzer::CMFileNew() {
  StopIfRunning();
  if (!QuerySave()) return;
  if (DocLoaded) CloseDocument();
  if (DocLoaded) return;
  Data.clear();
  Position = BufferSize = DataLength = 0;
  DocLoaded = DocUntitled = DocModified = 0;
  DocTitleKind = TitleUntitled;
  UpdateDocumentCaption();
  EnableDocumentMenus(*this, true);
  if (OpMode == ModeRealTime) {
    OpMode = ModeRecorder;
    Shell.UpdateModeMenu();
    Shell.RebuildToolbar();
  }
  Shell.UpdatePosition(true, true);
}

void TAnalyzer::CMFileOpen() {
  StopIfRunning();
  if (!QuerySave()) return;
  std::string path;
  if (!Shell.GetOpenFileName(path)) return;
  if (DocLoaded) CloseDocument();
  if (DocLoaded) return;
  FileName = path;
  Shell.BeginBusy();
  LoadWaveFile();
  Shell.EndBusy();
}

void TAnalyzer::CMFileClose() {
  StopIfRunning();
  CloseDocument();
}

void TAnalyzer::CMFileSave() {
  StopIfRunning();
  if (DocUntitled) {
    CMFileSaveAs();
    return;
  }
  SaveUnderFileName(*this);
}

bool TAnalyzer::CMFileSaveAs() {
  StopIfRunning();
  // Nothing recorded yet: no file to write.
  if (!DocLoaded) return false;
  std::string path;
  if (!Shell.GetSaveFileName(path)) return false;
  Shell.BeginBusy();
  bool written = WriteWaveFile(path);
  Shell.EndBusy();
  if (!written) return false;
  FileName = path;
  DocTitleKind = TitleFile;
  UpdateDocumentCaption();
  return true;
}

void TAnalyzer::OpenDroppedFile(const std::string& fileName) {
  StopIfRunning();
  if (!QuerySave()) return;
  if (DocLoaded) CloseDocument();
  if (DocLoaded) return;
  FileName = fileName;
  LoadWaveFile();
}
