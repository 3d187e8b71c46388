// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Recorder's journal: what a recording captures also goes, as it comes,
// to a wave file in the user's state folder ($XDG_STATE_HOME/velkor, default
// ~/.local/state/velkor). A helper thread brings its header up to date and
// syncs it at least once a second, so a killed program or a power cut loses
// about a second at most. The journal lives until the recording is saved or
// discarded; a journal whose program is gone is offered at the next start.
// An advisory lock tells a live program's journal from an orphan.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TJournalFound {
  std::string Path;
  int64_t Modified = 0;       // seconds since the epoch
  uint32_t SamplesPerSec = 0;
  uint16_t BytesPerSample = 0;
  uint64_t DataBytes = 0;     // whole samples the file holds
};

class TRecordingJournal {
 public:
  TRecordingJournal() = default;
  ~TRecordingJournal();  // keeps the file: only Discard removes it
  TRecordingJournal(const TRecordingJournal&) = delete;
  TRecordingJournal& operator=(const TRecordingJournal&) = delete;

  // $XDG_STATE_HOME/velkor, or ~/.local/state/velkor.
  static std::string Folder();

  // A new journal for samples of this format, replacing any this object
  // held; `lead` (may be empty) is written first. False when it cannot be
  // made (the recording goes on without it, and TakeFailure says why).
  bool Begin(uint32_t samplesPerSec, uint16_t bytesPerSample, const uint8_t* lead, size_t leadBytes);
  // The recording's bytes so far, from its start: what is new is appended.
  void Follow(const uint8_t* data, size_t bytes);
  // The recording paused or ended: header written and synced, the file kept.
  void Settle();
  // The recording was saved or thrown away: the file goes.
  void Discard();
  // Takes over an orphan found at start-up (its lock, its removal on Discard).
  bool Adopt(const std::string& path);

  // Once after the journal could not be made or written: what the user is
  // to be told (the file and the system's error text); else empty.
  std::string TakeFailure();

  bool Active() const { return Fd >= 0; }
  const std::string& Path() const { return FilePath; }

  // Journals in the folder whose programs are gone, oldest first; each
  // header is repaired to the whole samples the file holds.
  static std::vector<TJournalFound> FindOrphans();

 private:
  void StartSyncer();
  void StopSyncer();
  void WriteHeader();
  void Fail(const std::string& path, int error, bool making);
  void Close();

  int Fd = -1;
  std::string FilePath;
  uint32_t Rate = 0;
  uint16_t Width = 1;
  std::atomic<uint64_t> Written{0};   // data bytes in the file
  uint64_t Followed = 0;              // bytes of the recording already handed on
  uint64_t Skipped = 0;               // bytes of `lead` (counted in Written, not in Followed)
  bool Failed = false;                // nothing more is written after a failed write
  std::mutex FailureLock;             // the syncer fails too
  std::string Failure;                // not yet told
  bool FailureTold = false;
  std::thread Syncer;
  std::mutex Lock;
  std::condition_variable Wake;
  bool Stopping = false;
};
