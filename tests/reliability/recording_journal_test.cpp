// SPDX-License-Identifier: GPL-3.0-or-later
// The Recorder's journal: what is recorded is on disk as it comes, survives a
// SIGKILL but for about a second, comes back whole as an unsaved document,
// and goes when the recording is saved or thrown away.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquisition/sim_fixture.h"
#include "reliability/full_disk.h"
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
  Analyzer.ActionRec();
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
  Analyzer.ActionRec();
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
    Analyzer.ActionRec();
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
    Analyzer.ActionRec();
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
  Analyzer.ActionRec();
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

// The journal's folder for one test, the test run's own given back after.
class TStateFolder {
 public:
  explicit TStateFolder(const std::string& folder) {
    if (const char* now = std::getenv("XDG_STATE_HOME")) Saved = now;
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
  }
  ~TStateFolder() { setenv("XDG_STATE_HOME", Saved.c_str(), 1); }
  TStateFolder(const TStateFolder&) = delete;
  TStateFolder& operator=(const TStateFolder&) = delete;

 private:
  std::string Saved;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A journal that cannot be made or stops being written: the user is told
// once, naming the file and the reason, without a box that would stop the
// recording; the recording goes on in memory and saves whole.
TEST_F(RecordingJournalTest, AJournalThatFailsIsToldOnceAndTheRecordingSavesWhole) {
  enum class TFault { DiskFullAtStart, DiskFillsWhileRecording, FolderIsAFile };
  struct TCase {
    const char* Name;
    TFault Fault;
    const char* Reason;
    bool NeedsDisk;
  };
  const TCase cases[] = {
      {"disk full at the start", TFault::DiskFullAtStart, "No space left on device", true},
      {"disk fills while recording", TFault::DiskFillsWhileRecording, "No space left on device", true},
      {"state folder is a file", TFault::FolderIsAFile, "Not a directory", false},
  };
  TScratchDir saved;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFullDisk disk;
    TScratchDir plain;
    if (c.NeedsDisk && !disk.Mounted) {
      std::printf("[  SKIPPED ] %s: no small disk can be mounted here (needs root)\n", c.Name);
      continue;
    }
    const std::string state = c.NeedsDisk ? disk / "state" : plain.Path;
    TStateFolder folder(state);
    std::filesystem::create_directories(state);
    if (c.Fault == TFault::FolderIsAFile) std::ofstream(state + "/velkor") << "not a folder";
    if (c.Fault == TFault::DiskFullAtStart) disk.Fill();

    Shell.Clear();
    Analyzer.ActionRec();
    ASSERT_EQ(Analyzer.Run.RunState, StateRecording);
    for (int i = 0; i < 50; ++i) Tick(10);
    const std::string journal = Analyzer.Run.Journal.Path();
    if (c.Fault == TFault::DiskFillsWhileRecording) {
      ASSERT_TRUE(Shell.Notices.empty()) << "the journal works until the disk is full";
      ASSERT_FALSE(journal.empty());
      disk.Fill();
    }
    for (int i = 0; i < 100; ++i) Tick(10);
    EXPECT_EQ(Analyzer.Run.RunState, StateRecording) << "the recording goes on";
    Analyzer.Run.ActionStop();

    ASSERT_EQ(Shell.Notices.size(), 1u) << "told once";
    const std::string& told = Shell.Notices[0];
    EXPECT_TRUE(Contains(told, c.Fault == TFault::DiskFillsWhileRecording ? journal : TRecordingJournal::Folder()))
        << "the file is named: " << told;
    EXPECT_TRUE(Contains(told, c.Reason)) << "the reason is given: " << told;
    EXPECT_TRUE(Shell.Messages.empty()) << "no box holds the recording up";

    const std::vector<uint8_t> recorded = Recorded();
    ASSERT_GT(recorded.size(), 11025u * 2) << "1.5 s recorded";
    Shell.SaveAnswers = {saved / (std::string(c.Name) + ".wav")};
    ASSERT_TRUE(Analyzer.Document.CMFileSaveAs());
    const std::vector<uint8_t> file = ReadFile(saved / (std::string(c.Name) + ".wav"));
    ASSERT_EQ(file.size(), HeaderBytes + recorded.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + HeaderBytes, file.end()), recorded) << "saved whole";
    Analyzer.Document.CloseDocument();
  }
}

}  // namespace
