// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_analysis.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/analysis_frame.h"
#include "analysis/file_overview.h"
#include "analysis/peak_refinement.h"
#include "analysis/smoothing_window.h"
#include "analyze_messages.h"
#include "analyze_report.h"
#include "cache_lines.h"
#include "machine_cores.h"
#include "resources/string_table.h"
#include "wavefile/read_ahead_source.h"

namespace {

// What analysing one chunk hands over takes about this much memory: big enough that
// handing chunks around costs nothing next to analysing them (the running
// averages go from core to core once a chunk), small enough that a chunk
// stays in its core's cache and the chunks in flight on every core stay some megabytes.
constexpr size_t ChunkBinBytes = 256 * 1024;
constexpr int MaxBlocksPerChunk = 4096;
// A file of known length is cut into at least this many chunks: a short one
// still spreads over the cores, and its progress moves chunk by chunk.
constexpr uint64_t LeastChunksPerFile = 64;
// How far the stripes of a run with a picture may be apart, in chunks: the
// picture's ring of columns holds that many chunks' worth, so that no stripe
// waits for another to go on.
constexpr uint64_t PictureChunksApart = 4;

// Magnitudes a chunk keeps of each block's transform: the lower half, the peak's candidates.
int BinsKept(int n) { return n / 2; }

// Bins of one stripe of the averaging: enough that a stripe of a chunk is
// worth handing to a thread, few enough stripes that all cores share them.
constexpr int LeastStripeBins = 128;
constexpr int MostStripes = 8;
// How many blocks ahead a stripe asks for the magnitudes it averages next.
constexpr int StripeRowsAhead = 8;
// Chunks handed in that may wait for the steps of the averaging, per thread:
// more than a thread can hold, so that reading never waits for a free place.
constexpr uint64_t HandedPerThread = 4;
constexpr uint64_t LeastHanded = 64;

// How long a thread that handed a chunk in waits, at most, for the chunk
// before to pass a step, so that it averages its own chunk, whose magnitudes
// its core holds: a step that another thread drives passes in about a
// microsecond; one whose thread the system holds back, not soon.
constexpr std::chrono::nanoseconds OwnChunkPatience{10000};

// A number of the calling thread's own, for the shelf of its spare chunks.
unsigned ThreadShelf() {
  static std::atomic<unsigned> next{0};
  thread_local const unsigned shelf = next.fetch_add(1, std::memory_order_relaxed);
  return shelf;
}

// Today's settings file reader is not meant to run twice at once.
std::mutex SettingsMutex;

// The file's size on disk now; 0 when it cannot be told.
uint64_t FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

}  // namespace

void ApplyAnalyzeOptions(const TAnalyzeOptions& o, TAnalyzer& a) {
  if (o.FFTSize) a.Settings.FFTSize = *o.FFTSize;
  if (o.SmoothingWindow) a.Settings.SmoothingWindow = *o.SmoothingWindow;
  if (o.AverageBlocks) a.Settings.AverageBlocks = *o.AverageBlocks;
  if (o.OverlapPercent) a.Settings.OverlapPercent = *o.OverlapPercent;
  if (o.TriggerThreshold) {
    a.Settings.TriggerEnable = 1;
    a.Settings.TriggerThreshold = *o.TriggerThreshold;
  }
  if (o.Rearm) a.Settings.TriggerAutoReset = 1;
  // The spectrum view is what makes a tick transform its block; the others draw nothing here.
  a.Settings.ShowSpectrum = 1;
  a.Settings.ShowTimeSeries = a.Settings.ShowSpectrogram = a.Settings.ShowSurface = 0;
  a.Settings.OpMode = ModePostProcess;
}

TFileAnalysis::TFileAnalysis(std::string path, const TAnalyzeOptions& options, bool severalFiles)
    : Path(std::move(path)), Options(options), FilePrefix(severalFiles ? CsvFilePrefix(Path) : "") {}

// Chunks still handed in are those of a run that stopped in the middle (out of memory).
TFileAnalysis::~TFileAnalysis() {
  for (uint64_t i = 0; Handed && i <= HandedMask; ++i)
    if (Handed[i].State.load() % 2 == 1) delete Handed[i].Chunk;
}

void TFileAnalysis::Refuse(const std::string& message, int exit) {
  Messages += message;
  Exit = exit;
  ReadIsDone.store(true, std::memory_order_release);
  Finished.store(true);
  Release();
  IsDone.store(true, std::memory_order_release);
}

bool TFileAnalysis::Open() {
  // Refused before it was opened (a folder, a list that cannot be read): its message is said already.
  if (Done()) return false;
  Shell = std::make_unique<TConsoleShell>(AnalyzeProgram);
  Sound = std::make_unique<TNoSoundSystem>();
  Analyzer = std::make_unique<TAnalyzer>(*Shell, *Sound);
  TAnalyzer& a = *Analyzer;
  {
    std::lock_guard lock(SettingsMutex);
    a.Construct("");
  }
  ApplyAnalyzeOptions(Options, a);

  Shell->Channel = Options.Channel;
  Shell->File = Path;
  const std::string& readPath = ReadPath.empty() ? Path : ReadPath;
  a.Document.FileName = readPath;
  Source = a.Document.OpenDocumentSource();
  if (!Source) {
    // The reader says only that it could not open it; the system says why.
    // Otherwise the document's reason, which names no file: the line names it once.
    std::string reason = OpenFailureReason(readPath);
    if (reason.empty()) reason = a.Document.RefusalReason;
    Refuse(reason.empty() ? Shell->Messages : FileMessage(Path, reason), ExitRefused);
    return false;
  }
  OpenedBytes = FileSize(readPath);
  const TSourceInfo& info = Source->Info();
  // A mono file is never asked for a channel; only its first one exists.
  if (Options.Channel > info.Channels) {
    Shell->MessageBox(FormatText(LoadResString(StrNoSuchChannel), Options.Channel, info.Channels), "",
                      MB_OK | MB_ICONHAND);
    Refuse(Shell->Messages, ExitRefused);
    return false;
  }
  // A byte-exact wave file is read side by side; anything decoded, front to
  // back, to its very end, which alone says how long it is.
  Positional = std::make_unique<TPositionalWave>();
  if (!Positional->Open(readPath, info)) Positional.reset();
  if (Positional && (info.DataBytes == 0 || info.DataBytes > UINT32_MAX)) {
    Refuse(RefusalText(info.DataBytes == 0 ? StrInvalidWaveFormat : StrFileTooLong), ExitRefused);
    return false;
  }
  // A decoder that seeks exactly is read side by side too, each thread with a
  // decoder of its own, where nothing is printed before the end: should the
  // file turn out other than its header says, it is read again front to back.
  const bool firstTriggerOnly = a.Settings.TriggerEnable && a.Settings.TriggerAutoReset == 0;
  // One thread reads front to back, with a decoder of its own ahead of it.
  Ranges = !Positional && !RangesRefused && Options.Jobs != 1 && Source->SeeksExactly() && info.DataBytes > 0 &&
           info.DataBytes <= UINT32_MAX && Options.Output != TOutputKind::Blocks && !Picture && !firstTriggerOnly;
  RangeChannel = info.Channel;
  if (Positional || info.LengthKnown) ExpectedBytes.store(info.DataBytes, std::memory_order_relaxed);
  // What a load sets, without holding the samples.
  a.Document.DataLength = a.Document.BufferSize = Positional || Ranges ? static_cast<uint32_t>(info.DataBytes) : UINT32_MAX;
  a.Document.DocSource = info;
  a.Document.DocConverted = info.Converted ? 1 : 0;
  a.Document.Rewind();
  a.Document.DocLoaded = 1;
  a.Settings.SamplingRate = static_cast<int32_t>(info.SamplesPerSec);
  a.Settings.ApplySampleSize(8 * info.BytesPerSample);
  // The trigger dialog allows only levels an 8-bit sample can reach. A level
  // from the settings file (set for 16-bit input) is no mistake of this
  // command line: it is kept, and never fires, as it would in the program.
  std::string note;
  if (a.Settings.TriggerEnable && a.Settings.BitsPerSample() == 8 && (a.Settings.TriggerThreshold < -127 || a.Settings.TriggerThreshold > 127)) {
    // Given on the command line, the level is this file's refusal; the others are analysed.
    const TToolText text = Options.TriggerThreshold ? TToolText::TriggerBeyondEightBit : TToolText::SettingsTriggerBeyondEightBit;
    note = FileMessage(Path, FormatText(ToolText(text), static_cast<long>(a.Settings.TriggerThreshold)));
    if (Options.TriggerThreshold) {
      Refuse(note, ExitRefused);
      return false;
    }
  }
  a.ApplySettings();
  a.Run.StartRun();
  if (a.Run.RunState == StateStopped && Shell->MessagesShown > 0) {
    Refuse(Shell->Messages, ExitRefused);
    return false;
  }
  Messages = note + Shell->Messages;

  BlockSamples = a.Settings.FFTSize;
  SampleBytes = static_cast<size_t>(a.Settings.BytesPerSample());
  BlockBytes = static_cast<uint32_t>(a.Settings.FFTSize) * a.Settings.BytesPerSample();
  HopBytes = static_cast<uint32_t>(a.Settings.HopSamples()) * a.Settings.BytesPerSample();
  // The run ends at the first position whose block would reach the end of the data.
  if (a.Run.RunState != StateStopped && a.Document.DataLength > BlockBytes && HopBytes > 0)
    BlockCount = (a.Document.DataLength - BlockBytes - 1) / HopBytes + 1;
  const size_t binBytes = static_cast<size_t>(BinsKept(BlockSamples)) * sizeof(uint32_t) + sizeof(TComplex32);
  BlocksPerChunk = static_cast<int>(std::clamp<size_t>(ChunkBinBytes / std::max<size_t>(binBytes, 1), 1,
                                                       MaxBlocksPerChunk));
  if (Positional || info.LengthKnown) {
    const uint64_t known = info.DataBytes > BlockBytes && HopBytes > 0 ? (info.DataBytes - BlockBytes - 1) / HopBytes + 1 : 0;
    BlocksPerChunk = static_cast<int>(std::clamp<uint64_t>(known / LeastChunksPerFile, 1, static_cast<uint64_t>(BlocksPerChunk)));
  }
  Trigger = a.Settings.TriggerEnable != 0;
  StopsAtFirstTrigger = Trigger && a.Settings.TriggerAutoReset == 0;
  // A trigger may end the reading early: that is decided under the read lock.
  ClaimsChunks = Positional != nullptr && !Trigger;
  ClaimableChunks = BlockCount == 0 ? 0 : (BlockCount - 1) / static_cast<uint64_t>(BlocksPerChunk) + 1;
  NextClaim.store(0, std::memory_order_relaxed);
  ApplyWindow = a.Settings.SmoothingWindow != 0 && WindowIsApplied(a.Settings.SmoothingWindow);
  Transforms = !a.Pipeline.Twiddles.empty() && a.Pipeline.FFTPlan.Valid() && a.Pipeline.FFTPlan.N == a.Settings.FFTSize;
  Average = {a.Pipeline.AvgCount, a.Pipeline.PeakValue, a.Pipeline.PeakBin};
  if (Picture) {
    // The picture's blocks are those of a run from the start, whatever the trigger.
    std::optional<int64_t> blocks;
    if (Positional || info.LengthKnown)
      blocks = OverviewBlockCount(static_cast<uint32_t>(std::min<uint64_t>(info.DataBytes, UINT32_MAX)),
                                  a.Settings.BytesPerSample(), a.Settings.FFTSize, a.Settings.HopSamples());
    Picture->Begin(a.Settings, blocks);
    EveryBlock = Picture->NeedsEveryBlock();
  }
  // A block list prints every block's peak, a picture with a trigger averages
  // every block itself, and a run without re-arm has one block: these stay in order.
  // Averaging in steps keeps every core busy while each thread has one, and
  // no thread waits for another, so a few threads of others (a shell, the
  // system's own) cost it no more than they cost averaging in block order.
  // Where others want many of the cores, the system holds each thread back
  // in turn and either way waits for the chunk it holds; then the averaging
  // goes in block order, which has held up best there: the same results either way.
  const int cores = UsableCores();
  const int threads = Options.Jobs > 0 ? Options.Jobs : cores;
  using TAveraging = TAnalyzeOptions::TAveraging;
  const bool inBlockOrder =
      Options.Averaging == TAveraging::InBlockOrder ||
      (Options.Averaging == TAveraging::AsTheCoresAllow && threads > 1 && OthersRunnableThreads() + threads > cores + cores / 2);
  InStripes = Options.Output != TOutputKind::Blocks && !StopsAtFirstTrigger && (!Picture || Picture->TakesStripes()) &&
              !inBlockOrder;
  const int kept = BinsKept(BlockSamples);
  StripeBins = std::min(kept, std::max(LeastStripeBins, kept / MostStripes));
  Stripes = StripeBins > 0 ? (kept + StripeBins - 1) / StripeBins : 1;
  Steps = std::make_unique<TStep[]>(static_cast<size_t>(Stripes) + 1);
  const uint64_t handed = std::bit_ceil(std::max(LeastHanded, HandedPerThread * static_cast<uint64_t>(std::max(threads, 1))));
  if (handed != HandedMask + 1 || !Handed) Handed = std::make_unique<TPlace[]>(handed);
  HandedMask = handed - 1;
  for (uint64_t place = 0; place < handed; ++place) Handed[place].State.store(2 * place, std::memory_order_relaxed);
  if (Picture) Picture->BeginStripes(InStripes ? Stripes : 1, BlocksPerChunk, PictureChunksApart);
  if (Options.Output == TOutputKind::Blocks && FilePrefix.empty()) {
    char* text = nullptr;
    size_t size = 0;
    if (std::FILE* memory = open_memstream(&text, &size)) {
      PrintBlocksHeader(memory, FilePrefix);
      std::fclose(memory);
      Output.Append({text, size});
    }
    std::free(text);
  }
  // Read front to back, the file is decoded ahead by a thread of its own
  // (`info` is no longer looked at: it is the decoder's from now on).
  if (!Positional && !Ranges) Source = ReadAhead(std::move(Source));
  return true;
}

double TFileAnalysis::ReadFraction() const {
  if (Done()) return 1;
  const uint64_t expected = ExpectedBytes.load(std::memory_order_relaxed);
  if (expected == 0) return 0;
  return std::min(1.0, static_cast<double>(BytesRead.load(std::memory_order_relaxed)) / static_cast<double>(expected));
}

std::unique_ptr<TBlockChunk> TFileAnalysis::ReadChunk() { return ReadChunkOf(false); }

// The memory of a chunk of `blocks` blocks, all it needs before it counts: a
// thread out of memory later would leave a chunk that the threads averaging
// in stripes wait for. `bytes` of samples, and one sample more.
void TFileAnalysis::SizeChunk(TBlockChunk& chunk, int blocks, size_t bytes) const {
  chunk.Samples.resize(bytes + SampleBytes);
  const auto count = static_cast<size_t>(blocks), kept = static_cast<size_t>(BinsKept(BlockSamples));
  chunk.Transformed.reserve(count);
  chunk.Weights.reserve(count);
  if (chunk.Magnitudes.size() < count * kept) chunk.Magnitudes.resize(count * kept);
  if (chunk.Nyquist.size() < count) chunk.Nyquist.resize(count);
}

// A wave file read side by side without a trigger: its chunks are fixed by
// their number, and a thread takes the next with one atomic step. Under a
// lock every core queued behind the others' cache misses on what it guards.
std::unique_ptr<TBlockChunk> TFileAnalysis::ClaimChunk(std::unique_ptr<TBlockChunk> chunk) {
  // Only a chunk taken keeps the file open: before, the analysis may end
  // (and let go of the analyzer and the file) at any moment.
  if (ReadIsDone.load(std::memory_order_acquire) || Finished.load(std::memory_order_acquire)) return nullptr;
  const size_t most = static_cast<size_t>(BlocksPerChunk - 1) * HopBytes + BlockBytes;
  SizeChunk(*chunk, BlocksPerChunk, most);
  const uint64_t index = NextClaim.fetch_add(1);
  if (index >= ClaimableChunks) {
    if (!ReadIsDone.load(std::memory_order_relaxed)) {
      std::lock_guard lock(ReadMutex);
      ChunksRead = ClaimableChunks;
      ReadIsDone.store(true, std::memory_order_release);
    }
    KeepSpareChunk(std::move(chunk));
    return nullptr;
  }
  chunk->Index = index;
  chunk->FirstBlock = index * static_cast<uint64_t>(BlocksPerChunk);
  chunk->Blocks = static_cast<int>(std::min<uint64_t>(BlocksPerChunk, BlockCount - chunk->FirstBlock));
  chunk->Failed = false;
  const size_t bytes = static_cast<size_t>(chunk->Blocks - 1) * HopBytes + BlockBytes;
  if (InStripes) {
    // Only where reading runs far ahead of the averaging (more chunks in
    // flight than places): the chunk before in this place goes once all
    // before it are handed in, and those are older than this one.
    std::atomic<uint64_t>& place = Handed[index & HandedMask].State;
    for (uint64_t now = place.load(std::memory_order_acquire); now != 2 * index; now = place.load(std::memory_order_acquire))
      place.wait(now, std::memory_order_acquire);
  }
  chunk->Failed = !Positional->ReadAt(chunk->FirstBlock * HopBytes, chunk->Samples.data(), bytes);
  BytesRead.fetch_add(static_cast<uint64_t>(chunk->Blocks) * HopBytes, std::memory_order_relaxed);
  return chunk;
}

std::unique_ptr<TBlockChunk> TFileAnalysis::ReadChunkOf(bool again) {
  // Taken before the read lock, which the threads of one file take after
  // every chunk: it is held for the bookkeeping of the read alone.
  std::unique_ptr<TBlockChunk> chunk = TakeSpareChunk();
  if (ClaimsChunks) return ClaimChunk(std::move(chunk));
  size_t bytes = 0;
  {
    std::lock_guard lock(ReadMutex);
    // Read again front to back, the file is the finishing thread's alone.
    if (ReadIsDone.load(std::memory_order_relaxed) || (!again && Finished.load(std::memory_order_acquire))) return nullptr;
    if (NextBlock >= BlockCount || (TriggerFired.load(std::memory_order_relaxed) && !EveryBlock)) {
      ReadIsDone.store(true, std::memory_order_release);
      return nullptr;
    }
    chunk->Index = ChunksRead;
    chunk->FirstBlock = NextBlock;
    chunk->Blocks = static_cast<int>(std::min<uint64_t>(BlocksPerChunk, BlockCount - NextBlock));
    chunk->Failed = false;
    bytes = static_cast<size_t>(chunk->Blocks - 1) * HopBytes + BlockBytes;
    // Read front to back, a chunk goes one sample further: whether the data goes on past its last block.
    SizeChunk(*chunk, chunk->Blocks, bytes);
    if (!Positional && !Ranges && !ReadSequentially(*chunk)) {
      KeepSpareChunk(std::move(chunk));
      ReadIsDone.store(true, std::memory_order_release);
      return nullptr;
    }
    if (InStripes) {
      // Only where reading runs far ahead of the averaging (more chunks in
      // flight than places): the chunk before in this place goes once all
      // before it are handed in, which no thread that waits for this lock holds.
      std::atomic<uint64_t>& place = Handed[ChunksRead & HandedMask].State;
      for (uint64_t now = place.load(std::memory_order_acquire); now != 2 * ChunksRead; now = place.load(std::memory_order_acquire))
        place.wait(now, std::memory_order_acquire);
    }
    NextBlock += static_cast<uint64_t>(chunk->Blocks);
    ++ChunksRead;
  }
  // Where the file allows it, chunks are read side by side.
  if (Positional) chunk->Failed = !Positional->ReadAt(chunk->FirstBlock * HopBytes, chunk->Samples.data(), bytes);
  if (Ranges && ReadRange(chunk->FirstBlock * HopBytes, chunk->Samples.data(), bytes) != bytes) {
    // A chunk within the length the file told must be there whole; a fault is seen to at the end.
    chunk->Failed = true;
    RangeFault.store(true, std::memory_order_relaxed);
  }
  BytesRead.fetch_add(static_cast<uint64_t>(chunk->Blocks) * HopBytes, std::memory_order_relaxed);
  return chunk;
}

size_t TFileAnalysis::ReadSource(uint8_t* dest, size_t bytes) {
  size_t got = 0;
  while (got < bytes && !SourceEnded) {
    const size_t more = Source->Read(dest + got, bytes - got);
    if (more == 0) SourceEnded = true;
    got += more;
  }
  SourceBytes += got;
  return got;
}

// Front to back, one sample beyond the chunk's last block: a block counts
// only when the data goes on past it (sources give whole samples, so the
// chunk asks for whole samples). False when no block of the chunk is left.
bool TFileAnalysis::ReadSequentially(TBlockChunk& chunk) {
  const size_t wanted = chunk.Samples.size();
  const size_t carried = std::min(Carry.size(), wanted);
  std::copy_n(Carry.begin(), carried, chunk.Samples.begin());
  const size_t got = carried + ReadSource(chunk.Samples.data() + carried, wanted - carried);
  if (Source->Failed() || SourceBytes > UINT32_MAX) {
    chunk.Failed = true;
    TooLong = !Source->Failed();
    BlockCount = NextBlock + 1;
    return true;
  }
  if (got < wanted) {
    const uint64_t blocks = got > BlockBytes ? (got - BlockBytes - 1) / HopBytes + 1 : 0;
    chunk.Blocks = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(chunk.Blocks), blocks));
    BlockCount = NextBlock + static_cast<uint64_t>(chunk.Blocks);
    if (chunk.Blocks == 0) return false;
  }
  const size_t next = std::min(got, static_cast<size_t>(chunk.Blocks) * HopBytes);
  Carry.assign(chunk.Samples.begin() + static_cast<std::ptrdiff_t>(next),
               chunk.Samples.begin() + static_cast<std::ptrdiff_t>(got));
  return true;
}

void TFileAnalysis::AnalyseChunk(TBlockChunk& chunk, TBlockScratch& scratch) {
  const TAnalyzer& a = *Analyzer;
  const int n = BlockSamples, kept = BinsKept(n);
  chunk.Transformed.assign(static_cast<size_t>(chunk.Blocks), 0);
  if (chunk.Failed) return;
  // Its magnitudes and bins n/2 were sized when it was read (SizeChunk). The chunk's results were last read by the threads that averaged them.
  PrefetchForWriting(chunk.Nyquist.data(), static_cast<size_t>(chunk.Blocks) * sizeof(TComplex32));
  bool fired = false;
  for (int j = 0; j < chunk.Blocks; ++j) {
    // Without re-arm a run analyses one block, the first that meets the trigger.
    const bool runOver = StopsAtFirstTrigger && fired;
    if (runOver && !EveryBlock) break;
    CopyBlock(chunk.Samples.data() + static_cast<size_t>(j) * HopBytes, n, a.Settings.BytesPerSample(), scratch.Samples.data(),
              scratch.FFT.data());
    const bool meets = !Trigger || BlockMeetsTrigger(scratch.Samples.data(), n, a.Settings.BitsPerSample(), a.Settings.TriggerThreshold);
    if (!meets && !EveryBlock) continue;
    if (ApplyWindow) ::ApplyWindow(scratch.FFT.data(), a.Pipeline.WindowTable.data(), n);
    uint32_t* magnitudes = chunk.Magnitudes.data() + static_cast<std::ptrdiff_t>(j) * kept;
    PrefetchForWriting(magnitudes, static_cast<size_t>(kept) * sizeof(uint32_t));
    if (Transforms) ComputeFFT(scratch.FFT.data(), a.Pipeline.FFTPlan);
    SpectrumMagnitudes(scratch.FFT.data(), magnitudes, kept);
    chunk.Nyquist[static_cast<size_t>(j)] = scratch.FFT[static_cast<size_t>(n / 2)];
    if (!meets || runOver) continue;
    chunk.Transformed[static_cast<size_t>(j)] = 1;
    fired = true;
  }
  if (StopsAtFirstTrigger && fired) TriggerFired.store(true, std::memory_order_relaxed);
}

std::string TFileAnalysis::RefusalText(int string) {
  const uint64_t bytes = Positional ? Source->Info().DataBytes : SourceBytes;
  const std::string text = string == StrFileTooLong
                               ? FormatText(LoadResString(string), static_cast<unsigned long long>(bytes))
                               : std::string(LoadResString(string));
  const size_t before = Shell->Messages.size();
  Shell->MessageBox(text, "", MB_OK | MB_ICONHAND);
  return Shell->Messages.substr(before);
}

// Chunks go round: giving their memory back and taking it again every few
// blocks would cost page faults, and with many threads TLB shootdowns.
std::unique_ptr<TBlockChunk> TFileAnalysis::TakeSpareChunk() {
  const unsigned home = ThreadShelf() % SpareShelves;
  std::lock_guard lock(SpareMutex);
  // Another shelf's chunk before a new one: the memory in use stays what the threads need.
  for (unsigned k = 0; k < SpareShelves; ++k) {
    auto& shelf = Spare[(home + k) % SpareShelves];
    if (shelf.empty()) continue;
    std::unique_ptr<TBlockChunk> chunk = std::move(shelf.back());
    shelf.pop_back();
    chunk->Shelf = home;
    return chunk;
  }
  auto chunk = std::make_unique<TBlockChunk>();
  chunk->Shelf = home;
  return chunk;
}

void TFileAnalysis::KeepSpareChunk(std::unique_ptr<TBlockChunk> chunk) {
  std::lock_guard lock(SpareMutex);
  Spare[chunk->Shelf % SpareShelves].push_back(std::move(chunk));
}

int TFileAnalysis::Submit(std::unique_ptr<TBlockChunk> chunk) {
  if (InStripes) return SubmitInStripes(std::move(chunk));
  std::unique_lock lock(CommitMutex);
  const uint64_t index = chunk->Index;
  Ready.emplace(index, std::move(chunk));
  if (Committing) {
    lock.unlock();
    if (Picture) Picture->HandOnColumns();
    return 0;
  }
  Committing = true;
  int committed = 0;
  while (!Ready.empty() && Ready.begin()->first == NextCommit) {
    std::unique_ptr<TBlockChunk> next = std::move(Ready.begin()->second);
    Ready.erase(Ready.begin());
    lock.unlock();
    if (!RunEnded || EveryBlock) CommitChunk(*next);
    KeepSpareChunk(std::move(next));
    lock.lock();
    ++NextCommit;
    ++committed;
  }
  Committing = false;
  lock.unlock();
  if (Picture) Picture->HandOnColumns();
  return committed;
}

int TFileAnalysis::SubmitInStripes(std::unique_ptr<TBlockChunk> chunk) {
  const uint64_t index = chunk->Index;
  chunk->StepsLeft.store(Stripes + 1, std::memory_order_relaxed);
  TPlace& place = Handed[index & HandedMask];
  place.Chunk = chunk.release();
  place.Owned.store(true);
  place.State.store(2 * index + 1);
  // The stripes from a different one per chunk, so that the threads meet on fewer of them.
  const auto stripe = [&](int k) { return 1 + static_cast<int>((index + static_cast<uint64_t>(k)) % static_cast<uint64_t>(Stripes)); };
  int retired = 0;
  // First this chunk's own steps, and those of the chunks before it that
  // nobody has taken, for a while: the chunk before is mostly a step or two ahead.
  const auto giveUp = std::chrono::steady_clock::now() + OwnChunkPatience;
  for (bool through = false; !through;) {
    through = true;
    bool moved = false;
    for (int k = -1; k < Stripes; ++k) {
      const int step = k < 0 ? 0 : stripe(k);
      if (Steps[static_cast<size_t>(step)].Next.load() > index) continue;
      through = false;
      moved |= DriveStep(step, retired, index);
    }
    if (through || moved) continue;
    if (std::chrono::steady_clock::now() > giveUp) break;
    CpuRelax();
  }
  // Then whoever takes a step on takes every step on after it, until none
  // moves, but for the chunks whose threads still average them: a chunk
  // weighed is always averaged, and a stripe held back for a picture goes on
  // once the others catch up. Both this thread and one driving a step look
  // at the other after their own store, so no chunk is left behind.
  place.Owned.store(false);
  for (bool moved = true; moved;) {
    moved = DriveStep(0, retired, index);
    for (int k = 0; k < Stripes; ++k) moved |= DriveStep(stripe(k), retired, index);
  }
  if (retired > 0) {
    std::lock_guard lock(CommitMutex);
    NextCommit += static_cast<uint64_t>(retired);
  }
  if (Picture) Picture->HandOnColumns();
  return retired;
}

// Chunk `index` when it is handed in and the steps before `step` are through
// it. A picture takes the stripes' columns in a ring of a few chunks' worth:
// there a stripe goes no further than PictureChunksApart chunks ahead of every other.
TBlockChunk* TFileAnalysis::ReadyForStep(int step, uint64_t index) const {
  const TPlace& place = Handed[index & HandedMask];
  if (place.State.load() != 2 * index + 1) return nullptr;
  TBlockChunk* chunk = place.Chunk;
  if (step > 0 && Steps[0].Next.load() <= index) return nullptr;
  if (step > 0 && Picture)
    for (int other = 1; other <= Stripes; ++other)
      if (Steps[static_cast<size_t>(other)].Next.load() + PictureChunksApart < index) return nullptr;
  return chunk;
}

// Whether the thread that handed in chunk `own` takes chunk `index`: its
// own and those before it, and after it those no thread averages itself.
bool TFileAnalysis::TakesChunk(uint64_t index, uint64_t own) const {
  return index <= own || !Handed[index & HandedMask].Owned.load();
}

// Takes `step` as far as the chunks allow, unless another thread has it:
// that one looks again once it lets go (both sides look at the other after
// their own store, in one order of all of them), so no chunk is left behind.
// Adds to `retired` the chunks that went through their last step here;
// true when the step moved.
bool TFileAnalysis::DriveStep(int step, int& retired, uint64_t own) {
  TStep& at = Steps[static_cast<size_t>(step)];
  bool moved = false;
  while (TakesChunk(at.Next.load(), own) && ReadyForStep(step, at.Next.load())) {
    if (at.Busy.exchange(true)) break;
    for (uint64_t index = at.Next.load(std::memory_order_relaxed);; ++index) {
      TBlockChunk* chunk = TakesChunk(index, own) ? ReadyForStep(step, index) : nullptr;
      if (!chunk) break;
      if (step == 0)
        WeighChunk(*chunk);
      else
        AverageStripe(*chunk, step - 1);
      at.Next.store(index + 1);
      moved = true;
      if (chunk->StepsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::atomic<uint64_t>& place = Handed[index & HandedMask].State;
        place.store(2 * (index + HandedMask + 1));
        place.notify_all();
        KeepSpareChunk(std::unique_ptr<TBlockChunk>(chunk));
        ++retired;
      }
    }
    at.Busy.store(false);
  }
  return moved;
}

// The ordered part of a block's commit, but its bins: the weight it is
// averaged with, bin n/2's average for the refined peak, and the count.
void TFileAnalysis::WeighChunk(TBlockChunk& chunk) {
  TAnalyzer& a = *Analyzer;
  chunk.Weights.assign(static_cast<size_t>(chunk.Blocks), 0);
  chunk.FirstAveraged = static_cast<uint64_t>(Analysed);
  if (RunEnded) return;
  if (chunk.Failed) {
    if (Picture) Picture->Fail();
    ReadFailed = RunEnded = true;
    return;
  }
  uint64_t analysed = 0;
  for (int j = 0; j < chunk.Blocks; ++j) {
    if (!chunk.Transformed[static_cast<size_t>(j)]) continue;
    const int weight = CountBlock(Average, a.Settings.AverageBlocks);
    a.Pipeline.AvgCount = Average.AvgCount;
    a.Pipeline.NyquistAverage =
        AverageBin(a.Pipeline.NyquistAverage, chunk.Nyquist[static_cast<size_t>(j)], a.Pipeline.AvgCount, a.Settings.BytesPerSample());
    chunk.Weights[static_cast<size_t>(j)] = static_cast<int16_t>(weight);
    ++Analysed;
    ++analysed;
  }
  if (Picture) Picture->CountBlocks(static_cast<int64_t>(analysed));
  BlocksAnalysed.fetch_add(analysed, std::memory_order_relaxed);
}

void TFileAnalysis::AverageStripe(const TBlockChunk& chunk, int stripe) {
  TAnalyzer& a = *Analyzer;
  const int kept = BinsKept(BlockSamples);
  const int first = stripe * StripeBins, bins = std::min(StripeBins, kept - first);
  uint32_t* avg = a.Pipeline.AvgSpectrum.data() + first;
  auto block = static_cast<int64_t>(chunk.FirstAveraged);
  // The stripe's bins of each block are a few lines every few kilobytes,
  // mostly in the cache of the core that computed them: asked for some
  // blocks ahead, they come while the blocks before are averaged.
  const auto rowOf = [&](int j) { return chunk.Magnitudes.data() + static_cast<std::ptrdiff_t>(j) * kept + first; };
  const size_t rowBytes = static_cast<size_t>(bins) * sizeof(uint32_t);
  for (int j = 0; j < std::min(StripeRowsAhead, chunk.Blocks); ++j) PrefetchForReading(rowOf(j), rowBytes);
  for (int j = 0; j < chunk.Blocks; ++j) {
    if (j + StripeRowsAhead < chunk.Blocks) PrefetchForReading(rowOf(j + StripeRowsAhead), rowBytes);
    const int weight = chunk.Weights[static_cast<size_t>(j)];
    if (weight == 0) continue;
    // The count one below the weight: the averaging counts the block itself. Its peak is
    // the stripe's, of no use: the run's is found at the end.
    TAverageState state{static_cast<int16_t>(weight - 1), 1, 0};
    const uint32_t* magnitudes = rowOf(j);
    // A picture takes the stripe's new averages into its column in the same pass.
    if (const auto column = Picture ? Picture->StripeOf(block, first) : TPictureGather::TColumnStripe{}; column.Values) {
      AverageMagnitudesIntoColumn(magnitudes, avg, column.Values, column.First, 2 * bins, a.Settings.AverageBlocks,
                                  a.Settings.BytesPerSample(), state);
      Picture->StripeTaken(column);
    } else {
      AverageMagnitudes(magnitudes, avg, 2 * bins, a.Settings.AverageBlocks, a.Settings.BytesPerSample(), state);
    }
    ++block;
  }
}

// The peak as the last block's averaging finds it, and the refined peak beside it.
void TFileAnalysis::FindFinalPeak() {
  TAnalyzer& a = *Analyzer;
  const int kept = BinsKept(BlockSamples);
  const uint32_t* avg = a.Pipeline.AvgSpectrum.data();
  uint32_t value = 0;
  int32_t bin = 0;
  // The lowest bins hold the DC offset of 8-bit data: never the peak; the lowest bin wins a tie.
  for (int i = 5; i < kept; ++i)
    if (avg[i] > value) {
      value = avg[i];
      bin = i;
    }
  Average.PeakValue = a.Pipeline.PeakValue = value == 0 ? 1 : value;
  Average.PeakBin = a.Pipeline.PeakBin = bin;
  a.Pipeline.PeakBinRefined =
      RefinedPeakBin(avg, kept, a.Pipeline.NyquistAverage, a.Pipeline.PeakBin, a.Settings.SmoothingWindow);
}

void TFileAnalysis::CommitChunk(const TBlockChunk& chunk) {
  TAnalyzer& a = *Analyzer;
  const int n = BlockSamples, kept = BinsKept(n);
  const bool listBlocks = Options.Output == TOutputKind::Blocks;
  // A chunk that could not be read ends the run where it begins.
  if (chunk.Failed) {
    if (Picture) Picture->Fail();
    if (!RunEnded) ReadFailed = true;
    RunEnded = true;
    return;
  }
  std::string lines;
  uint64_t analysed = 0;
  for (int j = 0; j < chunk.Blocks && (!RunEnded || EveryBlock); ++j) {
    const uint32_t* magnitudes = chunk.Magnitudes.data() + static_cast<std::ptrdiff_t>(j) * kept;
    if (EveryBlock) Picture->AddMagnitudes(magnitudes);
    if (RunEnded || !chunk.Transformed[static_cast<size_t>(j)]) continue;
    // Without a trigger every block is averaged here as the picture averages it, into its column in the same pass.
    if (const auto column = Picture && !EveryBlock ? Picture->StripeOf(Analysed, 0) : TPictureGather::TColumnStripe{};
        column.Values) {
      AverageMagnitudesIntoColumn(magnitudes, a.Pipeline.AvgSpectrum.data(), column.Values, column.First, n,
                                  a.Settings.AverageBlocks, a.Settings.BytesPerSample(), Average);
      Picture->StripeTaken(column);
    } else {
      AverageMagnitudes(magnitudes, a.Pipeline.AvgSpectrum.data(), n, a.Settings.AverageBlocks, a.Settings.BytesPerSample(),
                        Average);
    }
    a.Pipeline.AvgCount = Average.AvgCount;
    a.Pipeline.PeakValue = Average.PeakValue;
    a.Pipeline.PeakBin = Average.PeakBin;
    a.Pipeline.RefinePeak(chunk.Nyquist[static_cast<size_t>(j)]);
    if (listBlocks) {
      const auto position = static_cast<uint32_t>((chunk.FirstBlock + static_cast<uint64_t>(j)) * HopBytes);
      lines += BlockLine({Analysed, position, a.Pipeline.PeakBin, PeakHz(a), a.Pipeline.PeakValue}, FilePrefix);
    }
    ++Analysed;
    ++analysed;
    if (StopsAtFirstTrigger) RunEnded = true;
  }
  if (Picture && !EveryBlock) Picture->CountBlocks(static_cast<int64_t>(analysed));
  BlocksAnalysed.fetch_add(analysed, std::memory_order_relaxed);
  if (!lines.empty()) Output.Append(lines);
}

bool TFileAnalysis::TryFinish() {
  if (!ReadIsDone.load(std::memory_order_acquire)) return false;
  {
    std::lock_guard lock(CommitMutex);
    if (Committing || NextCommit != ChunksRead) return false;
  }
  if (Finished.exchange(true)) return false;
  if (Ranges && (RangeFault.load(std::memory_order_relaxed) || !RangesEndWhereTold())) {
    ReadAgainFrontToBack();
    if (Done()) return true;  // refused when opened again
  }
  if (InStripes && Analysed > 0) FindFinalPeak();
  WriteReport();
  // The file's length is known now, also of a file decoded to its end.
  if (Picture && Exit == ExitAnalysed)
    Picture->End(OverviewBlockCount(Analyzer->Document.DataLength, Analyzer->Settings.BytesPerSample(),
                                    Analyzer->Settings.FFTSize, Analyzer->Settings.HopSamples()));
  Release();
  IsDone.store(true, std::memory_order_release);
  return true;
}

void TFileAnalysis::WriteReport() {
  TAnalyzer& a = *Analyzer;
  a.Run.StopRun();
  if (!Positional && !Ranges && !ReadFailed) {
    // A decoded file's length, and whether it was cut short, are known at its end only.
    std::vector<uint8_t> rest(1 << 16);
    while (!SourceEnded && SourceBytes <= UINT32_MAX) ReadSource(rest.data(), rest.size());
    ReadFailed = Source->Failed();
    TooLong = SourceBytes > UINT32_MAX;
    a.Document.DataLength = a.Document.BufferSize = static_cast<uint32_t>(std::min<uint64_t>(SourceBytes, UINT32_MAX));
    a.Document.DocSource = Source->Info();
  }
  // A file that shrank under the reader is said as such, not as a broken format.
  if (ReadFailed && !TooLong) {
    const uint64_t now = FileSize(ReadPath.empty() ? Path : ReadPath);
    if (now < OpenedBytes) {
      Messages += FileMessage(Path, FormatText(ToolText(TToolText::CutShortWhileRead), static_cast<unsigned long long>(now),
                                               static_cast<unsigned long long>(OpenedBytes)));
      Exit = ExitRefused;
      return;
    }
  }
  // As a load says it: what cannot be read, or holds no samples, is no wave file to analyse.
  if (ReadFailed || TooLong || a.Document.DataLength == 0) {
    // A decoded file is no broken wave file: say what went wrong with it.
    Messages += !TooLong && a.Document.DocSource.Converted ? FileMessage(Path, DecodingFault(ReadFailed))
                                                           : RefusalText(TooLong ? StrFileTooLong : StrInvalidWaveFormat);
    Exit = ExitRefused;
    return;
  }
  char* text = nullptr;
  size_t size = 0;
  std::FILE* memory = open_memstream(&text, &size);
  if (!memory) {
    Messages += FileMessage(Path, ToolText(TToolText::NoMemoryForReport));
    Exit = ExitRefused;
    return;
  }
  switch (Options.Output) {
    case TOutputKind::Json: PrintJson(memory, Path, a, Analysed); break;
    case TOutputKind::Spectrum: PrintSpectrum(memory, a, FilePrefix); break;
    case TOutputKind::Blocks: break;  // listed as they were committed
    case TOutputKind::Summary: PrintSummary(memory, Path, a, Analysed); break;
  }
  std::fclose(memory);
  Output.Append({text, size});
  std::free(text);
}

// Up to `bytes` engine bytes from byte `offset` on, by a decoder of the
// thread's own: one that stopped there, or just after (chunks overlap by
// what a block reaches past the hop, kept from the read before), else any,
// which then seeks. Returns how many came.
size_t TFileAnalysis::ReadRange(uint64_t offset, uint8_t* dest, size_t bytes) {
  const uint64_t width = Analyzer->Settings.BytesPerSample();
  auto continues = [offset](const TRangeSource& r) { return offset <= r.At && r.At - offset <= r.Tail.size(); };
  TRangeSource range;
  {
    std::lock_guard lock(RangeMutex);
    auto at = std::find_if(RangeSources.begin(), RangeSources.end(), continues);
    if (at == RangeSources.end() && !RangeSources.empty()) at = RangeSources.end() - 1;
    if (at != RangeSources.end()) {
      range = std::move(*at);
      RangeSources.erase(at);
    }
  }
  if (!range.Source) {
    TSourceOpen opened = OpenSampleSource(ReadPath.empty() ? Path : ReadPath, RangeChannel);
    if (opened.Status != TSourceStatus::Ok || !opened.Source->SeeksExactly()) return 0;
    range.Source = std::move(opened.Source);
  }
  size_t got = 0;
  if (continues(range)) {
    got = std::min<size_t>(bytes, static_cast<size_t>(range.At - offset));
    std::copy_n(range.Tail.end() - static_cast<std::ptrdiff_t>(range.At - offset), got, dest);
  } else if (!range.Source->SeekFrame(offset / width)) {
    return 0;
  } else {
    range.At = offset;
  }
  const size_t fromTail = got;
  while (got < bytes) {
    const size_t more = range.Source->Read(dest + got, bytes - got);
    if (more == 0) break;
    got += more;
  }
  if (range.Source->Failed()) return 0;
  range.At += got - fromTail;
  // What the next chunk, which begins a hop after this one, reads first.
  const size_t keep = std::min<size_t>(got, BlockBytes);
  range.Tail.assign(dest + got - keep, dest + got);
  std::lock_guard lock(RangeMutex);
  RangeSources.push_back(std::move(range));
  return got;
}

// Every sample after the last block's, and not one more: the length the
// header told, which the blocks were counted by, is the file's.
bool TFileAnalysis::RangesEndWhereTold() {
  const uint64_t length = Source->Info().DataBytes;
  const uint64_t from = BlockCount > 0 ? (BlockCount - 1) * HopBytes + BlockBytes : 0;
  if (from > length) return false;
  std::vector<uint8_t> tail(static_cast<size_t>(length - from) + Analyzer->Settings.BytesPerSample());
  return ReadRange(from, tail.data(), tail.size()) == length - from;
}

// The run once more, on this thread, from a stream read front to back.
void TFileAnalysis::ReadAgainFrontToBack() {
  RangesRefused = true;
  Release();
  {
    // Under the lock a thread that picked the file before it finished finds nothing to read.
    std::lock_guard lock(ReadMutex);
    NextBlock = ChunksRead = 0;
    BlockCount = 0;
    SourceBytes = 0;
    SourceEnded = false;
    ReadIsDone.store(false, std::memory_order_relaxed);
  }
  ExpectedBytes.store(0, std::memory_order_relaxed);
  BytesRead.store(0, std::memory_order_relaxed);
  BlocksAnalysed.store(0, std::memory_order_relaxed);
  TriggerFired.store(false, std::memory_order_relaxed);
  RangeFault.store(false, std::memory_order_relaxed);
  Ready.clear();
  NextCommit = 0;
  ReadFailed = TooLong = RunEnded = false;
  Analysed = 0;
  if (!Open()) return;
  auto scratch = std::make_unique<TBlockScratch>();
  while (std::unique_ptr<TBlockChunk> chunk = ReadChunkOf(true)) {
    AnalyseChunk(*chunk, *scratch);
    Submit(std::move(chunk));
  }
}

void TFileAnalysis::Release() {
  Analyzer.reset();
  Sound.reset();
  Shell.reset();
  Source.reset();
  Positional.reset();
  {
    std::lock_guard lock(RangeMutex);
    RangeSources.clear();
  }
  Carry.clear();
  Carry.shrink_to_fit();
  std::lock_guard lock(SpareMutex);
  for (auto& shelf : Spare) shelf.clear();
}
