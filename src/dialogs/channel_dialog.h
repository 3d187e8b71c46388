// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question put when a file with several channels is opened: the mix of
// all channels or one of them. The answer is kept in the settings file
// ([Files] Channel = mix or a number) and offered first the next time.

#include "dialogs/dialog_builder.h"

class TChannelDialog : public TTemplateDialog {
 public:
  TChannelDialog(QWidget* parent, const TAnalyzerSettings& settings, int channels);

  void SetupWindow() override;
  // After OK: 0 the mix, 1..channels one channel.
  int Choice = 0;

 protected:
  void Ok() override;

 private:
  int Channels;
};

// The stored choice for a file of `channels` channels: a channel it lacks means the mix.
int StoredChannelChoice(int channels);
void StoreChannelChoice(int choice);
