/*
 * Asks which channel of a file to use and remembers the answer in the profile. The number 0 stands
 * for the mix and 1 upwards for a channel, and the list is filled in that order, so a list index
 * is the choice itself.
 */
#include "settings/channel_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <string>

#include "platform/profile_file.h"
#include "resources/string_table.h"

namespace {
constexpr const char* Section = "Files";
constexpr const char* Key = "Channel";
constexpr const char* MixText = "mix";
}  // namespace

int StoredChannelChoice(int channels) {
  std::string stored = ReadProfileString(Section, Key, MixText, 16);
  if (stored == MixText) return 0;
  int32_t channel = ParseLeadingInt(stored);
  // A stored 5 gives the mix for a stereo file, but the profile keeps the 5 until OK stores
  // another choice.
  return channel >= 1 && channel <= channels ? channel : 0;
}

void StoreChannelChoice(int choice) {
  WriteProfileString(Section, Key, choice == 0 ? std::string(MixText) : std::to_string(choice));
}

TChannelDialog::TChannelDialog(QWidget* parent, TAnalyzer& analyzer, int channels)
    : TTemplateDialog(parent, "DIALOG_CHANNEL", analyzer), Channels(channels) {}

void TChannelDialog::SetupWindow() {
  // LoadResString reuses one buffer, so each text is turned into a string of its own before the
  // next is loaded.
  Label(IdChannelPrompt)->setText(QString::fromStdString(FormatText(LoadResString(StrChannelPrompt), Channels)));
  QComboBox* list = Combo(IdChannelList);
  list->clear();
  list->addItem(QString::fromUtf8(LoadResString(StrChannelMix)));
  for (int c = 1; c <= Channels; ++c) list->addItem(QString::fromStdString(FormatText(LoadResString(StrChannelNumber), c)));
  list->setCurrentIndex(StoredChannelChoice(Channels));
}

void TChannelDialog::Ok() {
  Choice = Combo(IdChannelList)->currentIndex();
  StoreChannelChoice(Choice);
  accept();
}
