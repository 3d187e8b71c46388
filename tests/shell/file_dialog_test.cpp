// SPDX-License-Identifier: GPL-3.0-or-later
// The open and save dialogs as the user meets them: which files the first
// filter shows and which folder they start in.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "settings/settings_store.h"
#include "shell/user_prompts.h"

namespace {

// Runs PrepareFileDialog on dialogs that are never shown, then reads back their filters and start
// folder. PrepareFileDialog is handed no settings path, so the tests count on VELKOR_INI to lead
// it to the file they write through TSettingsStore. The fixture therefore sets the variable before
// each test body and puts the earlier state back afterwards.
class FileDialogTest : public ::testing::Test {
 protected:
  FileDialogTest() {
    // Copied before setenv below, which may invalidate the pointer from getenv. HadIni tells an
    // unset variable from one set to an empty string.
    if (const char* old = std::getenv("VELKOR_INI")) SavedIni = old, HadIni = true;
    IniPath = Scratch.filePath("velkor.ini").toStdString();
    setenv("VELKOR_INI", IniPath.c_str(), 1);
  }
  ~FileDialogTest() override {
    if (HadIni) setenv("VELKOR_INI", SavedIni.c_str(), 1);
    else unsetenv("VELKOR_INI");
  }

  QTemporaryDir Scratch;
  std::string IniPath, SavedIni;
  bool HadIni = false;
};

TEST_F(FileDialogTest, OpenShowsEveryReadableFormatFirstAndSaveOnlyWave) {
  QFileDialog open;
  PrepareFileDialog(open, "", QFileDialog::AcceptOpen);
  const QStringList filters = open.nameFilters();
  ASSERT_EQ(filters.size(), 3);
  EXPECT_TRUE(filters[0].startsWith("Sound files ("));
  // The character after the pattern must end it: a plain search for "*.aif" would also succeed on
  // "*.aiff".
  for (const char* type : {"*.wav", "*.flac", "*.mp3", "*.ogg", "*.oga", "*.opus", "*.aif", "*.aiff", "*.aifc", "*.au",
                           "*.snd", "*.w64", "*.rf64", "*.caf"})
    EXPECT_TRUE(filters[0].contains(QString(type) + ' ') || filters[0].contains(QString(type) + ')')) << type;
  EXPECT_EQ(filters[1], "Wave Files (*.wav)");
  EXPECT_EQ(open.selectedNameFilter(), filters[0]);

  QFileDialog save;
  PrepareFileDialog(save, "", QFileDialog::AcceptSave);
  EXPECT_EQ(save.nameFilters(), QStringList{"Wave Files (*.wav)"});
}

TEST_F(FileDialogTest, StartsInTheLastFolderUnlessAFileIsSuggested) {
  QTemporaryDir last, other;
  TSettingsStore(IniPath).SaveLastFolder(last.path().toStdString());
  EXPECT_EQ(TSettingsStore(IniPath).LoadLastFolder(), last.path().toStdString());

  QFileDialog fresh;
  PrepareFileDialog(fresh, "", QFileDialog::AcceptOpen);
  EXPECT_EQ(QDir(fresh.directory()).canonicalPath(), QDir(last.path()).canonicalPath());

  QFileDialog suggested;
  // The last folder is still stored here, so the suggested path has to win over it; take.wav
  // itself is never created.
  PrepareFileDialog(suggested, other.filePath("take.wav").toStdString(), QFileDialog::AcceptSave);
  EXPECT_EQ(QDir(suggested.directory()).canonicalPath(), QDir(other.path()).canonicalPath());

  // A folder removed since, or none stored, leaves the dialog where Qt starts it.
  const QString gone = last.path();
  last.remove();
  QFileDialog stale, plain;
  PrepareFileDialog(stale, "", QFileDialog::AcceptOpen);
  // Compares absolute paths because canonicalPath() is empty for a folder that no longer exists.
  EXPECT_NE(QDir(stale.directory()).absolutePath(), gone);
  TSettingsStore(IniPath).SaveLastFolder("");
  PrepareFileDialog(plain, "", QFileDialog::AcceptOpen);
  // An untouched dialog supplies the expected folder, so no fixed path is assumed.
  EXPECT_EQ(QDir(plain.directory()).absolutePath(), QDir(QFileDialog().directory()).absolutePath());
}

}  // namespace
