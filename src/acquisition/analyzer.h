#pragma once
// The analyzer: every setting, device capability, the document, the analysis
// buffers and the run state as plain public members, and the operations on
// them. The GUI frame owns one and is its shell; views, dialogs and bars read
// and write the members by name. Standard C++ only: no Qt in here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "analysis/fft.h"
#include "analysis/spectrum_average.h"
#include "platform/analyzer_shell.h"
#include "platform/sound_system.h"
#include "wavefile/sample_source.h"

enum : int16_t { ModeRealTime = 1, ModePostProcess = 2, ModeRecorder = 3 };
enum : int16_t { StateRunning = 1, StateStopped = 2, StateRecording = 3, StatePlaying = 4 };
enum : int16_t { ScaleLinear = 0, ScaleLogarithmic = 1 };

constexpr int RunTimerId = 100;
constexpr int RunTimerPeriodMs = 10;
constexpr int CaptureLeadSamples = 40;  // discarded at the start of every Real Time capture
constexpr const char* ProgramTitle = "Velkor";

class TAnalyzer {
 public:
  TAnalyzer(TAnalyzerShell& shell, TSoundSystem& sound);
  ~TAnalyzer();
  TAnalyzer(const TAnalyzer&) = delete;
  TAnalyzer& operator=(const TAnalyzer&) = delete;

  // ---- Settings (persisted) ----
  int16_t DeviceID = 0;
  int16_t SampleSize = 8;
  int16_t OpMode = ModeRecorder;
  int16_t FFTSize = 512;
  int32_t SamplingRate = 11025;
  int16_t AverageBlocks = 4;           // 1..20, or 1000 = "Infinite"
  int16_t OverlapPercent = 0;          // 0..99
  int16_t SmoothingWindow = 0;         // 0 Uniform, 2 Hanning, 3 Hamming, 4 Blackman
  int16_t MarkerEnable[3] = {0, 0, 0};
  int16_t MarkerFreq[3] = {1000, 2000, 3000};
  int16_t ScaleType = ScaleLinear;
  int16_t AutoScale = 0;
  int16_t GainDB = 20;
  int16_t PlotRangeDB = 48;
  int16_t TriggerEnable = 0;
  int16_t TriggerAutoReset = 0;
  int32_t TriggerThreshold = 0;
  int16_t ShowTimeSeries = 0;
  int16_t ShowSpectrum = 1;
  int16_t ShowSpectrogram = 0;
  int16_t ShowSurface = 0;
  int16_t MainX = 20, MainY = 20, MainW = 500, MainH = 400;

  // ---- Derived values ----
  int16_t BitsPerSample = 8;
  int16_t BytesPerSample = 1;
  int32_t FullScale = 255;
  int16_t HopSamples = 512;
  int16_t MarkerBin[3] = {0, 0, 0};
  float GainFactor = 10.0f;

  // ---- Device capabilities ----
  int16_t DeviceMaxBits = 8;
  int32_t MinRate = 11025;
  int32_t MaxRate = 11025;
  int16_t StandardRatesOnly = 0;
  int16_t IsSB16 = 0;

  // ---- Run state ----
  int16_t RunState = StateStopped;
  int16_t TriggerArmed = 0;
  int32_t StartTime = 0;
  int32_t StopTime = 0;
  int16_t YieldInFFT = 0;

  // ---- The document ----
  std::vector<uint8_t> Data;           // BufferSize bytes; DataLength of them valid
  uint32_t DataLength = 0;
  uint32_t BufferSize = 0;
  uint32_t Position = 0;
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
  // The samples were converted from FileName: Save goes through Save As, so
  // that the copy never replaces its source. Cleared by a successful Save As.
  int16_t DocConverted = 0;

  // ---- Analysis buffers: fixed, alive as long as the analyzer ----
  std::array<int16_t, MaxFFTSize> SampleBlock{};
  std::array<int16_t, MaxFFTSize> TriggerBlock{};
  // Cache-line aligned: the vector paths read and write them 32 bytes at a time.
  alignas(64) std::array<TComplex32, MaxFFTSize> FFTBuffer{};
  alignas(64) std::array<uint32_t, MaxFFTSize> AvgSpectrum{};
  alignas(64) std::array<int32_t, MaxFFTSize> WindowTable{};
  std::vector<TComplex32> Twiddles;    // rebuilt at every start; empty = none
  TFFTPlan FFTPlan;                    // reordering and stage twiddles, built with Twiddles
  int16_t AvgCount = 0;
  uint32_t PeakValue = 1;
  int32_t PeakBin = 0;

  // ---- Wave devices ----
  std::unique_ptr<TWaveInDevice> WaveIn;
  std::unique_ptr<TWaveOutDevice> WaveOut;
  std::unique_ptr<TWaveHeader> WaveHeader;
  std::vector<uint8_t> CaptureBuffer;
  int16_t WaveInActive = 0;
  int16_t WaveOutActive = 0;

  // ---- Shell bookkeeping ----
  int16_t NextViewKind = ViewSpectrum;
  std::string SavedTitle;              // caption while a recording shows its length (79 characters)

  // Largest single block the analyzer may allocate; tests lower it to make
  // allocations fail. Allocations above it fail as if memory ran out.
  size_t AllocationLimit = static_cast<size_t>(-1);
  // Calendar time in seconds; tests replace it.
  int32_t (*TimeSource)() = [] { return static_cast<int32_t>(std::time(nullptr)); };

  TAnalyzerShell& Shell;
  TSoundSystem& Sound;

  // ---- Start-up ----
  // Constructor steps of the frame: file name from the command line, settings,
  // derived values, initial run and document state.
  void Construct(const std::string& commandLineFile);

  // ---- Derived-value rules ----
  void CalcHop();
  void CalcMarkerBins();
  void CalcGainFactor();
  // Applies `bits` (8 or 16; anything else changes nothing) to BitsPerSample,
  // BytesPerSample and FullScale, and opens or caps PlotRangeDB.
  void ApplySampleSize(int bits);

  // ---- Settings file ----
  void LoadSettings();
  void SaveSettings();

  // ---- Analysis ----
  bool BuildTwiddles(int n);
  void ComputeFFT();
  void BuildWindowTable();
  void ApplyWindowToBlock();
  void FetchBlock(int16_t* dest);
  int TriggerTest();
  void AverageSpectrum();
  void ResetAverages();
  void ClearSampleBlock();
  bool FrequencyViewShown() const { return ShowSpectrum || ShowSpectrogram || ShowSurface; }

  // ---- Wave input and output ----
  void ProbeDevice();
  static int32_t NearestSB16Rate(int32_t rate);
  bool OpenWaveIn();
  void OpenCapture();
  void CloseCapture();
  bool OpenWaveOut();
  void OpenPlayback();
  void ClosePlayback();
  TWaveFormat CurrentWaveFormat() const;

  // ---- Run control ----
  void StartRun();
  void StopRun();
  void StopIfRunning() { if (RunState != StateStopped) StopRun(); }
  void OnTimer(int timerId = RunTimerId);
  void RefreshViews(int kind);
  void ApplySettings();
  void CMRealTime();
  void CMPostProcess();
  void CMRecorder();
  void ActionRun();
  void ActionStop();
  void ActionRec();
  void ActionPlay();
  void ActionRewind();
  void ActionForward();

  // ---- The document and the File commands ----
  void LoadWaveFile();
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

  // Resizes a byte buffer within AllocationLimit; false (buffer unchanged) when memory runs out.
  bool AllocateBytes(std::vector<uint8_t>& buffer, size_t bytes);
};
