/*
 * Turns Windows-style flag words into modal Qt boxes and their results into ID codes, unless an
 * installed hook, kept for the whole process, answers in their place.
 */
#include "settings/message_box.h"

#include <QMessageBox>

#include "platform/analyzer_shell.h"

namespace {

// Built on first use, so it is ready even for a caller that runs during static initialisation.
TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) {
  if (Hook()) return Hook()(owner, text, caption, flags);
  QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, owner);
  if ((flags & MB_BUTTONMASK) == MB_YESNOCANCEL) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    switch (box.exec()) {
      case QMessageBox::Yes: return IDYES;
      case QMessageBox::No: return IDNO;
      // Also covers Escape and the window's close button.
      default: return IDCANCEL;
    }
  }
  // Every other button set gets a lone OK, and IDOK comes back however the box is closed.
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return IDOK;
}

void ShowValidationError(QWidget* owner, const QString& text) {
  ShowMessageBox(owner, text, DefaultMessageCaption, MB_OK | MB_ICONHAND);
}

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }
