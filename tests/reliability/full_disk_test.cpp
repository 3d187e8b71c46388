// SPDX-License-Identifier: GPL-3.0-or-later
// Every file Velkor writes, written onto a full disk: the writer fails, the
// file that was there stays byte for byte, no temporary file is left, and
// the user is told which file and why.

#include <QMessageBox>
#include <QPrinter>
#include <QTest>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/safe_file.h"
#include "printing/print_controller.h"
#include "reliability/full_disk.h"
#include "resources/menu_table.h"
#include "shell/frame_fixture.h"
#include "views/plot_base.h"
#include "views/view_export.h"
#include "wavefile/safe_save.h"

namespace {

// The tests write a file to a small tmpfs, fill the disk to its last block and then let one writer
// after another try to replace that file. ExpectKept holds the shared sequence and checks; each
// test passes in a callback that runs its writer and returns the message the user got. That
// message comes from the save outcome, an error string, the recorded prompts or the tool's output.
// The journal test does without ExpectKept, because there the recording has to go on although its
// file cannot be written.
constexpr const char* NoSpace = "No space left on device";
const std::string OldBytes = "the file as it was before the disk filled up\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs the command through the shell with standard error joined to standard output, so the
// returned text holds messages from both. If popen fails, `status` is left as the caller set it.
std::string RunCommand(const std::string& command, int& status) {
  std::string output;
  if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    std::array<char, 4096> buffer{};
    // Appends by count, so a partly filled buffer adds only the bytes read; a count of 0 ends the
    // loop at end of output.
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), got);
    // pclose waits for the command and gives a wait status, not the plain exit code: exit code 1
    // arrives as 256 on Linux. Comparing with 0 is fine, comparing with a particular code is not.
    status = pclose(pipe);
  }
  return output;
}

class FullDiskTest : public TFrameTest {
 protected:
  // A skip raised in SetUp keeps the test body from running, so no test goes on to write into an
  // unmounted folder.
  void SetUp() override {
    if (!Disk.Mounted) GTEST_SKIP() << "no small disk can be mounted here (needs root)";
  }

  // The old file is there, the disk is full, `write` runs and says what the
  // user was told; the old file must be untouched and the folder as it was.
  void ExpectKept(const std::string& name, const std::function<std::string(const std::string& path)>& write) {
    SCOPED_TRACE(name);
    const std::string path = Disk / name;
    // Put deletes the filler before it writes, which is why one test can call ExpectKept several
    // times on the same disk. The ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(Disk.Put(name, OldBytes));
    Disk.Fill();
    // Taken after Fill, so the filler's own name is in both sets and only a name added or lost by
    // the writer makes a difference.
    const auto before = Disk.Entries();
    const std::string told = write(path);
    EXPECT_TRUE(Contains(told, path)) << "the file is named: " << told;
    // The system's English text for ENOSPC; a message that only says the save failed does not
    // pass.
    EXPECT_TRUE(Contains(told, NoSpace)) << "the reason is given: " << told;
    EXPECT_EQ(TFullDisk::Read(path), OldBytes) << "the old file is kept byte for byte";
    EXPECT_EQ(Disk.Entries(), before) << "no temporary file is left";
  }

  // GoogleTest builds a new fixture for each test, so each starts with an empty disk.
  TFullDisk Disk;
};

TEST_F(FullDiskTest, TheSafeWriterKeepsTheOldFileAndSaysWhy) {
  // 64 KiB would fit on the empty 256 KiB disk, so it is the filler that makes the write fail and
  // not the size of the data.
  const std::string big(64 * 1024, 'n');
  ExpectKept("bytes.txt", [&](const std::string& path) {
    const TSaveOutcome saved = SaveBytesSafely(path, big);
    EXPECT_EQ(saved.Result, TSaveResult::WriteFailed);
    return SaveFailureText(path, saved);
  });
  ExpectKept("riff.wav", [&](const std::string& path) {
    // The callback hands back the result of Write, so SaveRiffSafely learns of the failure from
    // it.
    const TSaveOutcome saved = SaveRiffSafely(path, [&](TRiffFile& file) { return file.Write(big.data(), big.size()); });
    EXPECT_EQ(saved.Result, TSaveResult::WriteFailed);
    return SaveFailureText(path, saved);
  });
  ExpectKept("settings.ini", [&](const std::string& path) {
    const TSaveOutcome saved = WriteProfileStrings({{"Section", "Key", big}}, path);
    EXPECT_FALSE(saved.Ok());
    return SaveFailureText(path, saved);
  });
}

// The window's writers: a recording, each export, Print to PDF and the settings file.
TEST_F(FullDiskTest, TheWindowTellsWhichFileWasNotWrittenAndKeepsIt) {
  const std::string wave = MakeWave("tone.wav", "-r 11025 -b 16", "synth 2 sine 1000");
  WriteSettings("[Mode]\nOpMode=2\n[ViewStatus]\nVelkorPlot=1\n");
  TMainFrame& frame = StartFrame(wave);
  frame.resize(800, 600);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // Together with the killed timer below this lets the test drive the run by hand; the loop's
  // limit of 1000 ticks ends the test even if the run never reaches StateStopped.
  frame.Analyzer.Settings.BlocksPerTick = BlocksAsFastAsPossible;
  frame.Command(CM_KEYRUN);
  frame.KillRunTimer();
  for (int i = 0; i < 1000 && frame.Analyzer.Run.RunState != StateStopped; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
  ProcessEvents();
  TPlotBase* view = frame.View(ViewSpectrum);
  // An ASSERT, because the exports below dereference the view.
  ASSERT_NE(view, nullptr);

  for (const char* name : {"view.png", "view.svg", "view.csv"}) {
    // ExportView is given no format apart from the path, so the file ending is all that differs
    // between the three rounds.
    ExpectKept(name, [&](const std::string& path) {
      QString error;
      EXPECT_FALSE(ExportView(*view, QString::fromStdString(path), QSize(640, 400), error));
      return error.toStdString();
    });
  }
  ExpectKept("page.pdf", [&](const std::string& path) {
    TPrintController controller(&frame, frame.Analyzer.Commands);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    // Cleared first, so that the last message read below can only come from this print.
    Prompts.Messages.clear();
    EXPECT_FALSE(controller.PrintTo(printer, view));
    // With no message an empty text goes back, and ExpectKept then fails on the missing path
    // instead of back() being called on an empty list.
    return Prompts.Messages.empty() ? std::string() : Prompts.Messages.back().Text;
  });
  ExpectKept("recording.wav", [&](const std::string& path) {
    Prompts.Messages.clear();
    // The answer the save prompt will give, set before the command asks for a name.
    Prompts.SaveAnswers = {path};
    // Set by hand, so the check after the failed save shows that the flag was not cleared.
    frame.Analyzer.Document.DocModified = 1;
    EXPECT_FALSE(frame.Analyzer.Document.CMFileSaveAs());
    EXPECT_EQ(frame.Analyzer.Document.DocModified, 1) << "the document is still unsaved";
    return Prompts.Messages.empty() ? std::string() : Prompts.Messages.back().Text;
  });
}

TEST_F(FullDiskTest, SettingsThatCannotBeSavedAreNamedAtExit) {
  const std::string ini = Disk / "velkor.ini";
  // Has to be set before StartFrame, which then works with the settings file on the full disk; the
  // callback can therefore ignore its path argument.
  qputenv("VELKOR_INI", QByteArray::fromStdString(ini));
  ExpectKept("velkor.ini", [&](const std::string&) {
    StartFrame();
    Frame->Analyzer.Settings.FFTSize = 1024;  // something to save
    Prompts.Messages.clear();
    Frame.reset();  // File > Exit's save
    // Read after the frame is gone: the prompts belong to the fixture and outlive it.
    return Prompts.Messages.empty() ? std::string() : Prompts.Messages.back().Text;
  });
}

TEST_F(FullDiskTest, TheToolFailsWithTheReasonAndKeepsTheOldPicture) {
  const std::string wave = MakeWave("tone.wav", "-r 11025 -b 16", "synth 1 sine 1000");
  for (const char* option : {"--png", "--svg"}) {
    // option[2] is the first letter after the two dashes: 'p' for --png, otherwise 's' for --svg.
    const std::string name = std::string("picture") + (option[2] == 'p' ? ".png" : ".svg");
    ExpectKept(name, [&](const std::string& path) {
      // Starts at 0, so a command that could not be started at all also fails the check below.
      int status = 0;
      const std::string told = RunCommand(std::string(VELKOR_ANALYZE) + " " + option + " '" + path + "' '" + wave + "'", status);
      EXPECT_NE(status, 0) << "a picture not written is a failed run";
      return told;
    });
  }
}

// The Recorder's journal on a full disk: the window says so in a box that
// nothing waits for, and the recording goes on.
TEST_F(FullDiskTest, TheWindowSaysAFailedJournalWithoutStoppingTheRecording) {
  // Copied into a string before setenv, since the pointer from getenv need not stay valid once the
  // variable changes.
  const std::string saved = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  setenv("XDG_STATE_HOME", (Disk / "state").c_str(), 1);
  // Made while there is still room, so that the failure comes from the journal file and not from
  // creating its folder.
  std::filesystem::create_directories(Disk / "state/velkor");
  Disk.Fill();
  // Mode 3 is the Recorder, which is what ActionRec needs here to start a recording.
  WriteSettings("[Mode]\nOpMode=3\n");
  TMainFrame& frame = StartFrame();
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  frame.Analyzer.ActionRec();
  frame.KillRunTimer();
  for (int i = 0; i < 20; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
  // Lets Qt handle what the ticks have queued before the windows are examined.
  ProcessEvents();
  EXPECT_EQ(frame.Analyzer.Run.RunState, StateRecording) << "the recording goes on";
  EXPECT_TRUE(Prompts.Messages.empty()) << "no modal box";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  const QList<QMessageBox*> notices = frame.findChildren<QMessageBox*>("notice");
  // Twenty ticks have passed by now, so exactly one notice also shows that the message is not
  // repeated on each tick.
  ASSERT_EQ(notices.size(), 1) << "told once";
  EXPECT_TRUE(notices[0]->isVisible());
  const std::string told = notices[0]->text().toStdString();
  // Only the folder is compared, because the test does not fix the journal's file name.
  EXPECT_TRUE(Contains(told, Disk / "state/velkor/")) << "the journal is named: " << told;
  EXPECT_TRUE(Contains(told, NoSpace)) << "the reason is given: " << told;
  frame.Analyzer.Run.ActionStop();
  setenv("XDG_STATE_HOME", saved.c_str(), 1);
}

}  // namespace
