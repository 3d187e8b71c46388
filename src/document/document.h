// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document: the samples, how many of them are valid, the position the
// next block is read from, and the File commands that load, save and close
// it. Positions are byte offsets that always fall on whole samples. No Qt.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/document_host.h"
#include "platform/analyzer_shell.h"
#include "platform/memory_budget.h"
#include "settings/analyzer_settings.h"
#include "wavefile/sample_source.h"

// `bytes` rounded down to whole samples of `bytesPerSample` (1 or 2) bytes.
uint32_t WholeSamples(uint32_t bytes, int bytesPerSample);

class TDocument {
  uint32_t PositionBytes = 0;

 public:
  // `settings` is the configuration in force (read for the sample width and
  // rate), `shell` shows messages, caption and events, `memory` bounds the
  // samples loaded, `host` answers for the other parts.
  TDocument(const TAnalyzerSettings& settings, TAnalyzerShell& shell, const TMemoryBudget& memory, TDocumentHost& host)
      : Settings(settings), Shell(shell), Memory(memory), Host(host) {}
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  std::vector<uint8_t> Data;           // BufferSize bytes; DataLength of them valid
  uint32_t DataLength = 0;
  uint32_t BufferSize = 0;
  // Where the next block is read: a byte offset on a whole sample, at most
  // DataLength. Read here; it moves only through the methods below.
  const uint32_t& Position = PositionBytes;
  uint32_t CaptureBase = 0;
  uint32_t PlayBase = 0;
  int16_t DocLoaded = 0;
  int16_t DocModified = 0;
  int16_t DocUntitled = 0;
  std::string FileName;                // document path, kept whole
  int32_t SavedSamplingRate = 11025;
  int16_t SavedBytesPerSample = 1;
  // What the caption names: 0 no document, 1 "Untitled", 2 FileName (set by a load and by Save As).
  int16_t DocTitleKind = 0;
  // Where a loaded document's samples came from; cleared by close and New.
  TSourceInfo DocSource;
  // Why the last open or load was refused, in words without the file's name
  // ("not a sound file", "The wave file format is invalid"); empty after one
  // that succeeded. The message box said the same to the user.
  std::string RefusalReason;
  // The samples were converted from FileName: Save goes through Save As, so
  // that the copy never replaces its source. Cleared by a successful Save As.
  int16_t DocConverted = 0;

  // ---- Position ----
  // The one way to move Position by request: limited to the valid data and
  // rounded down to a whole sample of the current width. Returns the new Position.
  uint32_t Seek(uint32_t bytes);
  // Back to the start (the end of a Post Process run, a new recording, Play at the end).
  void Rewind() { PositionBytes = 0; }
  // Post Process: on by one hop of `bytes`.
  void Advance(uint32_t bytes) { PositionBytes += bytes; }
  // Recording or playback: `base` plus the `moved` bytes the device reports,
  // on a whole sample of `bytesPerSample`; a recording's data grows with it.
  void FollowDevice(uint32_t base, uint32_t moved, int bytesPerSample, bool recording);
  // For a document assembled outside the File commands (a tool that streams
  // its file, a test's setup): Position as given.
  void PlaceAt(uint32_t bytes) { PositionBytes = bytes; }
  // No samples: Position, DataLength and BufferSize 0 (the data itself is left).
  void Empty() { PositionBytes = DataLength = BufferSize = 0; }
  // The end of the valid data, on a whole sample.
  uint32_t End() const;

  // ---- Readers of the samples on other threads ----
  // A reader that works on Data on a thread of its own (the overview's
  // computation reads it in place) registers how to stop it. Everything that
  // frees, reallocates or rewrites the samples calls SamplesChanging first, on
  // the window's thread; each stop returns only when its reader is done.
  void AddSampleReader(const void* owner, std::function<void()> stop);
  void RemoveSampleReader(const void* owner);
  void SamplesChanging();

  // ---- Files (file_commands.cpp) ----
  void LoadWaveFile();
  // The first step of a load: opens FileName, has the shell choose the channel
  // of a multi-channel file, and shows why a file is refused (null then, and
  // when the choice was cancelled). For reading a file block by block.
  std::unique_ptr<TSampleSource> OpenDocumentSource();
  // Opens `path` and puts the channel question of a multi-channel file before
  // anything else happens, so that cancelling it leaves the open document as
  // it is (false then). The result waits for the next OpenDocumentSource.
  bool PrepareSource(const std::string& path);
  bool WriteWaveFile(const std::string& fileName);
  void CloseDocument();
  bool QuerySave();
  bool CanClose();
  void CMFileNew();
  void CMFileOpen();
  void CMFileClose();
  void CMFileSave();
  bool CMFileSaveAs();
  void OpenDroppedFile(const std::string& fileName);
  void UpdateDocumentCaption();
  // A recording journal left by a program that ended unasked becomes the
  // document again: untitled and unsaved, its journal kept until it is saved
  // or discarded. False when it could not be read.
  bool OpenRecordingJournal(const std::string& path);

 private:
  // The caption, menus and state of "no document", after a close or a failed load.
  void ShowNoDocument();
  // The file opened (channel chosen) and its status, before its refusal is shown.
  TSourceOpen OpenWithChannel(const std::string& path, bool& cancelled);
  // Opens `path` for Open and a dropped file: the channel question first, then
  // the previous document closed, then the load.
  void ReplaceWith(const std::string& path, bool busy);

  const TAnalyzerSettings& Settings;
  TAnalyzerShell& Shell;
  const TMemoryBudget& Memory;
  TDocumentHost& Host;
  std::vector<std::pair<const void*, std::function<void()>>> SampleReaders;
  std::string PreparedName;
  TSourceOpen Prepared;
};
