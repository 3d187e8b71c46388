// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channel_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <string>

#include "settings/settings_store.h"
#include "resources/string_table.h"

int StoredChannelChoice(int channels) { return TSettingsStore().LoadChannelChoice(channels); }

void StoreChannelChoice(int choice) { TSettingsStore().SaveChannelChoice(choice); }

TChannelDialog::TChannelDialog(QWidget* parent, const TAnalyzerSettings& settings, int channels)
    : TTemplateDialog(parent, "DIALOG_CHANNEL", settings), Channels(channels) {}

void TChannelDialog::SetupWindow() {
  Label(IdChannelPrompt)->setText(QString::fromStdString(FormatText(LoadResString(StrChannelPrompt), Channels)));
  QComboBox* list = Combo(IdChannelList);
  list->clear();
  // The mix goes in first, so an entry's index equals its choice: with 2 channels, 0 is the mix
  // and 1 and 2 are the channels.
  list->addItem(QString::fromUtf8(LoadResString(StrChannelMix)));
  for (int c = 1; c <= Channels; ++c) list->addItem(QString::fromStdString(FormatText(LoadResString(StrChannelNumber), c)));
  list->setCurrentIndex(StoredChannelChoice(Channels));
}

// Edited is left alone, so HandleOk has nothing to hand over. After Cancel, Choice is still 0,
// which also means the mix; only Execute's result tells them apart.
void TChannelDialog::Ok() {
  Choice = Combo(IdChannelList)->currentIndex();
  StoreChannelChoice(Choice);
  accept();
}
