// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialogs' way to the help window, which belongs to the shell above them:
// the shell names the function that shows a help topic, the dialogs call it.

class QString;
class QWidget;

using THelpTopicFunction = void (*)(QWidget* owner, const QString& keyword);

// Called once by the shell as it starts; null turns the Help buttons off.
void SetHelpTopicFunction(THelpTopicFunction show);
// Shows the help section `keyword` over `owner`, when the shell gave a way to.
void RequestHelpTopic(QWidget* owner, const QString& keyword);
