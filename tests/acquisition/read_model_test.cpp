// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows read of the analyzer and what they ask of it: the read
// model shows the parts as they are, and every command reaches the part it names.

#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

using ReadModelTest = TSimRunTest;

TEST_F(ReadModelTest, DocumentSummaryShowsTheValidSamplesAndFollowsASeek) {
  UseFormat(11025, 16);
  LoadSamples16(std::vector<int16_t>(4096, 100));
  // A buffer larger than the data: the summary's samples end where the valid data ends.
  Analyzer.Document.Data.resize(3 * Analyzer.Document.DataLength);
  Analyzer.Document.BufferSize = static_cast<uint32_t>(Analyzer.Document.Data.size());
  const TDocumentSummary& doc = Analyzer.ReadModel.Document();
  EXPECT_TRUE(doc.Loaded());
  EXPECT_EQ(doc.DataLength(), 8192u);
  EXPECT_EQ(doc.Samples().size(), 8192u);
  EXPECT_EQ(doc.Samples().data(), Analyzer.Document.Data.data());

  // An odd byte lands on the whole sample before it, and the bars hear of it.
  EXPECT_EQ(Analyzer.Commands.SeekTo(1001), 1000u);
  EXPECT_EQ(doc.Position(), 1000u);
  EXPECT_EQ(Shell.PositionUpdates.size(), 1u);
  EXPECT_EQ(Analyzer.Commands.SeekTo(100000), 8192u) << "limited to the data";
}

TEST_F(ReadModelTest, TransportCommandsReachTheRunControl) {
  Analyzer.Settings.OpMode = ModePostProcess;
  LoadDocument(20000, [](uint32_t i) { return static_cast<uint8_t>(128 + (i % 7)); });
  Analyzer.Document.PlaceAt(5000);
  const TRunSummary& run = Analyzer.ReadModel.Run();
  struct TStep {
    int16_t Mode;
    TTransport Action;
    int16_t State;
    uint32_t Position;  // checked only when stopped
  };
  const TStep steps[] = {
      {ModePostProcess, TTransport::Run, StateRunning, 0},
      {ModePostProcess, TTransport::Stop, StateStopped, 5000},
      {ModePostProcess, TTransport::Forward, StateStopped, 20000},
      {ModePostProcess, TTransport::Rewind, StateStopped, 0},
      {ModeRecorder, TTransport::Play, StatePlaying, 0},
      {ModeRecorder, TTransport::Record, StateRecording, 0},
      {ModeRecorder, TTransport::Stop, StateStopped, 0},
  };
  for (const TStep& step : steps) {
    Analyzer.Settings.OpMode = step.Mode;
    Analyzer.Commands.Transport(step.Action);
    EXPECT_EQ(run.State(), step.State) << static_cast<int>(step.Action);
    if (step.State == StateStopped) {
      EXPECT_EQ(Analyzer.ReadModel.Document().Position(), step.Position);
    }
  }
  EXPECT_TRUE(run.Stopped());
  EXPECT_EQ(run.StartTime(), 1000);
  EXPECT_EQ(run.Now(), 1000);
}

TEST_F(ReadModelTest, LatestFrameIsTheBlockAnalysedLast) {
  Analyzer.Commands.Transport(TTransport::Run);
  for (int i = 0; i < 60; ++i) Tick();
  Analyzer.Commands.StopIfRunning();
  EXPECT_TRUE(Analyzer.ReadModel.Run().Stopped());
  const TSpectrumFrame frame = Analyzer.ReadModel.LatestFrame();
  EXPECT_EQ(frame.Bins, Analyzer.Settings.FFTSize / 2);
  EXPECT_EQ(frame.AvgSpectrum, Analyzer.Pipeline.AvgSpectrum.data());
  EXPECT_EQ(frame.PeakBin, 46) << "the board's 1000 Hz tone";
  EXPECT_EQ(frame.AvgCount, Analyzer.Settings.AverageBlocks);
}

TEST_F(ReadModelTest, AHandedOverConfigurationIsInForceWithOneEvent) {
  TAnalyzerSettings next = Analyzer.ReadModel.Settings();
  next.FFTSize = next.FFTSize == 1024 ? 512 : 1024;
  Shell.SettingsChanges.clear();
  Analyzer.Commands.ApplySettingsChange(next);
  EXPECT_EQ(Analyzer.ReadModel.Settings().FFTSize, next.FFTSize);
  ASSERT_EQ(Shell.SettingsChanges.size(), 1u);
  EXPECT_EQ(Shell.SettingsChanges[0], TSettingsChange::Analysis);
}

TEST_F(ReadModelTest, TellShowsTheMessageBox) {
  Analyzer.Commands.Tell("Nothing to export", "Export", MB_OK | MB_ICONEXCLAMATION);
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, "Nothing to export");
}

}  // namespace
