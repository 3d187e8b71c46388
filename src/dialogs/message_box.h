// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box of the program (the dialogs, the toolbar and, through
// TUserPrompts, the frame) goes through one function, so that tests can answer
// them without a modal loop.

#include <QString>

#include <functional>

class QWidget;

// The caption a box gets when it is shown with no caption text of its own.
inline constexpr const char* DefaultMessageCaption = "Error";

// Shows `text` in a modal box owned by `owner`; `flags` are the MB_ values of
// platform/analyzer_shell.h (buttons and icon). Returns IDOK, IDYES, IDNO or IDCANCEL.
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

// A validation error: no caption text of its own and the stop icon.
void ShowValidationError(QWidget* owner, const QString& text);

// While set, every box goes to the hook instead of the screen (tests).
using TMessageBoxHook = std::function<int(QWidget* owner, const QString& text, const QString& caption, unsigned flags)>;
void SetMessageBoxHook(TMessageBoxHook hook);
