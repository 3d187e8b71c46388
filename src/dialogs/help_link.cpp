// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/help_link.h"

namespace {
// Forwards the dialogs' help requests through one stored function pointer, dropping them while it
// is null.
THelpTopicFunction ShowTopic = nullptr;
}

void SetHelpTopicFunction(THelpTopicFunction show) { ShowTopic = show; }

void RequestHelpTopic(QWidget* owner, const QString& keyword) {
  if (ShowTopic) ShowTopic(owner, keyword);
}
