// SPDX-License-Identifier: GPL-3.0-or-later
// The columns a run gathers, down a real pipe to a reader on another thread:
// every column arrives once, in order and whole, also when the writer's
// buffer fills while the reader is still away, and the writer neither hangs
// nor dies when the reader goes early.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "picture_stream.h"

namespace {

struct TReceived final : TPictureStreamSink {
  std::vector<TOverviewLayout> Layouts;
  std::vector<int16_t> FFTSizes;
  std::vector<int> Indexes;
  std::vector<uint32_t> Peaks;
  std::vector<std::vector<uint32_t>> Columns;
  int Bins = 0;

  void Start(const TAnalyzerSettings& settings, const TOverviewLayout& layout) override {
    Layouts.push_back(layout);
    FFTSizes.push_back(settings.FFTSize);
    Bins = settings.FFTSize / 2;
  }
  void TakeColumn(int index, const uint32_t* magnitudes, uint32_t peak) override {
    Indexes.push_back(index);
    Peaks.push_back(peak);
    Columns.emplace_back(magnitudes, magnitudes + Bins);
  }
};

TAnalyzerSettings Settings(int16_t fft) {
  TAnalyzerSettings settings;
  settings.FFTSize = fft;
  settings.SamplingRate = 44100;
  settings.SetSampleWidth(16);
  return settings;
}

uint32_t Value(int64_t block, int bin) { return static_cast<uint32_t>(block * 131 + bin * 7 + 1); }

// A run's gathering by hand: `blocks` blocks, each its own column, handed in
// one stripe as a run in block order hands them.
void Gather(TPictureGather& gather, const TAnalyzerSettings& settings, int64_t blocks) {
  gather.Begin(settings, blocks);
  gather.BeginStripes(1, 16, 1);
  const int bins = settings.FFTSize / 2;
  for (int64_t block = 0; block < blocks; ++block) {
    const TPictureGather::TColumnStripe stripe = gather.StripeOf(block, 0);
    ASSERT_NE(stripe.Values, nullptr);
    for (int bin = 0; bin < bins; ++bin) stripe.Values[bin] = Value(block, bin);
    gather.StripeTaken(stripe);
    gather.CountBlocks(1);
    gather.HandOnColumns();
  }
  gather.End(blocks);
}

TEST(PictureStreamTest, EveryColumnArrivesWholeAndInOrderThoughTheBufferFills) {
  const struct {
    int16_t FFT;
    int64_t Blocks;
    bool SecondLayout;  // a file whose length is found by reading it is gathered again
  } cases[] = {
      // 4 MB of columns against a pipe of 64 KB and a buffer of 256 KB.
      {4096, 500, false},
      {256, 3000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.FFT) + " points, " + std::to_string(c.Blocks) + " blocks");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const TPictureRequest request{"out.png", "", 640, 480};
    std::thread writer([&] {
      TPictureStream stream(ends[1], request, 256 * 1024);
      Gather(stream, Settings(c.FFT), c.Blocks);
      EXPECT_TRUE(stream.Complete());
      if (c.SecondLayout) {
        stream.KnownBlocks = c.Blocks / 2;
        Gather(stream, Settings(c.FFT), c.Blocks / 2);
      }
      EXPECT_TRUE(stream.Finish(true));
    });
    // The reader comes late, as the picture program does while it loads.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TPictureStreamReader reader(ends[0]);
    TPictureRequest got;
    ASSERT_EQ(reader.ReadRequest(got), TRequestRead::Read);
    EXPECT_EQ(got.PngFile, "out.png");
    EXPECT_EQ(got.SvgFile, "");
    EXPECT_EQ(got.Width, 640);
    EXPECT_EQ(got.Height, 480);
    TReceived received;
    EXPECT_EQ(reader.ReadRest(received), TStreamEnd::Draw);
    writer.join();
    close(ends[0]);

    const int bins = c.FFT / 2;
    const int64_t total = c.Blocks + (c.SecondLayout ? c.Blocks / 2 : 0);
    ASSERT_EQ(received.Layouts.size(), c.SecondLayout ? 2u : 1u);
    EXPECT_EQ(received.Layouts[0].Columns, c.Blocks);
    EXPECT_EQ(received.FFTSizes[0], c.FFT);
    ASSERT_EQ(static_cast<int64_t>(received.Indexes.size()), total);
    for (int64_t i = 0; i < total; ++i) {
      const int64_t block = i < c.Blocks ? i : i - c.Blocks;
      ASSERT_EQ(received.Indexes[static_cast<size_t>(i)], block);
      std::vector<uint32_t> want(static_cast<size_t>(bins));
      for (int bin = 0; bin < bins; ++bin) want[static_cast<size_t>(bin)] = Value(block, bin);
      ASSERT_EQ(received.Columns[static_cast<size_t>(i)], want) << "column " << i;
      // The largest bin from bin 5 on, the last here.
      EXPECT_EQ(received.Peaks[static_cast<size_t>(i)], Value(block, bins - 1));
    }
  }
}

// A reader that goes after a little: the writer's run goes on to its end
// (the tool still gives its results), and says the stream broke.
TEST(PictureStreamTest, AReaderThatGoesEarlyNeitherHoldsUpNorEndsTheWriter) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread reader([&] {
    char some[10000];
    EXPECT_GT(read(ends[0], some, sizeof some), 0);
    close(ends[0]);
  });
  TPictureStream stream(ends[1], {"out.png", "", 640, 480}, 256 * 1024);
  Gather(stream, Settings(4096), 500);
  EXPECT_TRUE(stream.Complete());
  EXPECT_FALSE(stream.Finish(true));
  reader.join();
}

// What is not this build's stream, or no stream at all, is never read as one.
TEST(PictureStreamTest, AStreamOfAnotherBuildOrNoneIsRefused) {
  const struct {
    std::string Bytes;
    TRequestRead Want;
  } cases[] = {
      {"", TRequestRead::Ended},
      {std::string(64, 'x'), TRequestRead::OtherBuild},
      {"SPKV", TRequestRead::Ended},  // cut short before its header ends
  };
  for (const auto& c : cases) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], c.Bytes.data(), c.Bytes.size()), static_cast<ssize_t>(c.Bytes.size()));
    close(ends[1]);
    TPictureStreamReader reader(ends[0]);
    TPictureRequest request;
    EXPECT_EQ(reader.ReadRequest(request), c.Want) << c.Bytes.size() << " bytes";
    close(ends[0]);
  }
}

}  // namespace
