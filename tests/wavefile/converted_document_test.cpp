// SPDX-License-Identifier: GPL-3.0-or-later
// Documents of files the wave reader does not take byte for byte: the channel
// question, what the document remembers of its source, and saving a converted
// copy without ever replacing the original.

#include <functional>

#include "resources/ids.h"
#include "resources/string_table.h"
#include "wave_fixture.h"

namespace {

// ASSERT_EQ leaves just this function: the test is marked as failed but runs on, possibly without
// the file it wanted.
void RunCommand(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Writes 800 samples at 8000 Hz, a tenth of a second, and returns the path. Rate and channel count
// are given for both the null input and the output, so sox has nothing to resample or mix. The
// extension in the name picks the file format.
std::string Sox(const TScratchDir& dir, const std::string& name, const std::string& options, int channels = 1) {
  std::string path = dir / name, format = "-r 8000 -c " + std::to_string(channels);
  RunCommand("sox -q " + format + " -n " + format + " " + options + " " + path + " synth 800s sine 1000 vol 0.5");
  return path;
}

TEST(ConvertedDocument, OnlyAFileWithSeveralChannelsAsksWhichOne) {
  TScratchDir dir;
  const std::string mono = Sox(dir, "mono.flac", "-b 16");
  const std::string four = Sox(dir, "four.wav", "-b 16", 4);
  struct TCase {
    const char* Name;
    std::string Path;
    std::vector<int> Answers;
    std::vector<int> Questions;  // the channel counts asked about
    bool Loaded;
    int Channel;
  };
  const TCase cases[] = {
      {"mono FLAC", mono, {}, {}, true, 1},
      {"four channels, the mix", four, {0}, {4}, true, ChannelMix},
      {"four channels, the third", four, {3}, {4}, true, 3},
      {"four channels, cancelled", four, {-1}, {4}, false, 0},
      {"four channels, a fifth", four, {5}, {4}, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDocumentFixture f;
    f.Shell.ChannelAnswers.assign(c.Answers.begin(), c.Answers.end());
    f.Load(c.Path);
    EXPECT_EQ(f.Shell.ChannelQuestions, c.Questions);
    EXPECT_EQ(f.Analyzer.Document.DocLoaded, c.Loaded ? 1 : 0);
    if (!c.Loaded) {
      // Cancelling is no failure: nothing to report. A channel that is not there is.
      EXPECT_EQ(f.Shell.Messages.size(), c.Answers[0] < 0 ? 0u : 1u);
      EXPECT_EQ(f.Shell.Caption, "Velkor");
      continue;
    }
    EXPECT_TRUE(f.Shell.Messages.empty());
    EXPECT_EQ(f.Analyzer.Document.DocSource.Channel, c.Channel);
    EXPECT_EQ(f.Analyzer.Document.DocConverted, 1);
    EXPECT_EQ(f.Analyzer.Settings.BitsPerSample(), 16);
    EXPECT_EQ(f.Analyzer.Document.DataLength, 1600u);
    EXPECT_EQ(f.Shell.Caption, "Velkor [" + c.Path + "]");
  }
}

TEST(ConvertedDocument, CancellingTheChannelQuestionKeepsTheOpenDocument) {
  TScratchDir dir;
  const std::string first = Sox(dir, "first.flac", "-b 16");
  const std::string stereo = Sox(dir, "stereo.wav", "-b 16", 2);
  // Open and a dropped file take the same path; the mix, then a cancel, then channel 2.
  const std::function<void(TDocumentFixture&, const std::string&)> opens[] = {
      [](TDocumentFixture& f, const std::string& path) {
        f.Shell.OpenAnswers = {path};
        f.Analyzer.Document.CMFileOpen();
      },
      [](TDocumentFixture& f, const std::string& path) { f.Analyzer.Document.OpenDroppedFile(path); },
  };
  for (const auto& open : opens) {
    TDocumentFixture f;
    f.Load(first);
    ASSERT_EQ(f.Analyzer.Document.DocLoaded, 1);
    const auto samples = f.Analyzer.Document.Data;
    const int changes = f.Shell.DocumentChanges;

    f.Shell.ChannelAnswers = {-1};
    open(f, stereo);
    EXPECT_EQ(f.Shell.ChannelQuestions, std::vector<int>{2});
    EXPECT_EQ(f.Analyzer.Document.DocLoaded, 1);
    EXPECT_EQ(f.Analyzer.Document.FileName, first);
    EXPECT_EQ(f.Analyzer.Document.Data, samples);
    EXPECT_EQ(f.Shell.Caption, "Velkor [" + first + "]");
    EXPECT_EQ(f.Shell.DocumentChanges, changes);
    EXPECT_TRUE(f.Shell.Messages.empty());

    // Answered, the question is put once and the new document replaces the old.
    f.Shell.ChannelAnswers = {2};
    open(f, stereo);
    EXPECT_EQ(f.Shell.ChannelQuestions, (std::vector<int>{2, 2}));
    EXPECT_EQ(f.Analyzer.Document.FileName, stereo);
    EXPECT_EQ(f.Analyzer.Document.DocSource.Channel, 2);
    EXPECT_EQ(f.Shell.Caption, "Velkor [" + stereo + "]");
  }
}

TEST(ConvertedDocument, SaveGoesThroughSaveAsWithANameBesideTheSource) {
  TScratchDir dir;
  struct TCase {
    const char* Name;
    std::string Source;
    std::string Proposal;
  };
  // The FLAC file can take its own name with the new extension. For the wave file that would be
  // the source itself, so the proposal adds "-mono".
  const TCase cases[] = {
      {"FLAC", Sox(dir, "song.flac", "-b 16"), dir / "song.wav"},
      {"stereo wave", Sox(dir, "duet.wav", "-b 16", 2), dir / "duet-mono.wav"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBytes original = ReadBytes(c.Source);
    TDocumentFixture f;
    f.Load(c.Source);
    ASSERT_EQ(f.Analyzer.Document.DocLoaded, 1);

    // Accepting the proposal writes the copy; choosing the source is refused.
    f.Shell.SaveAnswers = {c.Source, c.Proposal};
    // Each Save dialog uses up one answer. This first call gets the source's own path, is refused
    // with a message and ends there, without asking again; the second call gets the proposal.
    f.Analyzer.Document.CMFileSave();
    ASSERT_EQ(f.Shell.SaveProposals.size(), 1u);
    EXPECT_EQ(f.Shell.SaveProposals[0], c.Proposal);
    ASSERT_EQ(f.Shell.Messages.size(), 1u);
    EXPECT_EQ(f.LastMessage().Text, LoadResString(StrNotOverSource));
    EXPECT_EQ(ReadBytes(c.Source), original);
    EXPECT_EQ(f.Analyzer.Document.FileName, c.Source);

    f.Analyzer.Document.CMFileSave();
    EXPECT_EQ(ReadBytes(c.Source), original);
    EXPECT_EQ(f.Analyzer.Document.FileName, c.Proposal);
    EXPECT_EQ(f.Shell.Caption, "Velkor [" + c.Proposal + "]");
    // From here on the document belongs to the copy, so the flag that sent Save through Save As is
    // cleared.
    EXPECT_EQ(f.Analyzer.Document.DocConverted, 0);
    TBytes copy = ReadBytes(c.Proposal);
    // A header of 44 bytes, then 800 samples of 2 bytes.
    ASSERT_EQ(copy.size(), 44u + 1600u);
    EXPECT_EQ(TBytes(copy.begin() + 44, copy.end()), f.Analyzer.Document.Data);

    // The copy is an ordinary wave file now: Save writes it in place.
    f.Analyzer.Document.CMFileSave();
    // A dialog would have logged a third proposal, so a count still at 2 shows that Save asked
    // nothing.
    EXPECT_EQ(f.Shell.SaveProposals.size(), 2u);
    EXPECT_EQ(ReadBytes(c.Proposal), copy);
  }
}

TEST(ConvertedDocument, RefusalsNameTheReason) {
  TScratchDir dir;
  TBytes tone = ReadBytes(SoxTone(dir, "tone.wav", 8000, 16, 100));
  PutLE16(tone, 20, 0x1234);  // an encoding nobody knows
  WriteBytes(dir / "odd.wav", tone);
  WriteBytes(dir / "text.wav", TBytes{'h', 'e', 'l', 'l', 'o', '\n'});
  // A FLAC stream of no samples: it opens, and gives nothing.
  ASSERT_EQ(std::system(("flac -s -f --force-raw-format --endian=little --sign=signed --channels=1 --bps=16 "
                         "--sample-rate=8000 -o " + dir / "empty.flac" + " - </dev/null").c_str()), 0);
  struct TCase {
    std::string Path;
    std::string Text;
    std::string Reason;  // what the document keeps for a caller that names the file itself
  };
  const TCase cases[] = {
      {dir / "odd.wav", "This sound file is not supported: format tag 0x1234 (1 channel, 16 bits).",
       "This sound file is not supported: format tag 0x1234 (1 channel, 16 bits)."},
      {dir / "text.wav", "Cannot read " + dir / "text.wav" + ": not a sound file.", "not a sound file"},
      {dir / "missing.wav", "Failure Opening file: " + dir / "missing.wav", "No such file or directory"},
      {dir / "empty.flac", "Cannot read " + dir / "empty.flac" + ": no samples.", "no samples"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    TDocumentFixture f;
    f.Load(c.Path);
    EXPECT_EQ(f.Analyzer.Document.DocLoaded, 0);
    ASSERT_EQ(f.Shell.Messages.size(), 1u);
    EXPECT_EQ(f.LastMessage().Text, c.Text);
    EXPECT_EQ(f.LastMessage().Icon(), MB_ICONHAND);
    EXPECT_EQ(f.Analyzer.Document.RefusalReason, c.Reason);
  }
}

// A cut or streamed file loads what it holds, and the shell is told.
TEST(ConvertedDocument, ACutFileLoadsWhatItHoldsAndSaysSo) {
  TScratchDir dir;
  TBytes tone = ReadBytes(SoxTone(dir, "tone.wav", 8000, 16, 500));
  // Offset 40 is the size field of the data chunk. The claimed size runs far past the end of the
  // file, so the length must come from what is there: 500 samples of 2 bytes, 1000 bytes.
  PutLE32(tone, 40, 0xFFFFFFFFu);
  WriteBytes(dir / "streamed.wav", tone);
  TDocumentFixture f;
  f.Load(dir / "streamed.wav");
  ASSERT_EQ(f.Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(f.Analyzer.Document.DataLength, 1000u);
  EXPECT_TRUE(f.Analyzer.Document.DocSource.Truncated);
  EXPECT_EQ(f.Analyzer.Document.DocConverted, 0) << "a wave reader's file is saved in place";
  EXPECT_TRUE(f.Shell.Messages.empty());
  EXPECT_EQ(f.Shell.DocumentChanges, 1) << "which redraws the status bar";

  // Closing has to reset what is remembered of the source, or the next document would inherit the
  // truncated mark.
  f.Analyzer.Document.CMFileClose();
  EXPECT_FALSE(f.Analyzer.Document.DocSource.Truncated);
  EXPECT_EQ(f.Analyzer.Document.DocSource.SourceFormat, "");
}

}  // namespace
