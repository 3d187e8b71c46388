// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis_pool.h"

#include <cerrno>
#include <new>

#include <algorithm>
#include <system_error>

namespace {

// Small stacks: a thread needs one block's scratch and the transform's, and
// the address space of many threads stays small.
constexpr size_t ThreadStackBytes = 2 << 20;

}  // namespace

TAnalysisPool::TAnalysisPool(std::vector<std::unique_ptr<TFileAnalysis>>& files, int jobs)
    : Files(files),
      Lookahead(std::max<size_t>(2 * static_cast<size_t>(jobs), 8)),
      MaxChunksAlive(3 * static_cast<size_t>(jobs) + 4),
      FilesSideBySide(static_cast<size_t>(std::max(jobs, 1))),
      Busy(files.size(), 0) {
  // Fewer threads than asked for (a tight address-space limit) still do the work.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, ThreadStackBytes);
  for (int i = 0; i < jobs; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &attributes, &TAnalysisPool::ThreadMain, this) != 0) break;
    Threads.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
  if (Threads.empty()) throw std::system_error(errno ? errno : EAGAIN, std::generic_category(), "no thread");
}

void* TAnalysisPool::ThreadMain(void* pool) {
  auto& self = *static_cast<TAnalysisPool*>(pool);
  try {
    self.Work();
  } catch (const std::bad_alloc&) {
    // Out of memory in the middle of a chunk: nothing can be trusted to finish, so everything stops.
    {
      std::lock_guard lock(self.Mutex);
      self.OutOfMemory = self.Stopping = true;
    }
    self.WorkChanged.notify_all();
    self.FileDone.notify_all();
  }
  return nullptr;
}

TAnalysisPool::~TAnalysisPool() {
  {
    // Whatever is left unprinted (the main thread gave up) needs no more work.
    std::lock_guard lock(Mutex);
    Stopping = true;
  }
  WorkChanged.notify_all();
  for (pthread_t thread : Threads) pthread_join(thread, nullptr);
}

size_t TAnalysisPool::PickFile() {
  if (ChunksAlive >= MaxChunksAlive || Stopping) return Files.size();
  // A round over the open files, a file no thread works on first: with many
  // files each thread keeps to one (no thread queues behind another file's
  // in-order averaging, no cache lines shared), and one long file still gets
  // every thread.
  size_t fallback = Files.size();
  for (size_t k = 0; k < Active.size(); ++k) {
    const size_t at = (NextPick + k) % Active.size();
    const size_t index = Active[at];
    if (Files[index]->ReadDone()) continue;
    if (Busy[index] == 0) {
      NextPick = at + 1;
      return index;
    }
    if (fallback == Files.size()) fallback = index;
  }
  return fallback;
}

void TAnalysisPool::Work() {
  TBlockScratch scratch;
  std::unique_lock lock(Mutex);
  for (;;) {
    const bool mayOpen = !Stopping && NextToOpen < Files.size() && NextToOpen < Head + Lookahead;
    const size_t picked = mayOpen && Active.size() + Opening < FilesSideBySide ? Files.size() : PickFile();
    if (picked == Files.size()) {
      if (mayOpen) {
        const size_t index = NextToOpen++;
        TFileAnalysis* next = Files[index].get();
        ++Opening;
        lock.unlock();
        const bool opened = next->Open();
        lock.lock();
        --Opening;
        if (opened) {
          // Kept in file order, so that the earliest file gets the threads first.
          Active.insert(std::lower_bound(Active.begin(), Active.end(), index), index);
        } else {
          ++DoneCount;
          FileDone.notify_all();
        }
        WorkChanged.notify_all();
        continue;
      }
      if (Stopping || (NextToOpen >= Files.size() && Active.empty() && Opening == 0)) return;
      WorkChanged.wait(lock);
      continue;
    }
    TFileAnalysis* file = Files[picked].get();
    ChunksAlive.fetch_add(1);
    ++Busy[picked];
    lock.unlock();
    bool finished = false;
    for (;;) {
      int committed = 0;
      if (std::unique_ptr<TBlockChunk> chunk = file->ReadChunk()) {
        file->AnalyseChunk(*chunk, scratch);
        committed = file->Submit(std::move(chunk));
      } else {
        committed = 1;  // the reservation of a read that found nothing
      }
      finished = file->TryFinish();
      const size_t before = ChunksAlive.fetch_sub(static_cast<size_t>(committed));
      // Back under the lock when the file is through, or threads may wait
      // for the room this made; else the next chunk of the same file.
      if (finished || file->ReadDone() || Stopping.load() || before >= MaxChunksAlive) break;
      if (ChunksAlive.fetch_add(1) >= MaxChunksAlive) {
        ChunksAlive.fetch_sub(1);
        break;
      }
    }
    lock.lock();
    --Busy[picked];
    if (finished) {
      Active.erase(std::find_if(Active.begin(), Active.end(), [&](size_t i) { return Files[i].get() == file; }));
      ++DoneCount;
      FileDone.notify_all();
    }
    WorkChanged.notify_all();
  }
}

bool TAnalysisPool::WaitForFile(size_t index, std::chrono::milliseconds timeout) {
  std::unique_lock lock(Mutex);
  FileDone.wait_for(lock, timeout, [&] { return Files[index]->Done() || OutOfMemory; });
  if (OutOfMemory) throw std::bad_alloc();
  return Files[index]->Done();
}

void TAnalysisPool::SetHead(size_t index) {
  {
    std::lock_guard lock(Mutex);
    Head = index;
  }
  WorkChanged.notify_all();
}

size_t TAnalysisPool::FilesDone() const {
  std::lock_guard lock(Mutex);
  return DoneCount;
}

uint64_t TAnalysisPool::BlocksAnalysed() const {
  uint64_t blocks = 0;
  for (const auto& file : Files) blocks += file->BlocksAnalysed.load(std::memory_order_relaxed);
  return blocks;
}

uint64_t TAnalysisPool::FileBytesRead() const {
  uint64_t bytes = 0;
  for (const auto& file : Files) bytes += static_cast<uint64_t>(static_cast<double>(file->FileBytes) * file->ReadFraction());
  return bytes;
}
