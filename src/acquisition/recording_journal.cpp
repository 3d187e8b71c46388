// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/recording_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "resources/string_table.h"

namespace {

// The samples start at this offset, so data byte n sits at file offset 44 + n, and the header can
// be rewritten in place while samples are appended behind it.
constexpr size_t HeaderBytes = 44;
constexpr auto SyncPeriod = std::chrono::milliseconds(500);
constexpr const char* Prefix = "recording-";
constexpr const char* Suffix = ".wav";

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// The canonical 44-byte header of mono PCM.
void MakeHeader(uint8_t* h, uint32_t rate, uint16_t width, uint64_t dataBytes) {
  // The cap keeps data + 36 below within 32 bits: at most 4294967251 + 36 = 4294967287, so a
  // longer recording gets a capped size and not a wrapped one.
  const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, UINT32_MAX - HeaderBytes));
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
  Put32(h + 4, data + 36);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);
  Put16(h + 22, 1);
  Put32(h + 24, rate);
  Put32(h + 28, rate * width);
  Put16(h + 32, width);
  Put16(h + 34, width * 8u);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, data);
}

// Each write names its offset and leaves the descriptor's file position alone, so the syncer can
// rewrite the header while Follow appends through the same descriptor. Short writes are continued
// from where they stopped.
bool WriteAll(int fd, const uint8_t* data, size_t bytes, uint64_t offset) {
  while (bytes > 0) {
    const ssize_t done = pwrite(fd, data, bytes, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    bytes -= static_cast<size_t>(done);
    offset += static_cast<uint64_t>(done);
  }
  return true;
}

}  // namespace

TRecordingJournal::~TRecordingJournal() { Close(); }

std::string TRecordingJournal::Folder() {
  // An unset, empty or relative XDG_STATE_HOME is passed over in favour of HOME.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return std::string(state) + "/velkor";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/state/velkor";
  return {};
}

bool TRecordingJournal::Begin(uint32_t samplesPerSec, uint16_t bytesPerSample, const uint8_t* lead,
                              size_t leadBytes) {
  Discard();
  {
    std::lock_guard<std::mutex> guard(FailureLock);
    Failure.clear();
    FailureTold = false;
  }
  const std::string folder = Folder();
  if (folder.empty()) {
    Fail("(no state folder: neither XDG_STATE_HOME nor HOME is set)", ENOENT, true);
    return false;
  }
  std::error_code error;
  // The error is not looked at here: if the folder is missing, the open below fails and reports
  // the cause.
  std::filesystem::create_directories(folder, error);
  const std::string path = folder + "/" + Prefix + std::to_string(getpid()) + "-" +
                           std::to_string(static_cast<long long>(std::time(nullptr))) + Suffix;
  // O_EXCL makes a name already in use fail instead of overwriting that journal. O_CLOEXEC keeps a
  // program started from this one from inheriting the descriptor, and with it the lock that marks
  // the journal as live.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    Fail(path, errno, true);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Fail(path, errno, true);
    close(fd);
    unlink(path.c_str());
    return false;
  }
  Fd = fd;
  FilePath = path;
  Rate = samplesPerSec;
  Width = std::max<uint16_t>(bytesPerSample, 1);
  Failed = false;
  Followed = 0;
  Written = 0;
  uint8_t header[HeaderBytes];
  MakeHeader(header, Rate, Width, 0);
  if (!WriteAll(Fd, header, HeaderBytes, 0) || (leadBytes && !WriteAll(Fd, lead, leadBytes, HeaderBytes))) {
    // Discard makes system calls that can change errno, so the cause is saved first.
    const int cause = errno;
    Discard();  // a journal without the start of the recording would mislead after a crash
    Fail(path, cause, true);
    return false;
  }
  Skipped = leadBytes;
  Written = leadBytes;
  // The thread reads Fd, Rate and Width without a lock, so it starts only once they are set, and
  // StopSyncer must run before they change.
  StartSyncer();
  return true;
}

// `data` is the start of the recording, not the new part. With a lead of 100 bytes, Followed at
// 1000 and `bytes` at 1500, the 500 bytes from data + 1000 go to offset 44 + 100 + 1000 = 1144,
// and Written becomes 1600.
void TRecordingJournal::Follow(const uint8_t* data, size_t bytes) {
  if (Fd < 0 || Failed || bytes <= Followed) return;
  // Only what is new: the kernel buffers it, the syncer makes it durable.
  if (!WriteAll(Fd, data + Followed, bytes - Followed, HeaderBytes + Skipped + Followed)) {
    Failed = true;  // a full disk: the recording in memory goes on regardless
    Fail(FilePath, errno, false);
    return;
  }
  Followed = bytes;
  // Raised only after the bytes are in the file, so a header made from it never counts samples not
  // yet written.
  Written = Skipped + Followed;
}

void TRecordingJournal::WriteHeader() {
  uint8_t header[HeaderBytes];
  MakeHeader(header, Rate, Width, Written.load());
  if (!WriteAll(Fd, header, HeaderBytes, 0) || fdatasync(Fd) != 0) Fail(FilePath, errno, false);
}

void TRecordingJournal::Fail(const std::string& path, int error, bool making) {
  std::lock_guard<std::mutex> guard(FailureLock);
  if (FailureTold || !Failure.empty()) return;  // the first cause is the one that matters
  // A write that stopped short without an error is a full disk as far as the user can tell.
  const std::string reason = std::strerror(error ? error : ENOSPC);
  Failure = FormatText(LoadResString(making ? StrJournalNotMade : StrJournalNotWritten), path.c_str(), reason.c_str());
}

std::string TRecordingJournal::TakeFailure() {
  std::lock_guard<std::mutex> guard(FailureLock);
  if (FailureTold || Failure.empty()) return {};
  // The text stays in Failure and only the flag changes; Fail then ignores later errors until
  // Begin clears both.
  FailureTold = true;
  return Failure;
}

void TRecordingJournal::StartSyncer() {
  Stopping = false;
  Syncer = std::thread([this] {
    uint64_t synced = Written.load();
    std::unique_lock<std::mutex> guard(Lock);
    while (!Stopping) {
      Wake.wait_for(guard, SyncPeriod, [this] { return Stopping; });
      if (Stopping) break;
      const uint64_t now = Written.load();
      if (now == synced) continue;
      // The disk work runs without Lock, so StopSyncer can set Stopping meanwhile; its join still
      // waits for the write to finish.
      guard.unlock();
      WriteHeader();
      // WriteHeader reads Written again and may cover more than `now`. Keeping the older value
      // costs at most one extra pass and misses nothing.
      synced = now;
      guard.lock();
    }
  });
}

void TRecordingJournal::StopSyncer() {
  if (!Syncer.joinable()) return;
  {
    // Set under Lock, so the change cannot slip in between the syncer's check and its wait, where
    // the wake-up would be lost until the period ran out.
    std::lock_guard<std::mutex> guard(Lock);
    Stopping = true;
  }
  Wake.notify_all();
  Syncer.join();
}

void TRecordingJournal::Settle() {
  if (Fd < 0) return;
  // Joining first means that two threads never write the header at once.
  StopSyncer();
  WriteHeader();
}

void TRecordingJournal::Close() {
  Settle();
  if (Fd >= 0) close(Fd);
  Fd = -1;
}

void TRecordingJournal::Discard() {
  if (Fd < 0 && FilePath.empty()) return;
  StopSyncer();
  // The name goes while the lock is still held, so another program's FindOrphans cannot take the
  // file for an orphan in between.
  if (!FilePath.empty()) unlink(FilePath.c_str());
  if (Fd >= 0) close(Fd);
  Fd = -1;
  FilePath.clear();
  Written = 0;
  Followed = Skipped = 0;
}

bool TRecordingJournal::Adopt(const std::string& path) {
  Discard();
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  // Fails at once if another program holds the journal; this object then holds none.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  Fd = fd;
  FilePath = path;
  return true;
}

std::vector<TJournalFound> TRecordingJournal::FindOrphans() {
  std::vector<TJournalFound> found;
  const std::string folder = Folder();
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return found;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(Prefix, 0) != 0 || name.size() < std::strlen(Suffix) ||
        name.compare(name.size() - std::strlen(Suffix), std::string::npos, Suffix) != 0)
      continue;
    // Opened for writing because the header is repaired below; O_NOFOLLOW keeps that write from
    // going through a symbolic link to some other file.
    const int fd = open(entry.path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat info {};
    uint8_t header[HeaderBytes];
    // A journal still locked belongs to a program that is running.
    const bool orphan = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                        pread(fd, header, HeaderBytes, 0) == static_cast<ssize_t>(HeaderBytes) &&
                        std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 36, "data", 4) == 0;
    if (orphan) {
      TJournalFound journal;
      journal.Path = entry.path().string();
      // Read before the repair below writes to the file, so it is not the time of this scan's own
      // write.
      journal.Modified = info.st_mtime;
      journal.SamplesPerSec = Get32(header + 24);
      journal.BytesPerSample = static_cast<uint16_t>(header[32] | header[33] << 8);
      const uint16_t width = std::max<uint16_t>(journal.BytesPerSample, 1);
      const uint64_t body = static_cast<uint64_t>(info.st_size) - HeaderBytes;
      // The file's size decides, not the header's count. At 1047 bytes and width 2 the body is
      // 1003 bytes, and 1003 / 2 * 2 = 1002 drops the half sample at the end.
      journal.DataBytes = std::min<uint64_t>(body / width * width, UINT32_MAX - HeaderBytes);
      // What reached the disk after the last header is kept too.
      MakeHeader(header, journal.SamplesPerSec, width, journal.DataBytes);
      if (WriteAll(fd, header, HeaderBytes, 0)) fdatasync(fd);
      found.push_back(journal);
    }
    close(fd);  // the lock goes with it
  }
  std::sort(found.begin(), found.end(),
            [](const TJournalFound& a, const TJournalFound& b) { return a.Modified < b.Modified; });
  return found;
}
