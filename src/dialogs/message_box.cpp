// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "platform/analyzer_shell.h"

namespace {

// Shows the program's modal boxes, translating MB_ flags into a QMessageBox and the clicked button
// back into an ID value. Once a hook is set, ShowMessageBox returns the hook's answer and builds
// no box. The hook lives in a function-local static, created on first use, so it can be set at any
// point, even during static initialisation.
TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

// The captions the program gives its message boxes, for lupdate; the box shows them translated.
[[maybe_unused]] const char* const Captions[] = {
    QT_TRANSLATE_NOOP("MessageBox", "Error"),
    QT_TRANSLATE_NOOP("MessageBox", "Warning"),
    QT_TRANSLATE_NOOP("MessageBox", "Stop"),
};

QMessageBox::Icon IconOf(unsigned flags) {
  // The icon is one value within the masked bits, not a set of separate flags, so it is compared
  // whole.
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
  // Only MB_YESNOCANCEL gets three buttons; any other button value gets a single OK.
  const bool yesNoCancel = (flags & MB_BUTTONMASK) == MB_YESNOCANCEL;
  // A title bar cannot be blank; a box with no caption of its own carries the program's name.
  QMessageBox box(IconOf(flags), caption.isEmpty() ? QStringLiteral("Velkor") : QCoreApplication::translate("MessageBox", caption.toUtf8().constData()), text, QMessageBox::NoButton,
                  owner);
  if (yesNoCancel) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the window then counts as Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    // Reached for the OK button, and also when no button was recorded; the three-button box then
    // reports Cancel, so that nothing is taken as agreed.
    default: return yesNoCancel ? IDCANCEL : IDOK;
  }
}

void ShowValidationError(QWidget* owner, const QString& text) {
  ShowMessageBox(owner, text, DefaultMessageCaption, MB_OK | MB_ICONHAND);
}

// An empty function tests false in ShowMessageBox, so passing one brings the real boxes back.
void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }
