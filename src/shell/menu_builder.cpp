// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/menu_builder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyle>

#include "resources/accelerator_table.h"
#include "resources/menu_table.h"
#include "resources/string_table.h"

namespace {

// Desktop menu bars keep Help at their right end. Qt's menu bar moves what
// follows a separator there when its style asks for separators; the look is
// the application style's otherwise.
class TMenuBarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_DrawMenuBarSeparator) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

QString MenuText(const char* english) { return QString::fromUtf8(TranslateText("Menu", english)); }

}  // namespace

std::map<int, QAction*> BuildMainMenu(QMenuBar* bar, const TCommandSink& sink, std::vector<QMenu*>* menus) {
  std::map<int, QAction*> actions;
  QMenu* current = nullptr;
  const TMenuEntry* lastPopup = nullptr;
  for (const TMenuEntry* entry = MenuTableBegin(); entry != MenuTableEnd(); ++entry)
    if (entry->Popup) lastPopup = entry;
  auto* style = new TMenuBarStyle;
  style->setParent(bar);
  bar->setStyle(style);
  for (const TMenuEntry* entry = MenuTableBegin(); entry != MenuTableEnd(); ++entry) {
    if (entry->Popup) {
      if (entry == lastPopup && entry != MenuTableBegin()) bar->addSeparator();
      current = bar->addMenu(MenuText(entry->Text));
      if (menus) menus->push_back(current);
    } else if (!current) {
      continue;
    } else if (!entry->Text) {
      current->addSeparator();
    } else {
      QAction* action = current->addAction(MenuText(entry->Text));
      const int command = entry->Command;
      action->setData(command);
      if (entry->Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(entry->Shortcut)));
      QObject::connect(action, &QAction::triggered, bar, [sink, command] { sink(command); });
      actions[command] = action;
    }
  }
  return actions;
}

int MenuBarRowWidth(const QMenuBar* bar) {
  const int spacing = bar->style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, bar);
  int items = 0, left = 0, width = 0;
  for (QAction* menu : bar->actions()) {
    if (menu->isSeparator() || !menu->isVisible()) continue;
    const QRect item = bar->actionGeometry(menu);
    if (items++ == 0) left = item.x();
    width += item.width();
  }
  // The same margin on either side of the row, and the spacing between items.
  return items == 0 ? 0 : 2 * left + width + (items - 1) * spacing;
}

void BuildAccelerators(QWidget* window, const TCommandSink& sink) {
  for (const TAcceleratorEntry* entry = AcceleratorTableBegin(); entry != AcceleratorTableEnd(); ++entry) {
    // Either case of the letter: Qt tells Alt+Shift+R apart from Alt+R, so the
    // shortcut carries both (Caps Lock alone already gives the plain key).
    const Qt::Key letter = Qt::Key(Qt::Key_A + (entry->Key - 'A'));
    auto* shortcut = new QShortcut(window);
    shortcut->setKeys({QKeySequence(Qt::ALT | letter), QKeySequence(Qt::ALT | Qt::SHIFT | letter)});
    shortcut->setObjectName(QStringLiteral("Accelerator%1").arg(entry->Command));
    const int command = entry->Command;
    QObject::connect(shortcut, &QShortcut::activated, window, [sink, command] { sink(command); });
  }
}
