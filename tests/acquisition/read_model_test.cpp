// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows read of the analyzer and what they ask of it: the read
// model shows the parts as they are, and every command reaches the part it names.

#include <functional>
#include <string>
#include <vector>

#include "analysis/smoothing_window.h"
#include "sim_fixture.h"

namespace {

using ReadModelTest = TSimRunTest;

// The document summary is a live view of the analyzer's document: it is fetched once here, and the
// same reference must later show the position a seek has set.
TEST_F(ReadModelTest, DocumentSummaryShowsTheValidSamplesAndFollowsASeek) {
  UseFormat(11025, 16);
  // 4096 samples of two bytes make the 8192 valid bytes that every limit below refers to.
  LoadSamples16(std::vector<int16_t>(4096, 100));
  // A buffer larger than the data: the summary's samples end where the valid data ends.
  Analyzer.Document.Data.resize(3 * Analyzer.Document.DataLength);
  // The buffer is now 24576 bytes and only its first third is data. BufferSize is raised along
  // with the vector, because a resize alone leaves the document's own count of its room behind.
  Analyzer.Document.BufferSize = static_cast<uint32_t>(Analyzer.Document.Data.size());
  const TDocumentSummary& doc = Analyzer.ReadModel.Document();
  EXPECT_TRUE(doc.Loaded());
  EXPECT_EQ(doc.DataLength(), 8192u);
  EXPECT_EQ(doc.Samples().size(), 8192u);
  // The summary points straight into the document's storage and makes no copy, so anything that
  // reallocates Data invalidates samples obtained earlier.
  EXPECT_EQ(doc.Samples().data(), Analyzer.Document.Data.data());

  // An odd byte lands on the whole sample before it, and the bars hear of it.
  EXPECT_EQ(Analyzer.Commands.SeekTo(1001), 1000u);
  // The reference obtained before the seek already shows the new position, so a window may hold on
  // to it.
  EXPECT_EQ(doc.Position(), 1000u);
  EXPECT_EQ(Shell.PositionUpdates.size(), 1u);
  // The return value is the position actually reached, not the one asked for: 100000 comes back as
  // 8192, the end of the valid data and not the 24576 of the buffer.
  EXPECT_EQ(Analyzer.Commands.SeekTo(100000), 8192u) << "limited to the data";
}

// Sends the transport commands through the command interface and reads the outcome only through
// the read model, the way a window would.
TEST_F(ReadModelTest, TransportCommandsReachTheRunControl) {
  Analyzer.Settings.OpMode = ModePostProcess;
  LoadDocument(20000, [](uint32_t i) { return static_cast<uint8_t>(128 + (i % 7)); });
  // Starting in the middle of the data lets each later position tell which command ran: Stop
  // leaves 5000, Forward gives 20000, Rewind gives 0.
  Analyzer.Document.PlaceAt(5000);
  const TRunSummary& run = Analyzer.ReadModel.Run();
  struct TStep {
    int16_t Mode;
    TTransport Action;
    int16_t State;
    uint32_t Position;  // checked only when stopped
  };
  // The order of the rows matters, since each step starts from what the one before left behind.
  // Play begins at 0 because Rewind ran last, and Record is sent while the playback is still
  // going. No timer tick falls between steps, so running never moves the position.
  const TStep steps[] = {
      {ModePostProcess, TTransport::Run, StateRunning, 0},
      {ModePostProcess, TTransport::Stop, StateStopped, 5000},
      {ModePostProcess, TTransport::Forward, StateStopped, 20000},
      {ModePostProcess, TTransport::Rewind, StateStopped, 0},
      {ModeRecorder, TTransport::Play, StatePlaying, 0},
      {ModeRecorder, TTransport::Record, StateRecording, 0},
      {ModeRecorder, TTransport::Stop, StateStopped, 0},
  };
  // The mode is written directly into the settings, so no mode command stops the run between two
  // steps; only the transport action can change the state.
  for (const TStep& step : steps) {
    Analyzer.Settings.OpMode = step.Mode;
    Analyzer.Commands.Transport(step.Action);
    EXPECT_EQ(run.State(), step.State) << static_cast<int>(step.Action);
    if (step.State == StateStopped) {
      EXPECT_EQ(Analyzer.ReadModel.Document().Position(), step.Position);
    }
  }
  // The start time outlives the run: after the last Stop it still reads 1000, and Now agrees
  // because the clock behind it has not moved.
  EXPECT_TRUE(run.Stopped());
  EXPECT_EQ(run.StartTime(), 1000);
  EXPECT_EQ(run.Now(), 1000);
}

// Checks the frame a window can ask for at any time, here after the run has ended, when no new
// block will come to refresh it.
TEST_F(ReadModelTest, LatestFrameIsTheBlockAnalysedLast) {
  Analyzer.Commands.Transport(TTransport::Run);
  // 60 ticks of 10 ms are 600 ms, time for enough 50 ms captures to fill the average.
  for (int i = 0; i < 60; ++i) Tick();
  Analyzer.Commands.StopIfRunning();
  EXPECT_TRUE(Analyzer.ReadModel.Run().Stopped());
  const TSpectrumFrame frame = Analyzer.ReadModel.LatestFrame();
  EXPECT_EQ(frame.Bins, Analyzer.Settings.FFTSize / 2);
  // The frame borrows the pipeline's averaged spectrum by pointer, so its contents change with the
  // next analysed block even in a copied frame.
  EXPECT_EQ(frame.AvgSpectrum, Analyzer.Pipeline.AvgSpectrum.data());
  EXPECT_EQ(frame.PeakBin, 46) << "the board's 1000 Hz tone";
  EXPECT_EQ(frame.AvgCount, Analyzer.Settings.AverageBlocks);
  // 1000 Hz lies at 1000 * 512 / 11025 = 46.4 bins, between two whole ones, which is why the
  // refined peak is a fraction and gets only a lower limit here.
  EXPECT_GT(frame.PeakBinRefined, 45.0);
  EXPECT_DOUBLE_EQ(frame.RefinedPeakHz, frame.PeakBinRefined * 11025 / Analyzer.Settings.FFTSize)
      << "the frame names its peak in hertz itself";
}

// The pipeline computes with values it was handed: whichever way the
// configuration changes, those values follow, and the frame with them.
TEST_F(ReadModelTest, EveryChangeOfWhatThePipelineComputesWithReachesIt) {
  // One way of changing the configuration. Change receives the analyzer, so that a step can use a
  // command, a dialog or the run control as its route.
  struct TStep {
    const char* Name;
    std::function<void(TAnalyzer&)> Change;
  };
  // Turns an edit of the settings into a step that does what a dialog does: copy the settings in
  // force, edit the copy, hand the whole copy back. Fields the edit leaves alone keep the values
  // of earlier steps.
  auto handOver = [](auto edit) {
    return [edit](TAnalyzer& a) {
      TAnalyzerSettings next = a.ReadModel.Settings();
      edit(next);
      a.Commands.ApplySettingsChange(next);
    };
  };
  // The steps build on one another and each must change something. The size goes to 1024 and later
  // to 2048, and the probe at the end can only lower the sample width because an earlier step
  // raised it to 16 bits.
  const TStep steps[] = {
      {"a new size", handOver([](TAnalyzerSettings& s) { s.FFTSize = 1024; })},
      {"a new window", handOver([](TAnalyzerSettings& s) { s.SmoothingWindow = WindowHanning; })},
      {"a new rate", handOver([](TAnalyzerSettings& s) { s.SamplingRate = 22050; })},
      {"16 bits the board offers", handOver([](TAnalyzerSettings& s) { s.SampleSize = 16; })},
      {"the toolbar's average", [](TAnalyzer& a) { a.Commands.SetAverageBlocks(9); }},
      {"a size chosen in an Options dialog",
       [&handOver](TAnalyzer& a) {
         // The callback plays the part of the dialog: it hands over its settings while EditOptions
         // is still on the stack, and returns true as its answer.
         a.Commands.EditOptions(TOptionsPage::Settings, [&] {
           handOver([](TAnalyzerSettings& s) { s.FFTSize = 2048; })(a);
           return true;
         });
       }},
      {"a probe of a board without 16 bits",
       [this](TAnalyzer& a) {
         // Nothing is handed over in this step. The probe itself finds that 16 bits are gone, so
         // bytes per sample fall from 2 to 1 and the pipeline has to hear of it from the run
         // control.
         Board.Inputs().front().Offers16Bit = false;
         a.Run.ProbeDevice();
       }},
  };
  const TPipelineConfig initial = Analyzer.Pipeline.Configuration();
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    // This has to be a copy. A reference to the live configuration would change along with it, and
    // the comparison below would always find the two equal.
    const TPipelineConfig before = Analyzer.Pipeline.Configuration();
    step.Change(Analyzer);
    const TAnalyzerSettings& s = Analyzer.Settings;
    const TPipelineConfig& c = Analyzer.Pipeline.Configuration();
    EXPECT_FALSE(c == before) << "the step changes what the pipeline computes with";
    EXPECT_EQ(c.FFTSize, s.FFTSize);
    EXPECT_EQ(c.SmoothingWindow, s.SmoothingWindow);
    EXPECT_EQ(c.AverageBlocks, s.AverageBlocks);
    // Bytes per sample are derived from the settings, not stored under the same name, so they are
    // compared with the computed value.
    EXPECT_EQ(c.BytesPerSample, s.BytesPerSample());
    EXPECT_EQ(c.SamplingRate, s.SamplingRate);
    EXPECT_EQ(Analyzer.ReadModel.LatestFrame().Bins, s.FFTSize / 2);
  }
  // Also compares the end with the beginning, so steps that merely undid one another would be
  // noticed.
  EXPECT_FALSE(Analyzer.Pipeline.Configuration() == initial);
}

TEST_F(ReadModelTest, AHandedOverConfigurationIsInForceWithOneEvent) {
  TAnalyzerSettings next = Analyzer.ReadModel.Settings();
  // Picks a size that differs from the one in force, whatever the default is; handing over an
  // unchanged size would give no event to count.
  next.FFTSize = next.FFTSize == 1024 ? 512 : 1024;
  Shell.SettingsChanges.clear();
  Analyzer.Commands.ApplySettingsChange(next);
  EXPECT_EQ(Analyzer.ReadModel.Settings().FFTSize, next.FFTSize);
  // Asserted rather than expected, because the next line reads element 0.
  ASSERT_EQ(Shell.SettingsChanges.size(), 1u);
  EXPECT_EQ(Shell.SettingsChanges[0], TSettingsChange::Analysis);
}

// Every change the run control makes to the configuration goes through the
// one writer: one event that says what changed, and none when nothing did.
TEST_F(ReadModelTest, ModeCommandsAndTheDeviceProbeRaiseOneEventEach) {
  using TChanges = std::vector<TSettingsChange>;
  // A case sets a mode and a sample width, performs one action, and lists exactly which events may
  // follow and what the settings hold afterwards.
  struct TCase {
    const char* Name;
    int16_t ModeBefore;
    int16_t SampleSizeBefore;
    std::function<void(TAnalyzer&)> Act;
    TChanges Events;
    int MenuUpdates;
    int16_t ModeAfter;
    int16_t SampleBitsAfter;
  };
  // The rows pair changes with near misses: choosing the mode in force and a probe that keeps the
  // width must both stay silent, while the same calls raise one event when something really
  // changes.
  const TCase cases[] = {
      {"Post Process", ModeRealTime, 8, [](TAnalyzer& a) { a.Run.CMPostProcess(); }, {TSettingsChange::Mode}, 0,
       ModePostProcess, 8},
      {"Recorder", ModePostProcess, 8, [](TAnalyzer& a) { a.Run.CMRecorder(); }, {TSettingsChange::Mode}, 0,
       ModeRecorder, 8},
      {"Real Time", ModeRecorder, 8, [](TAnalyzer& a) { a.CMRealTime(); }, {TSettingsChange::Mode}, 0,
       ModeRealTime, 8},
      {"the mode in force", ModeRecorder, 8, [](TAnalyzer& a) { a.Run.CMRecorder(); }, {}, 1, ModeRecorder, 8},
      {"a probe that lowers the precision", ModeRealTime, 16, [](TAnalyzer& a) { a.Run.ProbeDevice(); },
       {TSettingsChange::Analysis}, 0, ModeRealTime, 8},
      {"a probe that keeps it", ModeRealTime, 8, [](TAnalyzer& a) { a.Run.ProbeDevice(); }, {}, 0, ModeRealTime, 8},
      // The device keeps the width at 8; the plot range opened for 16 bits stays, as after a probe.
      {"a dialog that asks for more than the board offers", ModeRealTime, 8,
       [](TAnalyzer& a) {
         // The request for 16 bits is refused, so the width ends at 8 as it began and no Analysis
         // event is due; only the scaling has changed.
         TAnalyzerSettings next = a.Settings;
         next.SampleSize = 16;
         a.ApplySettingsChange(next);
       },
       {TSettingsChange::Scaling}, 0, ModeRealTime, 8},
  };
  // Set once for all rows: without 16 bits on the board, the probe and the dialog have something
  // to lower.
  Board.Inputs().front().Offers16Bit = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Analyzer.Settings.OpMode = c.ModeBefore;
    UseFormat(11025, c.SampleSizeBefore);
    // Clearing comes after the setup, so that events raised while preparing the case are not
    // counted as effects of the action.
    Shell.Clear();
    c.Act(Analyzer);
    // The whole list is compared, so a second event or a different kind fails as surely as a
    // missing one.
    EXPECT_EQ(Shell.SettingsChanges, c.Events);
    EXPECT_EQ(Analyzer.Settings.OpMode, c.ModeAfter);
    EXPECT_EQ(Analyzer.Settings.SampleBits, c.SampleBitsAfter);
    // The width asked for and the width in use must agree afterwards; a stale 16 in SampleSize
    // would show a precision the device does not deliver.
    EXPECT_EQ(Analyzer.Settings.SampleSize, c.SampleBitsAfter);
    // A new mode is shown through its event; the mode in force only gets its check mark back.
    EXPECT_EQ(Shell.ModeMenuUpdates, c.MenuUpdates);
  }
}

TEST_F(ReadModelTest, TellShowsTheMessageBox) {
  Analyzer.Commands.Tell("Nothing to export", "Export", MB_OK | MB_ICONEXCLAMATION);
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, "Nothing to export");
}

}  // namespace
