#include "shell/user_prompts.h"

#include <QFileDialog>
#include <QFileInfo>

#include "resources/string_table.h"
#include "settings/message_box.h"

namespace {

const char* const WaveFilter = "Wave Files (*.wav)";

bool RunFileDialog(QWidget* owner, std::string& path, int titleId, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, QString::fromLocal8Bit(LoadResString(titleId)));
  dialog.setNameFilter(WaveFilter);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptSave) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("wav");
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!path.empty()) {
    QFileInfo suggested(QString::fromStdString(path));
    if (suggested.dir().exists()) dialog.setDirectory(suggested.dir());
    dialog.selectFile(suggested.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().constFirst().toStdString();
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

TUserPrompts& StandardPrompts() {
  static TUserPrompts prompts;
  return prompts;
}
