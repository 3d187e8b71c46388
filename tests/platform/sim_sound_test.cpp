// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated board: the signals it makes and the pace at which its devices move.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sim_sound.h"

namespace {

// Checks the simulated board in two parts: SimSampleValue as a pure function of signal, sample
// index, rate and bit depth, then capture, playback and format queries on a board driven by a
// manual clock. Time passes only through Clock->Advance, in microseconds, and the tests call
// Board.Poll() afterwards to bring headers and positions up to date. Expected counts are therefore
// exact: elapsed time multiplied by the sampling rate, with the fraction dropped.
TEST(SimSignal, EachWaveformHasItsShapeInBothPrecisions) {
  TSimSignal sine{TSimWaveform::Sine, 1000.0, 0.5};
  // A quarter period of 1000 Hz at 8000 Hz is two samples.
  EXPECT_EQ(SimSampleValue(sine, 0, 8000, 16), 0);
  // One period is 8 samples, so index 2 is the crest and index 6 the trough; level 0.5 puts them
  // at half of full scale.
  EXPECT_EQ(SimSampleValue(sine, 2, 8000, 16), 16384);
  EXPECT_EQ(SimSampleValue(sine, 6, 8000, 16), -16384);
  // 8-bit samples are unsigned with their zero line at 128, while 16-bit samples are signed around
  // 0.
  EXPECT_EQ(SimSampleValue(sine, 0, 8000, 8), 128);
  EXPECT_EQ(SimSampleValue(sine, 2, 8000, 8), 128 + 64);

  TSimSignal silence{TSimWaveform::Silence, 0, 1};
  EXPECT_EQ(SimSampleValue(silence, 123, 11025, 8), 128);
  EXPECT_EQ(SimSampleValue(silence, 123, 11025, 16), 0);

  TSimSignal pulses{TSimWaveform::Impulses, 100.0, 1.0};  // every 110th sample at 11025 Hz
  EXPECT_EQ(SimSampleValue(pulses, 220, 11025, 16), 32767);
  EXPECT_EQ(SimSampleValue(pulses, 221, 11025, 16), 0);

  TSimSignal noise{TSimWaveform::Noise, 0, 0.25};
  std::vector<int32_t> a, b;
  // Interleaving the two series matters: a generator that advanced with each call would give a and
  // b different values for the same index.
  for (int i = 0; i < 1000; ++i) {
    a.push_back(SimSampleValue(noise, i, 11025, 16));
    b.push_back(SimSampleValue(noise, i, 11025, 16));
  }
  EXPECT_EQ(a, b) << "the same on every run";
  // Level 0.25 of the 16-bit range bounds the noise at 8192 either way.
  EXPECT_LE(*std::max_element(a.begin(), a.end()), 8192);
  EXPECT_GE(*std::min_element(a.begin(), a.end()), -8192);
  EXPECT_GT(std::count_if(a.begin(), a.end(), [](int32_t v) { return v > 4000; }), 100) << "and it spreads";
}

class SimBoardTest : public ::testing::Test {
 protected:
  // Must stay declared before Board, which is initialised from it; members are built in
  // declaration order.
  std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
  TSimSoundSystem Board{Clock};
  TWaveFormat Format;  // 11025 Hz, 8-bit mono
};

// Headers queued behind one another are filled in turn without a sample lost
// between them; a ramp shows every sample's place.
TEST_F(SimBoardTest, QueuedHeadersAreFilledInTurnWithoutAGap) {
  Board.Inputs().front().Signal = {TSimWaveform::Ramp, 0.0, 1.0};
  std::unique_ptr<TWaveInDevice> in;
  ASSERT_EQ(Board.WaveInOpen(0, Format, in), TWaveResult::Ok);
  std::vector<uint8_t> a(100), b(100);
  TWaveHeader ha{a.data(), 100}, hb{b.data(), 100};
  ASSERT_EQ(in->AddBuffer(&ha), TWaveResult::Ok);
  ASSERT_EQ(in->AddBuffer(&hb), TWaveResult::Ok);
  EXPECT_EQ(in->AddBuffer(&ha), TWaveResult::Error) << "already queued";
  ASSERT_EQ(in->Start(), TWaveResult::Ok);
  // 15 ms at 11025 Hz is 165.375 samples: 100 complete the first header and 65 go into the second.
  Clock->Advance(15000);  // 165 samples
  Board.Poll();
  EXPECT_NE(ha.Flags & WHDR_DONE, 0u);
  EXPECT_EQ(hb.Flags & WHDR_DONE, 0u);
  EXPECT_EQ(hb.BytesRecorded, 65u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a[i], static_cast<uint8_t>(i));
  for (int i = 0; i < 65; ++i) ASSERT_EQ(b[i], static_cast<uint8_t>(100 + i));
  // Reset hands back a header that is only partly filled, marking it done.
  in->Reset();
  EXPECT_NE(hb.Flags & WHDR_DONE, 0u);
}

TEST_F(SimBoardTest, CaptureFillsAtTheSamplingRateAndDropsWhatNobodyQueued) {
  std::unique_ptr<TWaveInDevice> in;
  ASSERT_EQ(Board.WaveInOpen(0, Format, in), TWaveResult::Ok);
  std::unique_ptr<TWaveInDevice> second;
  EXPECT_EQ(Board.WaveInOpen(0, Format, second), TWaveResult::Allocated) << "one program at a time";

  std::vector<uint8_t> buffer(1000);
  TWaveHeader h{buffer.data(), 1000};
  ASSERT_EQ(in->AddBuffer(&h), TWaveResult::Ok);
  ASSERT_EQ(in->Start(), TWaveResult::Ok);
  Clock->Advance(50000);  // 551.25 samples
  Board.Poll();
  EXPECT_EQ(h.BytesRecorded, 551u);
  EXPECT_EQ(in->GetPosition(), 551u);
  EXPECT_EQ(h.Flags & WHDR_DONE, 0u);
  // The clock now stands at 1102.5 samples. The buffer takes the 449 it still lacks and the rest
  // is dropped.
  Clock->Advance(50000);
  Board.Poll();
  EXPECT_EQ(h.BytesRecorded, 1000u);
  EXPECT_NE(h.Flags & WHDR_DONE, 0u);

  Clock->Advance(100000);  // 1102 samples with no buffer queued: lost
  Board.Poll();
  // A finished header may be queued again: its done flag is cleared and its count restarts, which
  // is why 110 is expected below and not 1110.
  ASSERT_EQ(in->AddBuffer(&h), TWaveResult::Ok);
  EXPECT_EQ(h.Flags & WHDR_DONE, 0u);
  Clock->Advance(10000);
  Board.Poll();
  EXPECT_EQ(h.BytesRecorded, 110u);
  // The signal is continuous in time: the first new byte is sample 2205 of the tone.
  EXPECT_EQ(buffer[0], SimSampleValue({}, 2205, 11025, 8));

  in->Reset();
  EXPECT_NE(h.Flags & WHDR_DONE, 0u);
  EXPECT_EQ(in->GetPosition(), 0u);
  // Destroying the device object is what releases the input on the board.
  in.reset();
  EXPECT_EQ(Board.OpenInputs(), 0);
}

TEST_F(SimBoardTest, PlaybackMovesAtTheSamplingRateAndEndsDone) {
  Format.BitsPerSample = 16;
  Format.BlockAlign = 2;
  std::unique_ptr<TWaveOutDevice> out;
  ASSERT_EQ(Board.WaveOutOpen(0, Format, out), TWaveResult::Ok);
  std::vector<uint8_t> data(4000);
  TWaveHeader h{data.data(), 4000};
  ASSERT_EQ(out->Write(&h), TWaveResult::Ok);
  // This is 1102.5 samples; only whole ones count, and the position is in bytes, so it reads 2204
  // and not 2205.
  Clock->Advance(100000);
  Board.Poll();
  EXPECT_EQ(out->GetPosition(), 2204u);  // 1102 samples
  Clock->Advance(100000);
  Board.Poll();
  // By now 2205 samples, or 4410 bytes, could have played, but the position stops at the end of
  // the data.
  EXPECT_EQ(out->GetPosition(), 4000u);
  EXPECT_NE(h.Flags & WHDR_DONE, 0u);
}

TEST_F(SimBoardTest, QueriesFollowTheConfiguredRates) {
  // Input 0 accepts only the listed rates, so 22051 fails beside 22050; input 1 accepts 45000 and
  // refuses 45001.
  Board.Inputs() = {TSimInputConfig::Standard({11025, 22050}), TSimInputConfig::SB16()};
  auto at = [&](int id, uint32_t rate, uint16_t bits = 8) {
    TWaveFormat f = Format;
    f.SamplesPerSec = rate;
    f.BitsPerSample = bits;
    return Board.WaveInQuery(id, f);
  };
  EXPECT_EQ(at(0, 22050), TWaveResult::Ok);
  EXPECT_EQ(at(0, 22051), TWaveResult::BadFormat);
  EXPECT_EQ(at(0, 44100), TWaveResult::BadFormat);
  EXPECT_EQ(at(1, 45000, 16), TWaveResult::Ok);
  EXPECT_EQ(at(1, 45001), TWaveResult::BadFormat);
  // Changed on the live board: later queries and capabilities must both follow the new setting.
  Board.Inputs()[1].Offers16Bit = false;
  EXPECT_EQ(at(1, 11025, 16), TWaveResult::BadFormat);
  TWaveCaps caps;
  ASSERT_TRUE(Board.WaveInGetDevCaps(1, caps));
  EXPECT_EQ(caps.Name, "SB16 Wave In");
  EXPECT_EQ(caps.Formats & 0x0CCC, 0u);
}

}  // namespace
