// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the menu and accelerator tables into Qt menus, actions and shortcuts.

#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

using TCommandSink = std::function<void(int command)>;

// Fills `bar` with the main menu. Every item becomes an action that carries
// its command number as data and sends it to `sink` when triggered. The last
// menu (Help) sits at the right end of the bar, after a separator. Returns the
// actions by command number; `menus` (optional) receives the top-level menus in order.
std::map<int, QAction*> BuildMainMenu(QMenuBar* bar, const TCommandSink& sink, std::vector<QMenu*>* menus = nullptr);

// The width `bar` needs to show every menu in one row. Unlike the bar's size
// hint it does not grow with the bar: the separator before Help stretches to
// whatever width the bar has.
int MenuBarRowWidth(const QMenuBar* bar);

// Adds one window shortcut per accelerator (Alt+letter, either case) to `window`.
void BuildAccelerators(QWidget* window, const TCommandSink& sink);
