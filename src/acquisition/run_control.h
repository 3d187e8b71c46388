// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run control: the operating modes, starting and stopping a run, the 10 ms
// tick that fetches and analyses one block, the transport actions, and the
// wave devices with their capabilities. No Qt.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/gapless_capture.h"
#include "acquisition/recording_journal.h"
#include "pipeline/analysis_pipeline.h"
#include "platform/sound_system.h"

struct TAnalyzerSettings;
class TAnalyzerShell;
class TDocument;
class TMemoryBudget;

// Where the run control hands a configuration it changed itself (a mode
// command, what the device settled): the one writer, which tells whoever shows it.
using TConfigurationHandover = std::function<void(const TAnalyzerSettings&)>;

enum : int16_t { StateRunning = 1, StateStopped = 2, StateRecording = 3, StatePlaying = 4 };

constexpr int RunTimerId = 100;
constexpr int RunTimerPeriodMs = 10;
// Post Process speed: BlocksPerTick = 0 runs as many blocks as fit in this
// part of a tick, leaving the rest of it to painting and input.
constexpr int16_t BlocksAsFastAsPossible = 0;
constexpr int TickBudgetMs = 8;
constexpr int CaptureLeadSamples = 40;  // discarded at the start of every Real Time capture

class TRunControl {
 public:
  // The parts a run works with. The configuration is the one in force, read
  // only: a mode command, and what asking the device settles (the device, the
  // kind of input, the sample width it takes), go to `handover`.
  TRunControl(const TAnalyzerSettings& settings, TConfigurationHandover handover, TDocument& document,
              TAnalysisPipeline& pipeline, TSoundSystem& sound, TAnalyzerShell& shell, const TMemoryBudget& memory)
      : Settings(settings), HandOver(std::move(handover)), Document(document), Pipeline(pipeline), Sound(sound),
        Shell(shell), Memory(memory) {}
  // Devices close before the buffers they write into go away.
  ~TRunControl();
  TRunControl(const TRunControl&) = delete;
  TRunControl& operator=(const TRunControl&) = delete;

  // ---- Run state ----
  int16_t RunState = StateStopped;
  int16_t TriggerArmed = 0;
  int32_t StartTime = 0;
  int32_t StopTime = 0;
  // Calendar time in seconds, read at each start and stop; tests replace it.
  int32_t (*TimeSource)() = [] { return static_cast<int32_t>(std::time(nullptr)); };
  std::string SavedTitle;              // caption while a recording shows its length

  // ---- Device capabilities ----
  int16_t DeviceMaxBits = 8;
  int32_t MinRate = 11025;
  int32_t MaxRate = 11025;
  int16_t StandardRatesOnly = 0;
  int16_t IsSB16 = 0;

  // ---- Wave devices ----
  std::unique_ptr<TWaveInDevice> WaveIn;
  std::unique_ptr<TWaveOutDevice> WaveOut;
  std::unique_ptr<TWaveHeader> WaveHeader;
  std::vector<uint8_t> CaptureBuffer;
  int16_t WaveInActive = 0;
  int16_t WaveOutActive = 0;
  TGaplessCapture GaplessCapture;      // Real Time input while GaplessRealTime: active from open to close
  // The unsaved recording on disk, from its first sample until it is saved or discarded.
  TRecordingJournal Journal;

  // ---- Runs (run_control.cpp) ----
  void StartRun();
  void StopRun();
  void StopIfRunning() { if (RunState != StateStopped) StopRun(); }
  void OnTimer(int timerId = RunTimerId);
  // One step of a tick: fetch, analyse, feed the history views; with
  // `showNow` it also tells views and bars, as a tick of one block does.
  // True when a block was analysed.
  bool RunStep(bool showNow);
  // The rest of a tick that fetched a block read at `position`: the frequency
  // steps, when a view shows them. The frame they computed, or none.
  std::optional<TSpectrumFrame> AnalyseFetchedBlock(uint32_t position = 0);
  // Real Time closes the document first: TAnalyzer::CMRealTime.
  void CMPostProcess();
  void CMRecorder();
  // A new operating mode through the writer, whose event the menu and the
  // toolbar follow. The mode in force changes nothing: the menu's check mark
  // goes back and the toolbar is built anew.
  void SelectMode(int16_t mode);
  void ActionRun();
  void ActionStop();
  // Records into the document as it is (a playback stops first; a recording
  // goes on). Record without a document opens one first: TAnalyzer::ActionRec.
  void StartRecording();
  void ActionPlay();
  void ActionRewind();
  void ActionForward();

  // ---- The block of a tick (block_source.cpp) ----
  // Copies the block the mode reads next into `dest` (and the transform buffer).
  void FetchBlock(int16_t* dest);
  // 1 when the next block meets the trigger (disarming it unless it re-arms), else 0.
  int TriggerTest();

  // ---- Wave input and output (wave_input.cpp, wave_output.cpp) ----
  // Asks the input device what it can do (the capabilities above) and hands
  // over the configuration as it settles it: one change.
  void ProbeDevice();
  // The same question for the writer, inside a change of its own: `config`
  // as the device settles it, handed to nobody.
  TAnalyzerSettings AskDevice(TAnalyzerSettings config);
  static int32_t NearestSB16Rate(int32_t rate);
  bool OpenWaveIn();
  void OpenCapture();
  // Gapless Real Time: the ring of headers queued and the device started; false after telling the user.
  bool StartGaplessCapture();
  void CloseCapture();
  bool OpenWaveOut();
  void OpenPlayback();
  void ClosePlayback();
  TWaveFormat CurrentWaveFormat() const;
  // The format of samples as `config` has them.
  static TWaveFormat WaveFormatOf(const TAnalyzerSettings& config);

 private:
  // ---- The steps of a tick (run_control.cpp) ----
  // Queues the capture header for the next Real Time block; false after ending the run.
  bool RequeueCapture();
  // Recorder: Position follows the device; false when no device of the run is open.
  bool FollowRecorderPosition();
  // True when a device of the run died and the run ended for it.
  bool EndRunOnLostDevice();
  void GaplessTick();
  // The mode part of a tick: true when a block was fetched into the pipeline's SampleBlock.
  bool FetchNextBlock(bool showNow);
  // A seek by request (Rewind, Forward), told to the shell.
  void SeekTo(uint32_t bytes);

  const TAnalyzerSettings& Settings;
  const TConfigurationHandover HandOver;
  TDocument& Document;
  TAnalysisPipeline& Pipeline;
  TSoundSystem& Sound;
  TAnalyzerShell& Shell;
  const TMemoryBudget& Memory;
};
