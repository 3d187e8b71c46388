// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/user_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "resources/string_table.h"
#include "dialogs/channel_dialog.h"
#include "dialogs/message_box.h"
#include "settings/settings_store.h"

namespace {

// Asks the user through modal Qt dialogs. Opening and saving share RunFileDialog, which has
// PrepareFileDialog set up the dialog, runs it and stores the folder of the chosen file; a later
// dialog without a suggested path starts there.
const char* const WaveFilter = QT_TRANSLATE_NOOP("FileDialog", "Wave Files (*.wav)");
// Open offers every format the decoder reads first, so a FLAC or MP3 file is
// visible without changing the filter; the wave filter follows.
const char* const OpenFilters[] = {
    QT_TRANSLATE_NOOP("FileDialog",
                      "Sound files (*.wav *.w64 *.rf64 *.aif *.aiff *.aifc *.flac *.ogg *.oga *.opus *.mp3 *.au *.snd *.caf)"),
    WaveFilter,
    QT_TRANSLATE_NOOP("FileDialog", "All Files (*)"),
};

}  // namespace

void PrepareFileDialog(QFileDialog& dialog, const std::string& path, QFileDialog::AcceptMode mode) {
  // QT_TRANSLATE_NOOP only marks the texts, so they are looked up here, in the language in force
  // when the dialog is prepared.
  QStringList filters;
  if (mode == QFileDialog::AcceptOpen)
    for (const char* filter : OpenFilters) filters << QCoreApplication::translate("FileDialog", filter);
  else
    filters << QCoreApplication::translate("FileDialog", WaveFilter);
  dialog.setNameFilters(filters);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptSave) {
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one: "take" becomes "take.wav".
    dialog.setDefaultSuffix("wav");
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!path.empty()) {
    QFileInfo suggested(QString::fromStdString(path));
    // If the suggested folder is gone, the dialog keeps its own starting folder, but the file name
    // is still filled in.
    if (suggested.dir().exists()) dialog.setDirectory(suggested.dir());
    dialog.selectFile(suggested.fileName());
  } else {
    // No suggestion: start where the user last opened or saved a file.
    const QDir last(QString::fromStdString(TSettingsStore().LoadLastFolder()));
    // A QDir made from an empty string has the path ".", so this test also catches the case of no
    // stored folder.
    if (!last.path().isEmpty() && last.path() != "." && last.exists()) dialog.setDirectory(last);
  }
}

namespace {

// `path` changes only when a file was chosen; on false it still holds the suggestion, and the last
// folder stays as it was.
bool RunFileDialog(QWidget* owner, std::string& path, int titleId, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, QString::fromUtf8(LoadResString(titleId)));
  PrepareFileDialog(dialog, path, mode);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().constFirst().toStdString();
  TSettingsStore().SaveLastFolder(QFileInfo(QString::fromStdString(path)).absolutePath().toStdString());
  return true;
}

}  // namespace

int TUserPrompts::MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags) {
  return ShowMessageBox(owner, QString::fromStdString(text), QString::fromStdString(caption), flags);
}

bool TUserPrompts::GetOpenFileName(QWidget* owner, std::string& path) {
  return RunFileDialog(owner, path, StrOpenFileTitle, QFileDialog::AcceptOpen);
}

bool TUserPrompts::GetSaveFileName(QWidget* owner, std::string& path) {
  return RunFileDialog(owner, path, StrSaveFileTitle, QFileDialog::AcceptSave);
}

int TUserPrompts::ChooseChannel(QWidget* owner, const TAnalyzerSettings& settings, int channels) {
  TChannelDialog dialog(owner, settings, channels);
  // Choice counts only after the dialog was accepted; -1 keeps a cancel apart from 0, the mix.
  return dialog.Execute() ? dialog.Choice : -1;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
TUserPrompts& StandardPrompts() {
  static TUserPrompts prompts;
  return prompts;
}
