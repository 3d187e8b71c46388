// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The threads that analyse a list of files: every thread takes a chunk of the
// earliest file that still has blocks to read, opens the next file when none
// has, and commits what is ready in block order. The main thread waits for
// the files one by one, in the order given, to print them.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <vector>

#include "file_analysis.h"

class TAnalysisPool {
 public:
  // Starts `jobs` threads on `files` (which must outlive the pool); fewer
  // when the system gives fewer, std::system_error when it gives none.
  TAnalysisPool(std::vector<std::unique_ptr<TFileAnalysis>>& files, int jobs);
  ~TAnalysisPool();
  TAnalysisPool(const TAnalysisPool&) = delete;
  TAnalysisPool& operator=(const TAnalysisPool&) = delete;

  // Waits until file `index` is done or `timeout` has passed; true when done.
  // Throws std::bad_alloc when a thread ran out of memory and the work stopped.
  bool WaitForFile(size_t index, std::chrono::milliseconds timeout);
  // Every file before `index` has been printed: the threads may open files up to
  // a fixed number beyond it (what waits to be printed stays bounded).
  void SetHead(size_t index);

  size_t FilesDone() const;
  uint64_t BlocksAnalysed() const;
  // The files' bytes on disk read so far, each file by the share of it read.
  uint64_t FileBytesRead() const;

 private:
  static void* ThreadMain(void* pool);
  void Work();
  // The index of an open file with blocks left to read, or Files.size().
  size_t PickFile();

  std::vector<std::unique_ptr<TFileAnalysis>>& Files;
  const size_t Lookahead;
  const size_t MaxChunksAlive;
  const size_t FilesSideBySide;  // open at once while more wait: one per thread

  mutable std::mutex Mutex;
  std::condition_variable WorkChanged;
  std::condition_variable FileDone;
  std::vector<size_t> Active;  // files opened and not yet done, in file order
  size_t NextToOpen = 0;
  size_t Opening = 0;
  size_t Head = 0;
  size_t DoneCount = 0;
  std::atomic<bool> Stopping{false};
  bool OutOfMemory = false;
  // Read or being read, not yet committed. A thread goes on with the file it
  // has without the lock while there is room, so that the threads of one
  // long file do not queue for the lock (and sleep on it) after every chunk.
  std::atomic<size_t> ChunksAlive{0};
  size_t NextPick = 0;     // where the round over the open files goes on
  std::vector<int> Busy;   // per file: threads at work on its chunks
  std::vector<pthread_t> Threads;
};
