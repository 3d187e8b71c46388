// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "shell/ui_language.h"

namespace {

// The page in the window's language where one is translated, else the English one.
QUrl HelpPage() {
  const QString translated = QStringLiteral("/help/velkor_help_%1.html").arg(CurrentLanguage());
  if (QFile::exists(QLatin1Char(':') + translated)) return QUrl(QStringLiteral("qrc:") + translated);
  return QUrl(QStringLiteral("qrc:/help/velkor_help.html"));
}

// The help window follows the window that asked for it: a modal dialog blocks
// every window that is not its own, so the help page must be the dialog's
// child while the dialog is up, and goes back to the dialog's owner when the
// dialog closes. It closes for good with the main window.
class THelpWindow : public QWidget {
 public:
  explicit THelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("HelpWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QCoreApplication::translate("HelpWindow", "Velkor Help"));
    Browser = new QTextBrowser(this);
    Browser->setOpenExternalLinks(true);
    Browser->setSource(HelpPage());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser);
    resize(560, 480);
    // Esc closes the help, as it closes a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    Owner = owner;
    if (owner) owner->installEventFilter(this);
  }

  void ShowTopic(const QString& keyword) {
    if (keyword.isEmpty()) {
      Browser->verticalScrollBar()->setValue(0);
    } else {
      Browser->scrollToAnchor(keyword);
    }
    show();
    raise();
    activateWindow();
  }

  void FollowOwner(QWidget* owner) {
    if (owner == Owner) return;
    if (Owner) Owner->removeEventFilter(this);
    const QRect placement = geometry();
    const bool shown = isVisible();
    setParent(owner, Qt::Window);
    setGeometry(placement);
    if (shown) show();
    Owner = owner;
    owner->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A minimised owner hides spontaneously; only a closing one moves the help.
    if (watched == Owner && event->type() == QEvent::Hide && !event->spontaneous()) {
      QWidget* next = Owner->parentWidget() ? Owner->parentWidget()->window() : nullptr;
      if (next && next != Owner) FollowOwner(next);
      else close();
    }
    return false;
  }

 private:
  QTextBrowser* Browser = nullptr;
  QPointer<QWidget> Owner;
};

QPointer<THelpWindow> Current;

}  // namespace

void ShowHelpTopic(QWidget* owner, const QString& keyword) {
  QWidget* top = owner ? owner->window() : nullptr;
  if (!Current) Current = new THelpWindow(top);
  if (top) Current->FollowOwner(top);
  Current->ShowTopic(keyword);
}

void CloseHelpWindow() {
  if (Current) Current->close();
}
