// SPDX-License-Identifier: GPL-3.0-or-later
// The Recorder's journal: what is recorded is on disk as it comes, survives a
// SIGKILL but for about a second, comes back whole as an unsaved document,
// and goes when the recording is saved or thrown away.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquisition/sim_fixture.h"
#include "support/scratch_dir.h"

namespace {

constexpr size_t HeaderBytes = 44;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

size_t JournalCount() {
  const std::string folder = TRecordingJournal::Folder();
  std::error_code error;
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) n += entry.is_regular_file();
  return n;
}

class RecordingJournalTest : public TSimRunTest {
 protected:
  RecordingJournalTest() {
    Analyzer.Settings.OpMode = ModeRecorder;
    UseFormat(11025, 16);
  }
  ~RecordingJournalTest() override {
    std::error_code error;
    std::filesystem::remove_all(TRecordingJournal::Folder(), error);
  }
  std::vector<uint8_t> Recorded() const {
    return std::vector<uint8_t>(Analyzer.Document.Data.begin(),
                                Analyzer.Document.Data.begin() + Analyzer.Document.DataLength);
  }
};

TEST_F(RecordingJournalTest, TheJournalHoldsEverySampleRecordedAndAProperHeader) {
  Analyzer.Run.ActionRec();
  ASSERT_EQ(Analyzer.Run.RunState, StateRecording);
  for (int i = 0; i < 150; ++i) Tick(10);
  const std::string path = Analyzer.Run.Journal.Path();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.rfind(TRecordingJournal::Folder() + "/", 0), 0u) << path;
  Analyzer.Run.ActionStop();

  const std::vector<uint8_t> file = ReadFile(path);
  ASSERT_GE(file.size(), HeaderBytes);
  const std::vector<uint8_t> body(file.begin() + HeaderBytes, file.end());
  EXPECT_EQ(body, Recorded()) << "the journal holds the recording byte for byte";
  EXPECT_EQ(Le32(file, 40), Analyzer.Document.DataLength) << "the data size is brought up to date";
  EXPECT_EQ(Le32(file, 4), Analyzer.Document.DataLength + 36);
  EXPECT_EQ(Le32(file, 24), 11025u);

  // A second recording into the same untitled document: the journal holds both.
  Analyzer.Run.ActionRec();
  for (int i = 0; i < 50; ++i) Tick(10);
  Analyzer.Run.ActionStop();
  const std::string second = Analyzer.Run.Journal.Path();
  const std::vector<uint8_t> again = ReadFile(second);
  EXPECT_EQ(std::vector<uint8_t>(again.begin() + HeaderBytes, again.end()), Recorded());
  EXPECT_EQ(JournalCount(), 1u) << "one journal per recording document";
}

// How the journal goes: Save writes the file and the journal goes; Close
// with No lets the recording go and the journal with it.
TEST_F(RecordingJournalTest, SavingOrDiscardingTheRecordingRemovesTheJournal) {
  TScratchDir dir;
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "saved" : "discarded");
    Analyzer.Run.ActionRec();
    for (int i = 0; i < 30; ++i) Tick(10);
    Analyzer.Run.ActionStop();
    ASSERT_EQ(JournalCount(), 1u);
    Shell.Clear();
    if (save) {
      Shell.SaveAnswers = {dir / "kept.wav"};
      ASSERT_TRUE(Analyzer.Document.CMFileSaveAs());
      EXPECT_EQ(JournalCount(), 0u);
      Analyzer.Document.CloseDocument();
    } else {
      Shell.Answers = {IDNO};  // "File has changed. Save file before closing?"
      Analyzer.Document.CloseDocument();
      EXPECT_EQ(Analyzer.Document.DocLoaded, 0);
      EXPECT_EQ(JournalCount(), 0u);
    }
  }
}

// A program killed while it records leaves a journal that the next start
// finds (its header repaired to what reached the disk) and opens as the
// unsaved recording.
TEST_F(RecordingJournalTest, AKilledRecordingComesBackAsAnUnsavedDocument) {
  const uint32_t second = 11025 * 2;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Analyzer.Run.ActionRec();
    for (int i = 0; i < 300; ++i) {  // 3 s of sound in 1.5 s of real time
      Tick(10);
      usleep(5000);
    }
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  const std::vector<TJournalFound> found = TRecordingJournal::FindOrphans();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].SamplesPerSec, 11025u);
  EXPECT_EQ(found[0].BytesPerSample, 2u);
  EXPECT_GE(found[0].DataBytes, 2u * second) << "at most about a second is lost";
  EXPECT_LE(found[0].DataBytes, 3u * second);

  // A journal whose program runs is no orphan.
  Analyzer.Run.ActionRec();
  Tick(10);
  EXPECT_EQ(TRecordingJournal::FindOrphans().size(), 1u) << "the running recording's own journal is not offered";
  Analyzer.Run.ActionStop();
  Shell.Answers = {IDNO};
  Analyzer.Document.CloseDocument();

  ASSERT_TRUE(Analyzer.Document.OpenRecordingJournal(found[0].Path));
  EXPECT_EQ(Analyzer.Document.DocUntitled, 1);
  EXPECT_EQ(Analyzer.Document.DocModified, 1);
  EXPECT_EQ(Analyzer.Document.DataLength, found[0].DataBytes);
  EXPECT_TRUE(Analyzer.Document.FileName.empty()) << "Save asks for a name: the journal is no place for it";
  EXPECT_TRUE(std::filesystem::exists(found[0].Path)) << "kept until the recording is saved or discarded";
  Shell.Answers = {IDNO};
  Analyzer.Document.CloseDocument();
  EXPECT_FALSE(std::filesystem::exists(found[0].Path));
}

}  // namespace
