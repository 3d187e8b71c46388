// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help window: the program's HTML help page in a QTextBrowser.

#include <QString>

class QWidget;

// Shows the help page, scrolled to the section whose anchor is `keyword`
// (a dialog passes its own help keyword, e.g. "Settings" or "Device Options");
// an empty keyword shows the contents at the top. One help window exists at a
// time; it is raised when already open and closes with the main window.
// `owner` is any widget of the program (its top-level window owns the help window).
void ShowHelpTopic(QWidget* owner, const QString& keyword);

// Closes the help window if one is open (the main frame calls this as it closes).
void CloseHelpWindow();
