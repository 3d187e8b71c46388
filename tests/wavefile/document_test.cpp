// SPDX-License-Identifier: GPL-3.0-or-later
// The document operations and File command flows, with what the user sees.

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "wave_fixture.h"

namespace {

constexpr int CmClose = 141, CmSave = 24333, CmSaveAs = 24334, CmDevice = 172;
const std::string SavePrompt = "File has changed. Save file before closing?";

// Sorted, because directory_iterator gives entries in no fixed order and the listings are compared
// with each other.
std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Dir must be declared before the tones, which are written into it during construction. Both tones
// differ from the starting format of 11025 Hz and 8 bits, Tone8 in rate alone and Tone16 in rate
// and width, so loading either one changes the settings.
class DocumentTest : public ::testing::Test, public TDocumentFixture {
 protected:
  TScratchDir Dir;
  std::string Tone8 = SoxTone(Dir, "tone8.wav", 8000, 8, 1001);
  std::string Tone16 = SoxTone(Dir, "tone16.wav", 22050, 16, 2000);

  // The device command runs opposite to the other three: it is enabled just while no document is
  // open.
  void ExpectMenus(bool documentOpen) {
    EXPECT_EQ(Shell.MenuEnabled[CmClose], documentOpen);
    EXPECT_EQ(Shell.MenuEnabled[CmSave], documentOpen);
    EXPECT_EQ(Shell.MenuEnabled[CmSaveAs], documentOpen);
    EXPECT_EQ(Shell.MenuEnabled[CmDevice], !documentOpen);
  }
  // A recording made into the loaded file: the samples differ from the file's.
  void ModifyLoaded() {
    // Inverting all bits changes the byte whatever its value, so the samples surely differ from
    // the file's. The document must be loaded and not empty. The flag is set by hand because the
    // write goes straight to Data.
    Analyzer.Document.Data[0] ^= 0xFF;
    Analyzer.Document.DocModified = 1;
  }
};

TEST_F(DocumentTest, LoadAdoptsTheFileAndCloseRestoresTheFormat) {
  Analyzer.Settings.OpMode = ModeRealTime;
  Analyzer.Settings.ShowTimeSeries = 1;
  Analyzer.Settings.PlotRangeDB = 48;
  Load(Tone16);
  ASSERT_EQ(Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(Shell.Caption, "Velkor [" + Tone16 + "]");
  ExpectMenus(true);
  EXPECT_EQ(Analyzer.Settings.OpMode, ModePostProcess);
  EXPECT_EQ(Shell.Raised(TSettingsChange::Mode), 1) << "the menu and the toolbar follow the file's mode";
  EXPECT_EQ(Shell.PositionUpdates.back(), 3);
  EXPECT_FALSE(Shell.SettingsChanges.empty()) << "the new rate and width reset the analysis";
  EXPECT_EQ(Shell.DocumentChanges, 1);
  EXPECT_EQ(Analyzer.Settings.PlotRangeDB, 96);
  EXPECT_EQ(Analyzer.Document.SavedSamplingRate, 11025);
  EXPECT_EQ(Analyzer.Document.SavedBytesPerSample, 1);

  Shell.Clear();
  Analyzer.Document.CMFileClose();
  EXPECT_EQ(Analyzer.Document.DocLoaded, 0);
  EXPECT_TRUE(Analyzer.Document.Data.empty());
  EXPECT_EQ(Analyzer.Document.DataLength + Analyzer.Document.BufferSize + Analyzer.Document.Position, 0u);
  EXPECT_EQ(Shell.Caption, "Velkor");
  ExpectMenus(false);
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 11025);
  EXPECT_EQ(Analyzer.Settings.BitsPerSample(), 8);
  EXPECT_EQ(Analyzer.Settings.FullScale(), 255);
  EXPECT_EQ(Analyzer.Settings.PlotRangeDB, 48);
  EXPECT_EQ(Shell.DocumentChanges, 1);
  EXPECT_EQ(Shell.PositionUpdates.back(), 3);
  EXPECT_TRUE(Shell.Messages.empty());
}

// The file has the 11025 Hz and 8 bits already in force, so neither loading nor closing may report
// a change of settings.
TEST_F(DocumentTest, AFileInTheFormatInForceChangesNoSettings) {
  std::string same = SoxTone(Dir, "same.wav", 11025, 8, 300);
  Load(same);
  Analyzer.Document.CMFileClose();
  EXPECT_TRUE(Shell.SettingsChanges.empty());
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 11025);
}

TEST_F(DocumentTest, OpenReplacesTheDocumentAndCancelKeepsIt) {
  Shell.OpenAnswers = {Tone8};
  Analyzer.Document.CMFileOpen();
  ASSERT_EQ(Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(Analyzer.Document.FileName, Tone8);
  EXPECT_EQ(Shell.BusyCount, 1);
  EXPECT_EQ(Shell.BusyDepth, 0);

  Analyzer.Run.StartRun();
  ASSERT_EQ(Analyzer.Run.RunState, StateRunning);
  Shell.OpenAnswers = {""};  // the dialog is cancelled
  Analyzer.Document.CMFileOpen();
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped) << "a File command stops the run first";
  EXPECT_FALSE(Shell.TimerSet);
  EXPECT_EQ(Analyzer.Document.FileName, Tone8);
  EXPECT_EQ(Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(Shell.Caption, "Velkor [" + Tone8 + "]");

  Shell.OpenAnswers = {Tone16};
  Analyzer.Document.CMFileOpen();
  EXPECT_EQ(Analyzer.Document.FileName, Tone16);
  EXPECT_EQ(Analyzer.Settings.BitsPerSample(), 16);
  EXPECT_EQ(Analyzer.Document.SavedSamplingRate, 11025) << "the format before the first file is what a close restores";
}

// Every flow that asks first stops on Cancel, with the document untouched.
TEST_F(DocumentTest, CancelInTheSavePromptStopsEveryFlow) {
  struct TFlow {
    const char* Name;
    std::function<void(TAnalyzer&)> Run;
  };
  // The flows share one loop because they must behave alike on Cancel. The exit flow also has a
  // result to check: CanClose returns false, which keeps the program open.
  const TFlow flows[] = {
      {"open", [](TAnalyzer& a) { a.Document.CMFileOpen(); }},
      {"new", [](TAnalyzer& a) { a.Document.CMFileNew(); }},
      {"drop", [this](TAnalyzer& a) { a.Document.OpenDroppedFile(Tone16); }},
      {"close", [](TAnalyzer& a) { a.Document.CMFileClose(); }},
      {"exit", [](TAnalyzer& a) { EXPECT_FALSE(a.Document.CanClose()); }},
  };
  for (const TFlow& flow : flows) {
    SCOPED_TRACE(flow.Name);
    Load(Tone8);
    ModifyLoaded();
    TBytes samples = Analyzer.Document.Data;
    // Clearing after the load removes its captions and menu states, so the checks for empty lists
    // below speak for the flow alone.
    Shell.Clear();
    Shell.OpenAnswers = {Tone16};
    Shell.Answers = {IDCANCEL};
    flow.Run(Analyzer);
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, SavePrompt);
    EXPECT_EQ(Shell.Messages[0].Caption, "");
    EXPECT_EQ(Shell.Messages[0].Flags, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    // The queued path is still there, so no dialog has taken it.
    EXPECT_EQ(Shell.OpenAnswers.size(), 1u) << "no Open dialog after Cancel";
    EXPECT_EQ(Analyzer.Document.DocLoaded, 1);
    EXPECT_EQ(Analyzer.Document.DocModified, 1);
    EXPECT_EQ(Analyzer.Document.FileName, Tone8);
    EXPECT_EQ(Analyzer.Document.Data, samples);
    EXPECT_TRUE(Shell.Captions.empty());
    EXPECT_TRUE(Shell.MenuEnabled.empty());
    // Leaves no unsaved change for the next flow, which loads its file afresh.
    Analyzer.Document.DocModified = 0;
  }
}

TEST_F(DocumentTest, SavePromptAnswers) {
  const std::string savedAs = Dir / "saved.wav";
  const std::string aFolder = Dir / "folder";
  std::filesystem::create_directory(aFolder);
  struct TCase {
    const char* Name;
    bool Untitled;
    int Answer;
    std::string SaveAsAnswer;  // "" cancels the dialog
    bool PointNameAtFolder;    // Save under FileName cannot write
    bool Result, StaysOpen;
    std::string WrittenTo;
  };
  // WrittenTo names where the samples must end up: "file" is the loaded file, "" means nowhere.
  // Result tells the caller whether to go on, and StaysOpen is its opposite in these cases:
  // QuerySave either closes the document and returns true, or keeps it and returns false.
  const TCase cases[] = {
      {"No discards", false, IDNO, "", false, true, false, ""},
      {"Yes saves under the file's name", false, IDYES, "", false, true, false, "file"},
      {"Yes with a failing write keeps the document", false, IDYES, "", true, false, true, ""},
      {"Yes on a recording asks for a name", true, IDYES, savedAs, false, true, false, savedAs},
      {"Yes, then Save As cancelled, keeps the document", true, IDYES, "", false, false, true, ""},
      {"No on a recording discards", true, IDNO, "", false, true, false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // An earlier case may have written this file, which would spoil the check that it does not
    // exist. The loaded file is made anew below for the same reason.
    std::filesystem::remove(savedAs);
    std::string file = SoxTone(Dir, "prompt.wav", 8000, 8, 500);
    TBytes original = ReadBytes(file);
    Load(file);
    ModifyLoaded();
    // A recording has no file of its own, so this flag sends a Yes through Save As instead of
    // writing to FileName.
    if (c.Untitled) Analyzer.Document.DocUntitled = 1;
    // A folder cannot be replaced by a file, so the write fails although the loaded file itself is
    // untouched.
    if (c.PointNameAtFolder) Analyzer.Document.FileName = aFolder;
    // Copied before the prompt, since closing the document empties Data.
    TBytes samples = Analyzer.Document.Data;
    Shell.Clear();
    Shell.Answers = {c.Answer};
    Shell.SaveAnswers = {c.SaveAsAnswer};

    EXPECT_EQ(Analyzer.Document.QuerySave(), c.Result);
    EXPECT_EQ(Analyzer.Document.DocLoaded, c.StaysOpen ? 1 : 0);
    EXPECT_EQ(Analyzer.Document.DocModified, c.StaysOpen ? 1 : 0);
    if (c.StaysOpen) {
      EXPECT_EQ(Analyzer.Document.Data, samples);
    }
    std::string written = c.WrittenTo == "file" ? file : c.WrittenTo;
    if (!written.empty()) {
      // Reads the result back through a second analyzer, so the document under test keeps its
      // state.
      TDocumentFixture check;
      check.Load(written);
      EXPECT_EQ(check.Analyzer.Document.Data, samples);
    }
    // Unless the loaded file was the target, it must still hold its first contents: the modified
    // sample may live in memory alone.
    if (written != file) {
      EXPECT_EQ(ReadBytes(file), original);
    }
    if (written != savedAs) {
      EXPECT_FALSE(std::filesystem::exists(savedAs));
    }
    // Cases that keep the document open leave it modified; clearing the flag and closing gives the
    // next case a fresh start.
    Analyzer.Document.DocModified = 0;
    Analyzer.Document.CloseDocument();
  }
}

TEST_F(DocumentTest, AFailedSaveKeepsTheOldFileAndTheDocument) {
  Load(Tone8);
  ModifyLoaded();
  TBytes original = ReadBytes(Tone8);
  auto before = FolderEntries(Dir.Path);

  // The disk fills up part-way: writes beyond 100 bytes fail.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  Analyzer.Document.CMFileSave();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);

  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_EQ(Shell.Messages[0].Text, "Failure writing wave file.\n\n" + Tone8 + ": File too large")
      << "the file and the system's reason are named";
  EXPECT_EQ(Shell.Messages[0].Icon(), MB_ICONHAND);
  EXPECT_EQ(ReadBytes(Tone8), original);
  EXPECT_EQ(FolderEntries(Dir.Path), before) << "no temporary file is left behind";
  EXPECT_EQ(Analyzer.Document.DocModified, 1);
  EXPECT_EQ(Analyzer.Document.FileName, Tone8);
  EXPECT_EQ(Shell.BusyDepth, 0);

  // Save As into a folder that does not exist, or onto a folder.
  const std::pair<std::string, const char*> targets[] = {{Dir / "no/such/folder.wav", "No such file or directory"},
                                                         {Dir.Path, "Is a directory"}};
  for (const auto& [target, reason] : targets) {
    Shell.Clear();
    Shell.SaveAnswers = {target};
    EXPECT_FALSE(Analyzer.Document.CMFileSaveAs());
    ASSERT_EQ(Shell.Messages.size(), 1u);
    EXPECT_EQ(Shell.Messages[0].Text, "Failure Opening file: " + target + "\n\n" + target + ": " + reason);
    EXPECT_EQ(Analyzer.Document.FileName, Tone8);
    EXPECT_EQ(Analyzer.Document.DocModified, 1);
    EXPECT_TRUE(Shell.Captions.empty());
  }

  // And a save that works replaces the file, keeping its permissions.
  std::filesystem::permissions(Tone8, std::filesystem::perms(0640));
  Shell.Clear();
  Analyzer.Document.CMFileSave();
  EXPECT_TRUE(Shell.Messages.empty());
  EXPECT_EQ(Analyzer.Document.DocModified, 0);
  EXPECT_NE(ReadBytes(Tone8), original);
  EXPECT_EQ(std::filesystem::status(Tone8).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(FolderEntries(Dir.Path), before);
}

TEST_F(DocumentTest, NewMakesAnEmptyUntitledDocumentThatSaveDoesNotWrite) {
  Load(Tone8);
  TBytes original = ReadBytes(Tone8);
  Analyzer.Settings.OpMode = ModeRealTime;
  Shell.Clear();
  Analyzer.Document.CMFileNew();
  EXPECT_EQ(Analyzer.Document.DocLoaded + Analyzer.Document.DocUntitled + Analyzer.Document.DocModified, 0);
  EXPECT_EQ(Analyzer.Document.DataLength, 0u);
  EXPECT_EQ(Shell.Caption, "Velkor [Untitled]");
  ExpectMenus(true);
  EXPECT_EQ(Analyzer.Settings.OpMode, ModeRecorder);
  EXPECT_EQ(Shell.Raised(TSettingsChange::Mode), 1);
  EXPECT_EQ(Analyzer.Document.FileName, Tone8);

  Shell.SaveAnswers = {Dir / "never.wav"};
  Analyzer.Document.CMFileSave();
  EXPECT_FALSE(Analyzer.Document.CMFileSaveAs());
  EXPECT_EQ(ReadBytes(Tone8), original) << "the last file is not replaced with nothing";
  EXPECT_FALSE(std::filesystem::exists(Dir / "never.wav"));
  EXPECT_EQ(Shell.SaveAnswers.size(), 1u);
  EXPECT_TRUE(Shell.Messages.empty());

  Analyzer.Document.CMFileClose();
  EXPECT_EQ(Shell.Caption, "Velkor");
  ExpectMenus(false);
}

TEST_F(DocumentTest, ARecordingIsSavedThroughSaveAsEveryTime) {
  TBytes samples(3001, 0x80);
  MakeRecording(samples, 8, 11025, true);
  Analyzer.Document.UpdateDocumentCaption();
  EXPECT_EQ(Shell.Caption, "Velkor [Untitled]");
  const std::string first = Dir / "first.wav", second = Dir / "second.wav";
  Shell.SaveAnswers = {first};
  Analyzer.Document.CMFileSave();
  EXPECT_EQ(Analyzer.Document.DocModified, 0);
  // The flag stays set after the save, and this is what sends the next Save through Save As again,
  // even though FileName now holds a path and nothing has changed since.
  EXPECT_EQ(Analyzer.Document.DocUntitled, 1);
  EXPECT_EQ(Analyzer.Document.FileName, first);
  EXPECT_EQ(Shell.Caption, "Velkor [" + first + "]");
  Shell.SaveAnswers = {second};
  Analyzer.Document.CMFileSave();
  EXPECT_EQ(Analyzer.Document.FileName, second);
  // soxi -s prints the number of samples. 3001 bytes is an odd length, which RIFF pads to an even
  // one; the pad byte must not be counted as a sample.
  EXPECT_EQ(CommandOutput("soxi -s " + second), "3001");
  EXPECT_EQ(Shell.BusyDepth, 0);
}

TEST_F(DocumentTest, DropOpensTheFileAndReplacesAFailedOneWithNoDocument) {
  Load(Tone8);
  Shell.Clear();
  Analyzer.Document.OpenDroppedFile(Tone16);
  EXPECT_EQ(Analyzer.Document.FileName, Tone16);
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 22050);
  // Unlike CMFileOpen, which enters the busy state once, a drop does not enter it at all.
  EXPECT_EQ(Shell.BusyCount, 0);

  // The failed drop must end with no document at all, not with the empty one New has just made.
  // The rate ends at the 11025 Hz from before the first file, not at the 22050 Hz of Tone16.
  Analyzer.Document.CMFileNew();
  Analyzer.Document.OpenDroppedFile(Dir / "gone.wav");
  EXPECT_EQ(Analyzer.Document.DocLoaded, 0);
  EXPECT_EQ(Shell.Caption, "Velkor");
  ExpectMenus(false);
  EXPECT_EQ(Analyzer.Settings.SamplingRate, 11025);
}

}  // namespace
