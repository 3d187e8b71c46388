// SPDX-License-Identifier: GPL-3.0-or-later
// Playback of the document in Recorder mode, followed tick by tick.

#include "sim_fixture.h"

namespace {

// Plays a loaded document through a simulated sound board and checks state, position and cleanup
// after each simulated stretch of time. The fixture loads the tone and selects Recorder mode, then
// each test starts playback through ActionPlay and reads the outcome from Analyzer, Board and
// Shell. Faults and limits set on the board or the analyzer stay in force until they are reset, so
// a test that plays repeatedly must clear them between runs.
class PlaybackTest : public TSimRunTest {
 protected:
  void SetUp() override {
    // Two seconds of a 1000 Hz tone, 8-bit at 11025 Hz.
    LoadDocument(22050, [](uint32_t i) { return static_cast<uint8_t>(SimSampleValue({}, i, 11025, 8)); });
    Analyzer.Settings.OpMode = ModeRecorder;
  }
};

TEST_F(PlaybackTest, FromTheMiddleCoversTheRestAndFollowsTheDevice) {
  Analyzer.Document.PlaceAt(11025);
  Analyzer.Run.ActionPlay();
  ASSERT_EQ(Analyzer.Run.RunState, StatePlaying);
  EXPECT_EQ(Analyzer.Document.PlayBase, 11025u);
  EXPECT_EQ(Board.LastWriteLength(), 22050u - 11025u);
  // The device gets a pointer into Document.Data itself, so the vector must not be reallocated or
  // cleared while a write is pending.
  EXPECT_EQ(Board.LastWriteData(), Analyzer.Document.Data.data() + 11025);
  EXPECT_TRUE(Shell.TimerSet);

  Tick(100);  // 1102.5 samples played
  EXPECT_EQ(Analyzer.Document.Position, 11025u + 1102u);
  EXPECT_EQ(Shell.PositionUpdates.back(), 3);
  EXPECT_EQ(Analyzer.Document.DataLength, 22050u) << "playing never changes the length";

  TickUntilStopped(200);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_EQ(Analyzer.Document.Position, 22050u) << "a finished playback leaves the position at the end";
  EXPECT_TRUE(NothingOpen());
  EXPECT_FALSE(Shell.TimerSet);
  EXPECT_NEAR(PeakHz(), 1000, 22) << "the blocks played were analysed";
}

TEST_F(PlaybackTest, AtTheEndStartsOverAndWithoutDataNothingOpens) {
  Analyzer.Document.PlaceAt(22050);
  Analyzer.Run.ActionPlay();
  EXPECT_EQ(Analyzer.Document.PlayBase, 0u);
  EXPECT_EQ(Board.LastWriteLength(), 22050u);
  // Stopping comes before the clear below because the write still refers to the document's own
  // storage.
  Analyzer.Run.ActionStop();

  Analyzer.Document.Data.clear();
  Analyzer.Document.Empty();
  Analyzer.Run.ActionPlay();
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_TRUE(NothingOpen());
  EXPECT_TRUE(Shell.Messages.empty());
}

TEST_F(PlaybackTest, SixteenBitPositionsStayOnSampleBoundaries) {
  UseFormat(11025, 16);
  LoadSamples16(std::vector<int16_t>(11025, 0));
  Analyzer.Run.ActionPlay();
  for (int i = 0; i < 20; ++i) {
    // After seven ticks, 21 ms is 463.05 bytes; truncating bytes would give the odd 463, while
    // whole samples give 231 * 2 = 462.
    Tick(3);  // 33.075 samples: odd byte counts would show up here
    EXPECT_EQ(Analyzer.Document.Position % 2, 0u);
  }
}

TEST_F(PlaybackTest, RefusedPlaybackSaysWhyAndLeavesNothingOpen) {
  struct TCase {
    const char* Name;
    void (*Arrange)(TSimSoundSystem&, TAnalyzer&);
    int Text;
  };
  const TCase cases[] = {
      {"no output device", [](TSimSoundSystem& b, TAnalyzer&) { b.OutputCount() = 0; }, 49},
      {"in use", [](TSimSoundSystem& b, TAnalyzer&) { b.Faults().OutOpen = TWaveResult::Allocated; }, 54},
      {"bad format", [](TSimSoundSystem& b, TAnalyzer&) { b.Faults().OutOpen = TWaveResult::BadFormat; }, 55},
      {"other", [](TSimSoundSystem& b, TAnalyzer&) { b.Faults().OutOpen = TWaveResult::Error; }, 51},
      {"header not allocated", [](TSimSoundSystem&, TAnalyzer& a) { a.Memory.Limit = 8; }, 1},
      {"prepare refused", [](TSimSoundSystem& b, TAnalyzer&) { b.Faults().Prepare = TWaveResult::Error; }, 51},
      {"write refused", [](TSimSoundSystem& b, TAnalyzer&) { b.Faults().Write = TWaveResult::Error; }, 51},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Undo the previous case first, since its fault or limit would otherwise decide this one too.
    Board.Faults() = {};
    Board.OutputCount() = 1;
    Analyzer.Memory.Limit = static_cast<size_t>(-1);
    Shell.Messages.clear();
    c.Arrange(Board, Analyzer);
    Analyzer.Run.ActionPlay();
    // Fatal on purpose: the lines below index Messages[0].
    ASSERT_EQ(Shell.Messages.size(), 1u);
    // Text 55 is a format string and takes the rate twice; the other texts are compared as they
    // are stored.
    std::string expected = c.Text == 55 ? FormatText(LoadResString(StrRateNotSupported), 11025L, 11025L) : LoadResString(c.Text);
    EXPECT_EQ(Shell.Messages[0].Text, expected);
    EXPECT_EQ(Shell.Messages[0].Caption, "");
    EXPECT_EQ(Shell.Messages[0].Icon(), MB_ICONHAND);
    EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
    // Prepare and write are refused only after the device has opened, so these checks prove that
    // the handle and header are released on the late failures too.
    EXPECT_EQ(Analyzer.Run.WaveOutActive, 0);
    EXPECT_FALSE(Analyzer.Run.WaveOut);
    EXPECT_FALSE(Analyzer.Run.WaveHeader);
    EXPECT_TRUE(NothingOpen());
    EXPECT_FALSE(Shell.TimerSet);
  }
}

}  // namespace
