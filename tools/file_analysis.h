// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One file's Post Process run, cut into chunks of consecutive blocks so that
// several threads can fetch, window and transform them at once, while the
// averaging, the peak and the trigger's stop are applied in block order.
// The result is the one the program's run loop gives, tick by tick, bit for bit.
//
// Reading is serialised (a stream is read front to back), analysing is not,
// and committing is ordered: whichever thread hands in the chunk that is next
// commits it and every chunk behind it that is ready. Where only the run's
// end result is printed, the averaging goes in steps: weighing the blocks in
// order (their count and weights, a few steps per block), then averaging the
// bins stripe by stripe. Every bin's average depends on that bin alone, so
// each step goes through the chunks in order on its own, and the thread that
// hands a chunk in takes on every step that is free and has reached it:
// mostly its own chunk, so what moves between the cores is the averages (a
// few kilobytes), not a chunk's magnitudes. No thread waits for another: a
// step that is taken, or has not reached the chunk, is left to the thread
// that has it or the one that hands in the chunk it waits for. The peak is
// found once, at the end. A picture takes its columns stripe by stripe as
// they are averaged.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "acquisition/analyzer.h"
#include "analysis/spectrum_average.h"
#include "analyze_options.h"
#include "console_shell.h"
#include "picture_gather.h"
#include "platform/no_sound.h"
#include "positional_wave.h"
#include "spill_buffer.h"
#include "wavefile/sample_source.h"

// Block positions of one chunk, their samples, and what analysing made of them.
struct TBlockChunk {
  uint64_t Index = 0;           // chunks of a file count from 0
  uint64_t FirstBlock = 0;      // position number of the first block
  int Blocks = 0;
  bool Failed = false;           // its samples could not be read (or were too many)
  std::vector<uint8_t> Samples;  // from the first block's start to the last block's end
  std::vector<uint8_t> Transformed;  // per block: 1 when it met the trigger and was transformed
  // Per block the magnitudes of the lower half of its transform, as the
  // averaging takes them, and bin n/2, the last bin's neighbour for the
  // refined peak: what the ordered step needs, half of the bins themselves.
  std::vector<uint32_t> Magnitudes;
  std::vector<TComplex32> Nyquist;
  // Averaging in stripes: per block its weight (0: not averaged), and the
  // steps (weighing, each stripe) still to go through it once handed in.
  std::vector<int16_t> Weights;
  std::atomic<int> StepsLeft{0};
  uint64_t FirstAveraged = 0;  // blocks averaged before this chunk's first
  unsigned Shelf = 0;          // the spare shelf of the thread that reads it
};

// Per-thread scratch of the analysing step.
struct TBlockScratch {
  alignas(64) std::array<TComplex32, MaxFFTSize> FFT{};
  std::array<int16_t, MaxFFTSize> Samples{};
};

enum : int { ExitAnalysed = 0, ExitRefused = 1, ExitUsage = 2 };

// The options given on the command line over the settings, and the run
// state of Post Process mode with the spectrum view open.
void ApplyAnalyzeOptions(const TAnalyzeOptions& options, TAnalyzer& analyzer);

class TFileAnalysis {
 public:
  // `severalFiles`: the CSV outputs begin each line with the file name, and
  // the caller prints the one header.
  TFileAnalysis(std::string path, const TAnalyzeOptions& options, bool severalFiles);
  ~TFileAnalysis();
  TFileAnalysis(const TFileAnalysis&) = delete;
  TFileAnalysis& operator=(const TFileAnalysis&) = delete;

  // Reads the settings, opens the file and starts the run. False when the
  // file is refused or cannot be analysed with these settings (Exit and
  // Messages say why); the analysis is then Done.
  bool Open();
  // A file refused before it was opened (a folder without -r ...).
  void Refuse(const std::string& message, int exit);

  // The next chunk, read from the stream; null when no block is left to read.
  std::unique_ptr<TBlockChunk> ReadChunk();
  // Fetch, trigger test, window and transform of every block of `chunk`. Any thread.
  void AnalyseChunk(TBlockChunk& chunk, TBlockScratch& scratch);
  // Hands an analysed chunk in; returns how many chunks this call committed.
  int Submit(std::unique_ptr<TBlockChunk> chunk);
  // True once, for the caller that sees the last chunk committed: the report
  // is then written and the run's memory freed.
  bool TryFinish();

  bool Done() const { return IsDone.load(std::memory_order_acquire); }
  bool ReadDone() const { return ReadIsDone.load(std::memory_order_acquire) || Finished.load(std::memory_order_acquire); }
  // How much of the file is read, 0 to 1: the samples read against those the
  // source gives (nothing while that is unknown), 1 once done. A converted
  // file gives more bytes than it holds, so bytes alone are no measure.
  double ReadFraction() const;

  const std::string Path;  // as the user named it: in the results and the messages
  std::string ReadPath;    // where the samples are, when not at Path (standard input kept in a file)
  TSpillBuffer Output;   // what goes to standard output, in order
  std::string Messages;  // what goes to standard error once the file is done
  int Exit = ExitAnalysed;
  uint64_t FileBytes = 0;  // the file's size on disk: its share of the progress bar
  std::atomic<uint64_t> BytesRead{0};
  std::atomic<uint64_t> BlocksAnalysed{0};
  // Given before Open: the picture of the file is gathered from this run.
  TPictureGather* Picture = nullptr;

 private:
  void CommitChunk(const TBlockChunk& chunk);
  int SubmitInStripes(std::unique_ptr<TBlockChunk> chunk);
  TBlockChunk* ReadyForStep(int step, uint64_t index) const;
  bool DriveStep(int step, int& retired, uint64_t own);
  bool TakesChunk(uint64_t index, uint64_t own) const;
  void WeighChunk(TBlockChunk& chunk);
  void AverageStripe(const TBlockChunk& chunk, int stripe);
  void FindFinalPeak();
  void WriteReport();
  void Release();
  size_t ReadSource(uint8_t* dest, size_t bytes);
  bool ReadSequentially(TBlockChunk& chunk);
  std::string RefusalText(int string);
  std::unique_ptr<TBlockChunk> ReadChunkOf(bool again);
  std::unique_ptr<TBlockChunk> ClaimChunk(std::unique_ptr<TBlockChunk> chunk);
  void SizeChunk(TBlockChunk& chunk, int blocks, size_t bytes) const;
  size_t ReadRange(uint64_t offset, uint8_t* dest, size_t bytes);
  bool RangesEndWhereTold();
  void ReadAgainFrontToBack();
  std::unique_ptr<TBlockChunk> TakeSpareChunk();
  void KeepSpareChunk(std::unique_ptr<TBlockChunk> chunk);

  const TAnalyzeOptions& Options;
  const std::string FilePrefix;
  std::unique_ptr<TConsoleShell> Shell;
  std::unique_ptr<TNoSoundSystem> Sound;
  std::unique_ptr<TAnalyzer> Analyzer;
  std::unique_ptr<TSampleSource> Source;
  std::unique_ptr<TPositionalWave> Positional;  // for a byte-exact wave file

  // Fixed at Open.
  int BlockSamples = 0;
  size_t SampleBytes = 1;
  uint32_t BlockBytes = 0, HopBytes = 0;
  // Positions p = k * hop with p + block < data length; for a stream of
  // unknown length an upper bound until its end is read.
  uint64_t BlockCount = 0;
  std::atomic<uint64_t> ExpectedBytes{0};  // engine bytes the source gives; 0 unknown
  int BlocksPerChunk = 1;
  uint64_t OpenedBytes = 0;  // the file's size when it was opened: whether it shrank since
  bool Trigger = false, StopsAtFirstTrigger = false;
  bool ApplyWindow = false;
  bool Transforms = false;
  bool EveryBlock = false;  // the picture wants every block, whatever the trigger
  bool InStripes = false;  // the averaging goes in stripes (nothing per block is printed)
  int StripeBins = 0, Stripes = 1;

  // Read side by side by decoders that seek exactly, each where it stopped.
  struct TRangeSource {
    std::unique_ptr<TSampleSource> Source;
    uint64_t At = 0;            // engine bytes
    std::vector<uint8_t> Tail;  // the last bytes read, up to At
  };
  bool Ranges = false;
  bool RangesRefused = false;  // the file is not what its header told: read front to back
  int RangeChannel = ChannelMix;
  std::atomic<bool> RangeFault{false};
  std::mutex RangeMutex;
  std::vector<TRangeSource> RangeSources;

  std::mutex ReadMutex;
  uint64_t NextBlock = 0, ChunksRead = 0;
  // Chunks taken without the lock (ClaimChunk): how many the file has, and the next.
  bool ClaimsChunks = false;
  uint64_t ClaimableChunks = 0;
  alignas(64) std::atomic<uint64_t> NextClaim{0};
  std::vector<uint8_t> Carry;  // read from the source: the next chunk's first bytes
  uint64_t SourceBytes = 0;    // read from the source so far
  bool SourceEnded = false;
  std::atomic<bool> ReadIsDone{false};
  std::atomic<bool> TriggerFired{false};  // somewhere; no chunk after it is read

  std::mutex CommitMutex;
  std::map<uint64_t, std::unique_ptr<TBlockChunk>> Ready;
  uint64_t NextCommit = 0;
  bool Committing = false;
  bool ReadFailed = false;  // a chunk could not be read: the run ended there
  bool TooLong = false;     // more samples than a document holds: the file is refused
  bool RunEnded = false;  // the trigger fired without re-arm: later blocks are not analysed
  TAverageState Average;
  long Analysed = 0;
  // Averaging in stripes goes in steps: weighing, then each stripe. Each
  // step takes the chunks handed in in chunk order, and whichever thread
  // finds the step free takes it as far as the chunks allow: no thread
  // waits for another, so one the system holds back holds up no step it is
  // not in the middle of.
  struct alignas(64) TStep {
    std::atomic<uint64_t> Next{0};  // the next chunk this step takes
    std::atomic<bool> Busy{false};  // a thread is taking it on
  };
  std::unique_ptr<TStep[]> Steps;  // weighing, then the stripes
  // Chunks handed in and not yet through every step, at their index modulo
  // the size. A place is for one chunk at a time, in turn: 2k while it waits
  // for chunk k, 2k + 1 while it holds it; it is for the next chunk only once
  // every step is through its chunk, so a step that finds its chunk's index
  // there finds that chunk, and a chunk read far ahead waits for its place.
  // While the thread that handed a chunk in averages it itself (its
  // magnitudes are in that core's cache), Owned is set: other threads leave
  // the chunk to it.
  struct TPlace {
    std::atomic<uint64_t> State{0};
    std::atomic<bool> Owned{false};
    TBlockChunk* Chunk = nullptr;
  };
  std::unique_ptr<TPlace[]> Handed;
  uint64_t HandedMask = 0;

  std::mutex SpareMutex;
  // Spare chunks on a shelf per thread: a thread writes again the memory its
  // own core holds, not lines another core has.
  static constexpr unsigned SpareShelves = 64;
  std::array<std::vector<std::unique_ptr<TBlockChunk>>, SpareShelves> Spare;

  std::atomic<bool> Finished{false};
  std::atomic<bool> IsDone{false};
};
