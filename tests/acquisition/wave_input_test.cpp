// SPDX-License-Identifier: GPL-3.0-or-later
// Capture: what the probe finds on different boards, the open failures the
// user is told about, and the recording buffer rules.

#include <algorithm>
#include <functional>
#include <string>

#include "sim_fixture.h"

namespace {

using WaveInputTest = TSimRunTest;

// One board and what the probe should report for it. Rates are in Hz; the last two fields are 1 or
// 0 and are compared directly with the flags in Run. A board known by name has StandardOnly 0 even
// though it has its own rate table.
struct TProbeCase {
  const char* Name;
  TSimInputConfig Board;
  int32_t MinRate, MaxRate;
  int16_t StandardOnly, SB16;
};

TEST_F(WaveInputTest, ProbeFindsTheRatesEachBoardAccepts) {
  TSimInputConfig continuous;  // 4000 .. 48000 in any step
  const TProbeCase cases[] = {
      {"standard 11025+22050", TSimInputConfig::Standard({11025, 22050}), 11025, 22050, 1, 0},
      {"standard 11025 only", TSimInputConfig::Standard({11025}), 11025, 11025, 1, 0},
      {"standard all three", TSimInputConfig::Standard({11025, 22050, 44100}), 11025, 44100, 1, 0},
      {"continuous 4000-48000", continuous, 4000, 48000, 0, 0},
      {"SB16", TSimInputConfig::SB16(), 5000, 45000, 0, 1},
  };
  for (const TProbeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Board and analyzer are new for each case, so no rate or flag from an earlier probe can make
    // a later one pass. The shell is the fixture's, shared by all cases, which lets the single
    // check after the loop cover every probe.
    TSimSoundSystem board(Clock);
    board.Inputs() = {c.Board};
    TAnalyzer a(Shell, board);
    a.Run.ProbeDevice();
    EXPECT_EQ(a.Run.MinRate, c.MinRate);
    EXPECT_EQ(a.Run.MaxRate, c.MaxRate);
    EXPECT_EQ(a.Run.StandardRatesOnly, c.StandardOnly);
    EXPECT_EQ(a.Run.IsSB16, c.SB16);
    if (c.SB16) {
      EXPECT_EQ(board.QueryCount(), 0) << "the board is known by name; nothing is asked";
    }
  }
  EXPECT_TRUE(Shell.Messages.empty());
}

TEST_F(WaveInputTest, ProbeLowersThePrecisionToWhatTheBoardOffers) {
  Board.Inputs().front().Offers16Bit = false;
  Analyzer.Settings.SampleSize = 16;
  // The fixture starts at 8 bits, so the test first raises both the setting and the width in use
  // to 16; otherwise there would be nothing to lower.
  Analyzer.Settings.ApplySampleSize(16);
  // Read after ApplySampleSize, so a difference at the end can come only from the probe.
  int16_t range = Analyzer.Settings.PlotRangeDB;
  Analyzer.Run.ProbeDevice();
  EXPECT_EQ(Analyzer.Run.DeviceMaxBits, 8);
  EXPECT_EQ(Analyzer.Settings.SampleSize, 8);
  EXPECT_EQ(Analyzer.Settings.BitsPerSample(), 8);
  EXPECT_EQ(Analyzer.Settings.BytesPerSample(), 1);
  EXPECT_EQ(Analyzer.Settings.FullScale(), 255);
  EXPECT_EQ(Analyzer.Settings.PlotRangeDB, range) << "the probe leaves the plot range alone";
}

TEST_F(WaveInputTest, ProbeWithoutBoardKeepsDefaultsAndUnreadableBoardSays51) {
  Board.Inputs().clear();
  // Both values differ from what is expected below, so the checks show that the probe resets them
  // even when it finds no board.
  Analyzer.Run.MinRate = 8000;
  Analyzer.Run.StandardRatesOnly = 1;
  Analyzer.Run.ProbeDevice();
  EXPECT_EQ(Analyzer.Run.MinRate, 11025);
  EXPECT_EQ(Analyzer.Run.StandardRatesOnly, 0);
  EXPECT_TRUE(Shell.Messages.empty());

  // A board has to be there again: with an empty list the probe stays silent, as just seen, and
  // the failing capability query would not be reached.
  Board.Inputs() = {TSimInputConfig{}};
  Board.Faults().FailCaps = true;
  Analyzer.Run.ProbeDevice();
  // The first probe left no message, so this single one belongs to the failed query.
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, LoadResString(StrDeviceFailure));
  EXPECT_EQ(Shell.Messages[0].Caption, "");
  EXPECT_EQ(Shell.Messages[0].Flags, MB_OK);
  EXPECT_EQ(Analyzer.Run.MaxRate, 11025);
}

// Expected values follow from the distance to the two neighbouring rates. 5072 is 72 above 5000
// and 74 below 5146, so it goes down; 5073 is 73 from both, so it goes up. 11113 lies 88 from both
// 11025 and 11201 and also goes up. Requests outside the table, 4000 and 99999, get its first and
// last rate.
TEST(NearestSB16Rate, PicksTheClosestTableRateAndTiesGoUp) {
  const std::pair<int32_t, int32_t> cases[] = {
      {11113, 11201}, {5073, 5146}, {5074, 5146}, {5072, 5000}, {4000, 5000}, {5000, 5000},
      {45000, 45000}, {99999, 45000}, {11025, 11025}, {44200, 44100}, {44213, 44324}, {5700, 5680},
      {5858, 6036},  // midway across a gap of the table: the tie goes up
  };
  for (auto [rate, expected] : cases) EXPECT_EQ(TRunControl::NearestSB16Rate(rate), expected) << rate;
}

// Every refused start names its reason and leaves nothing open or running.
struct TFailureCase {
  const char* Name;
  int16_t Mode;
  // Breaks one thing, either on the board or in the analyzer, after the probe and just before the
  // start.
  std::function<void(TSimSoundSystem&, TAnalyzer&)> Arrange;
  // Number of the string resource expected as the message. 55 is special: its text has places for
  // the lowest and highest rate and must be formatted before comparing.
  int Text;
  unsigned Icon;
};

TEST_F(WaveInputTest, RefusedStartsSayWhyAndLeaveNothingOpen) {
  // Builds an Arrange function that sets one chosen field of the board's faults. Field and value
  // are captured by copy, because the returned function runs after this call has ended.
  auto fault = [](TWaveResult TSimFaults::*field, TWaveResult value) {
    return [=](TSimSoundSystem& b, TAnalyzer&) { b.Faults().*field = value; };
  };
  const TFailureCase cases[] = {
      {"no input device", ModeRealTime, [](TSimSoundSystem& b, TAnalyzer&) { b.Inputs().clear(); }, 49, MB_ICONHAND},
      {"board in use", ModeRealTime, fault(&TSimFaults::InOpen, TWaveResult::Allocated), 54, MB_ICONHAND},
      {"bad format", ModeRealTime, fault(&TSimFaults::InOpen, TWaveResult::BadFormat), 55, MB_ICONHAND},
      {"other open failure", ModeRealTime, fault(&TSimFaults::InOpen, TWaveResult::Error), 51, MB_ICONHAND},
      {"rate the board refuses", ModeRealTime,
       [](TSimSoundSystem&, TAnalyzer& a) { a.Settings.SamplingRate = 96000; }, 55, MB_ICONHAND},
      {"header not allocated", ModeRealTime, [](TSimSoundSystem&, TAnalyzer& a) { a.Memory.Limit = 16; }, 1,
       MB_ICONHAND},
      {"capture buffer not allocated", ModeRealTime,
       [](TSimSoundSystem&, TAnalyzer& a) { a.Memory.Limit = 100; }, 1, MB_ICONHAND},
      {"prepare refused", ModeRealTime, fault(&TSimFaults::Prepare, TWaveResult::Error), 51, MB_ICONHAND},
      {"add refused", ModeRealTime, fault(&TSimFaults::AddBuffer, TWaveResult::Error), 51, MB_ICONHAND},
      {"start refused", ModeRealTime, fault(&TSimFaults::Start, TWaveResult::Error), 51, MB_ICONHAND},
      {"recording in use", ModeRecorder, fault(&TSimFaults::InOpen, TWaveResult::Allocated), 54, MB_ICONHAND},
      {"recording start refused", ModeRecorder, fault(&TSimFaults::Start, TWaveResult::Error), 51, MB_ICONHAND},
      {"recording buffer not allocated", ModeRecorder,
       [](TSimSoundSystem&, TAnalyzer& a) { a.Memory.Limit = 500; }, 1, MB_ICONEXCLAMATION},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSimSoundSystem board(Clock);
    TRecordingShell shell;
    TAnalyzer a(shell, board);
    a.Settings.OpMode = c.Mode;
    // The probe runs before the fault is arranged, so it sees a working default board. That is
    // where the 4000 and 48000 in the expected rate message come from, and why the one message
    // counted below must come from the start.
    a.Run.ProbeDevice();
    c.Arrange(board, a);
    if (c.Mode == ModeRecorder)
      a.ActionRec();
    else
      a.Run.ActionRun();
    // An assertion that ends the test, since the next lines read the first message.
    ASSERT_EQ(shell.Messages.size(), 1u);
    std::string expected = c.Text == 55 ? FormatText(LoadResString(StrRateNotSupported), 4000L, 48000L) : LoadResString(c.Text);
    EXPECT_EQ(shell.Messages[0].Text, expected);
    EXPECT_EQ(shell.Messages[0].Caption, "");
    EXPECT_EQ(shell.Messages[0].Icon(), c.Icon);
    EXPECT_EQ(a.Run.RunState, StateStopped);
    EXPECT_EQ(a.Run.WaveInActive, 0);
    EXPECT_FALSE(a.Run.WaveIn);
    EXPECT_FALSE(a.Run.WaveHeader);
    EXPECT_TRUE(a.Run.CaptureBuffer.empty());
    EXPECT_EQ(board.OpenInputs(), 0);
    EXPECT_FALSE(shell.TimerSet);
    EXPECT_EQ(shell.Caption.find("Max recording"), std::string::npos) << "no recording length left in the title";
  }
}

// Opens the capture directly, without a run, so it must also be closed by hand. The buffer is
// (1024 + 40) samples of 2 bytes, 2128 bytes, and the header must announce the same length. One
// channel of 16 bits gives a block of 2 bytes and 22050 * 2 = 44100 bytes a second.
TEST_F(WaveInputTest, RealTimeCaptureHoldsTheBlockAndFortyLeadSamples) {
  UseFormat(22050, 16);
  Analyzer.Settings.FFTSize = 1024;
  Analyzer.Run.ProbeDevice();
  Analyzer.Run.OpenCapture();
  ASSERT_EQ(Analyzer.Run.WaveInActive, 1);
  EXPECT_EQ(Analyzer.Run.CaptureBuffer.size(), (1024u + 40u) * 2u);
  EXPECT_EQ(Analyzer.Run.WaveHeader->BufferLength, (1024u + 40u) * 2u);
  TWaveFormat f = Board.LastOpenFormat();
  EXPECT_EQ(f.SamplesPerSec, 22050u);
  EXPECT_EQ(f.AvgBytesPerSec, 44100u);
  EXPECT_EQ(f.BlockAlign, 2);
  EXPECT_EQ(f.BitsPerSample, 16);
  Analyzer.Run.CloseCapture();
  EXPECT_EQ(Board.OpenInputs(), 0);
  EXPECT_TRUE(Analyzer.Run.CaptureBuffer.empty());
  EXPECT_FALSE(Analyzer.Run.WaveHeader);
}

// A format and the bytes one minute of it takes: rate * bytes per sample * 60, so 11025 * 1 * 60 =
// 661500 and 44100 * 2 * 60 = 5292000.
struct TBufferCase {
  int32_t Rate;
  int Bits;
  uint32_t Bytes;
};

TEST_F(WaveInputTest, NewRecordingGetsOneMinuteAndSaysSo) {
  for (TBufferCase c : {TBufferCase{11025, 8, 661500}, TBufferCase{44100, 16, 5292000}}) {
    SCOPED_TRACE(c.Rate);
    TSimSoundSystem board(Clock);
    TRecordingShell shell;
    shell.Caption = "Velkor [Untitled]";
    TAnalyzer a(shell, board);
    a.Settings.OpMode = ModeRecorder;
    a.Settings.SamplingRate = c.Rate;
    a.Settings.SampleSize = static_cast<int16_t>(c.Bits);
    a.Settings.ApplySampleSize(c.Bits);
    // StartRun takes no argument for the kind of run, so the state is set first, in place of going
    // through ActionRec.
    a.Run.RunState = StateRecording;
    a.Run.StartRun();
    ASSERT_EQ(a.Run.WaveInActive, 1);
    EXPECT_EQ(a.Document.BufferSize, c.Bytes);
    EXPECT_EQ(a.Document.Data.size(), c.Bytes);
    EXPECT_EQ(a.Run.WaveHeader->BufferLength, c.Bytes);
    // With flags of 0 or 1, a sum of 3 means that all three are set.
    EXPECT_EQ(a.Document.DocLoaded + a.Document.DocModified + a.Document.DocUntitled, 3);
    // The buffer has its full size at once, but none of it counts as data until something is
    // captured.
    EXPECT_EQ(a.Document.DataLength, 0u);
    EXPECT_EQ(shell.Caption, "Max recording length = 60 seconds...");
    a.Run.StopRun();
    EXPECT_EQ(shell.Caption, "Velkor [Untitled]");
  }
}

TEST_F(WaveInputTest, ClosingANewRecordingKeepsTheFormatAndPlotRange) {
  TSimSoundSystem board(Clock);
  TRecordingShell shell;
  TAnalyzer a(shell, board);
  a.Settings.OpMode = ModeRecorder;
  a.Settings.SamplingRate = 22050;
  a.Settings.SampleSize = 16;
  a.Settings.ApplySampleSize(16);
  // Set after ApplySampleSize, so the 96 checked at the end is this test's own value, whatever
  // applying a width does to the range.
  a.Settings.PlotRangeDB = 96;
  a.Run.RunState = StateRecording;
  a.Run.StartRun();
  ASSERT_EQ(a.Run.WaveInActive, 1);
  a.Run.StopRun();
  // The answer must be queued before CloseDocument, which asks about the modified recording.
  shell.Answers = {IDNO};  // discard the recording
  a.Document.CloseDocument();
  EXPECT_EQ(a.Document.DocLoaded, 0);
  EXPECT_EQ(a.Settings.SamplingRate, 22050);
  EXPECT_EQ(a.Settings.BytesPerSample(), 2);
  EXPECT_EQ(a.Settings.PlotRangeDB, 96);
}

TEST_F(WaveInputTest, ShrinkingMemoryHalvesTheRecordingBuffer) {
  // 661500 does not fit; 330750 does: the second attempt wins.
  Analyzer.Memory.Limit = 400000;
  Analyzer.Settings.OpMode = ModeRecorder;
  Analyzer.ActionRec();
  ASSERT_EQ(Analyzer.Run.RunState, StateRecording);
  EXPECT_EQ(Analyzer.Document.BufferSize, 330750u);
  // The title follows the buffer actually obtained: 330750 bytes at 11025 bytes a second are 30
  // seconds.
  EXPECT_EQ(Shell.Caption, "Max recording length = 30 seconds...");
}

TEST_F(WaveInputTest, SixteenBitRecordingBuffersAreEven) {
  // 44100 * 2 * 60 halved until it fits: 5292000, 2646000, 1323000, 661500, 330750, 165375 (odd).
  UseFormat(44100, 16);
  Analyzer.Memory.Limit = 200000;
  Analyzer.Settings.OpMode = ModeRecorder;
  Analyzer.ActionRec();
  ASSERT_EQ(Analyzer.Run.RunState, StateRecording);
  // One byte less than the 165375 that fits, because a 16-bit sample takes two bytes and an odd
  // buffer would end in half a sample.
  EXPECT_EQ(Analyzer.Document.BufferSize, 165374u);
}

// Recording into a document that already holds data, with the position close to its end.
class RecordIntoDocumentTest : public TSimRunTest {
 protected:
  void SetUp() override {
    // Ten seconds of 8-bit data at 11025 Hz, the position at 9.5 s.
    LoadDocument(110250, [](uint32_t i) { return static_cast<uint8_t>(i * 7); });
    // 5513 bytes remain up to the end at 110250, about half a second and so under the 11025 bytes
    // of a full one.
    Analyzer.Document.PlaceAt(104737);
    Analyzer.Settings.OpMode = ModeRecorder;
    Shell.Caption = "Velkor - tone.wav";
  }
};

TEST_F(RecordIntoDocumentTest, LessThanASecondOfRoomGrowsByAMinute) {
  Analyzer.ActionRec();
  ASSERT_EQ(Analyzer.Run.RunState, StateRecording);
  EXPECT_EQ(Analyzer.Document.BufferSize, 110250u + 661500u);
  EXPECT_EQ(Analyzer.Document.CaptureBase, 104737u);
  // The header points into the document's own storage, so it must be set after the buffer has
  // grown: resizing a vector can move its data. Capture starts at the position, leaving 771750 -
  // 104737 = 667013 bytes.
  EXPECT_EQ(Analyzer.Run.WaveHeader->Data, Analyzer.Document.Data.data() + 104737);
  EXPECT_EQ(Analyzer.Run.WaveHeader->BufferLength, Analyzer.Document.BufferSize - 104737u);
  EXPECT_EQ(Analyzer.Document.DocModified, 1);
  // The title counts the whole buffer, not the room after the position: 771750 / 11025 = 70
  // seconds.
  EXPECT_EQ(Shell.Caption, "Max recording length = 70 seconds...");

  // A second brings about 11025 bytes, twice the 5513 left before the old end, so the recording
  // surely passes it.
  for (int i = 0; i < 100; ++i) Tick();  // one second
  EXPECT_GT(Analyzer.Document.DataLength, 110250u) << "recording past the old end extends the data";
  EXPECT_EQ(Analyzer.Document.DataLength, Analyzer.Document.Position);
  EXPECT_EQ(Analyzer.Document.Data[1000], static_cast<uint8_t>(1000 * 7)) << "data before the position is kept";
  Analyzer.Run.ActionStop();
  EXPECT_EQ(Shell.Caption, "Velkor - tone.wav");
  EXPECT_EQ(Board.OpenInputs(), 0);
}

TEST_F(RecordIntoDocumentTest, EnoughRoomIsUsedAsItIs) {
  // Room after the position becomes 95263 bytes, more than 8 seconds, so the buffer need not grow.
  // Data and BufferSize are raised together to stay in step; DataLength remains 110250.
  Analyzer.Document.Data.resize(200000);
  Analyzer.Document.BufferSize = 200000;
  Analyzer.ActionRec();
  EXPECT_EQ(Analyzer.Document.BufferSize, 200000u);
  EXPECT_EQ(Analyzer.Run.WaveHeader->BufferLength, 200000u - 104737u);
}

TEST_F(RecordIntoDocumentTest, BufferThatCannotGrowKeepsTheData) {
  // The limit leaves 100 bytes beyond the present data, while 661500 / 1024 is still about 645.
  Analyzer.Memory.Limit = 110250 + 100;  // even 1/1024 of a minute is too much
  std::vector<uint8_t> before = Analyzer.Document.Data;
  Analyzer.ActionRec();
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, LoadResString(StrInsufficientMemory));
  EXPECT_EQ(Shell.Messages[0].Icon(), MB_ICONEXCLAMATION);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_EQ(Analyzer.Document.BufferSize, Analyzer.Document.DataLength);
  EXPECT_EQ(Analyzer.Document.Data, before);
  EXPECT_TRUE(NothingOpen());
  EXPECT_EQ(Shell.Caption, "Velkor - tone.wav");
}

TEST_F(WaveInputTest, FullBufferStopsTheRecordingAndRestoresTheCaption) {
  Shell.Caption = "Velkor";
  Analyzer.Settings.OpMode = ModeRecorder;
  Analyzer.ActionRec();
  ASSERT_EQ(Analyzer.Run.RunState, StateRecording);
  // Cleared after the start, so that the count at the end can equal the number of ticks.
  Shell.PositionUpdates.clear();
  // A minute at half a second a tick takes about 120 ticks. Staying below 200 shows that the full
  // buffer ended the run and not the tick limit.
  int ticks = TickUntilStopped(200, 500);
  EXPECT_LT(ticks, 200);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_EQ(Analyzer.Document.DataLength, 661500u);
  EXPECT_EQ(Analyzer.Document.Position, 661500u);
  // Recording without an open document makes a new untitled one, so the title that comes back is
  // that document's and not the plain one set above.
  EXPECT_EQ(Shell.Caption, "Velkor [Untitled]");
  EXPECT_TRUE(NothingOpen());
  EXPECT_FALSE(Shell.TimerSet);
  // Every recording tick refreshed both readouts.
  EXPECT_EQ(std::count(Shell.PositionUpdates.begin(), Shell.PositionUpdates.end(), 3), ticks);
}

}  // namespace

namespace {

// A recording into an open document continues it in the document's own sample
// width, whatever the precision setting says; mixed widths would garble the file.
TEST_F(WaveInputTest, RecordingIntoADocumentKeepsItsSampleWidth) {
  struct TWidthCase {
    int DocumentBits;
    int SettingBits;
  };
  for (TWidthCase c : {TWidthCase{16, 8}, TWidthCase{8, 16}}) {
    SCOPED_TRACE(c.DocumentBits);
    TSimSoundSystem board(Clock);
    TRecordingShell shell;
    TAnalyzer a(shell, board);
    a.Settings.OpMode = ModeRecorder;
    // SampleSize is the user's setting, while ApplySampleSize sets the width in use. They differ
    // on purpose here, as after opening a file of another width.
    a.Settings.SampleSize = static_cast<int16_t>(c.SettingBits);
    a.Settings.ApplySampleSize(c.DocumentBits);
    // 22050 bytes are a whole number of samples at either width. With the position at their end
    // there is no room left, so the recording must extend the buffer.
    a.Document.Data.assign(22050, 0);
    a.Document.DataLength = a.Document.BufferSize = 22050;
    a.Document.PlaceAt(22050);
    a.Document.DocLoaded = 1;
    a.ActionRec();
    ASSERT_EQ(a.Run.RunState, StateRecording);
    EXPECT_EQ(a.Settings.BitsPerSample(), c.DocumentBits);
    EXPECT_EQ(a.Settings.BytesPerSample(), c.DocumentBits / 8);
    EXPECT_EQ(a.Settings.FullScale(), c.DocumentBits == 16 ? 65535 : 255);
    // The board must be opened in the document's width too, or the captured bytes would not match
    // those already there.
    EXPECT_EQ(board.LastOpenFormat().BitsPerSample, c.DocumentBits);
    EXPECT_EQ(a.Settings.SampleSize, c.SettingBits) << "the setting itself stays";
    a.Run.StopRun();
  }
}

}  // namespace
