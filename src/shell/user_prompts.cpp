#include "shell/user_prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/analyzer_shell.h"
#include "resources/string_table.h"

namespace {

QMessageBox::Icon IconForFlags(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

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
  QMessageBox box(IconForFlags(flags), QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::NoButton, owner);
  if ((flags & MB_BUTTONMASK) == MB_YESNOCANCEL) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return (flags & MB_BUTTONMASK) == MB_YESNOCANCEL ? IDCANCEL : IDOK;
  }
}

bool TUserPrompts::GetOpenFileName(QWidget* owner, std::string& path) {
  return RunFileDialog(owner, path, 62, QFileDialog::AcceptOpen);
}

bool TUserPrompts::GetSaveFileName(QWidget* owner, std::string& path) {
  return RunFileDialog(owner, path, 63, QFileDialog::AcceptSave);
}

TUserPrompts& StandardPrompts() {
  static TUserPrompts prompts;
  return prompts;
}
