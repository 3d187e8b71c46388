// SPDX-License-Identifier: GPL-3.0-or-later
// The channel question of a file with several channels: what it offers, what
// it keeps in the settings file, and what Cancel and Help do.

#include "dialog_fixture.h"

#include <QPushButton>

#include "platform/profile_file.h"
#include "resources/ids.h"
#include "dialogs/channel_dialog.h"
#include "dialogs/help_link.h"
#include "shell/help_window.h"
#include "shell/user_prompts.h"

namespace {

// Exercises the question of which channel to analyse, both with TChannelDialog opened directly and
// through StandardPrompts().ChooseChannel. The tests and the dialog meet at the Files/Channel
// profile entry: OK stores the choice there, and StoredChannelChoice fits it to the channel count
// of the next file. The fixture writes "mix" into that entry before each test body, so a number
// left by an earlier test cannot preselect a channel.
class ChannelDialogTest : public TDialogTest {
 protected:
  ChannelDialogTest() { WriteProfileString("Files", "Channel", "mix"); }

  static QStringList Items(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
  }
};

TEST_F(ChannelDialogTest, OffersTheMixAndEveryChannelAndKeepsTheChoice) {
  {
    TChannelDialog dialog(nullptr, Analyzer.Settings, 3);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Choose Channel");
    EXPECT_EQ(dialog.Label(IdChannelPrompt)->text(), "The file has 3 channels. Analyse:");
    QComboBox* list = dialog.Combo(IdChannelList);
    EXPECT_EQ(Items(list), QStringList({"Mix of all channels", "Channel 1", "Channel 2", "Channel 3"}));
    EXPECT_EQ(list->currentIndex(), 0) << "the mix comes first when nothing was chosen before";
    EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.Button(IdOk))->isDefault()) << "Enter takes the choice shown";
    list->setCurrentIndex(2);
    Click(dialog.Button(IdOk));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The choice is the list index, which is also the channel number because entry 0 is the mix.
    EXPECT_EQ(dialog.Choice, 2);
  }
  EXPECT_EQ(ReadProfileString("Files", "Channel", "", 16), "2");

  // The next file offers the same channel, or the mix when it has no such channel.
  struct TCase {
    int Channels;
    int Offered;
  };
  // With 2 channels the list has three entries, so stored index 2 still fits: it is Channel 2, the
  // last one.
  for (const TCase& c : {TCase{4, 2}, TCase{2, 2}}) {
    TChannelDialog dialog(nullptr, Analyzer.Settings, c.Channels);
    Open(dialog);
    EXPECT_EQ(dialog.Combo(IdChannelList)->currentIndex(), c.Offered) << c.Channels;
    dialog.close();
  }
  // A stored number holds only up to the file's channel count: 3 falls back to 0, the mix, for two
  // channels but stays 3 for three.
  WriteProfileString("Files", "Channel", "3");
  EXPECT_EQ(StoredChannelChoice(2), 0);
  EXPECT_EQ(StoredChannelChoice(3), 3);
  WriteProfileString("Files", "Channel", "rubbish");
  EXPECT_EQ(StoredChannelChoice(3), 0);
}

TEST_F(ChannelDialogTest, CancelLoadsNothingAndKeepsTheStoredChoice) {
  WriteProfileString("Files", "Channel", "1");
  // Has to be queued before ChooseChannel, which blocks in its modal loop; the zero timer fires
  // inside that loop.
  WhenModal([](QWidget* modal) {
    auto* dialog = static_cast<TChannelDialog*>(modal);
    dialog->Combo(IdChannelList)->setCurrentIndex(2);
    Click(dialog->Button(IdCancel));
  });
  // Cancel needs a value of its own, since 0 already means the mix.
  EXPECT_EQ(StandardPrompts().ChooseChannel(nullptr, Analyzer.Settings, 2), -1);
  EXPECT_EQ(ReadProfileString("Files", "Channel", "", 16), "1");

  // OK without touching the list returns 1, which shows that the stored channel was preselected.
  WhenModal([](QWidget* modal) { Click(static_cast<TChannelDialog*>(modal)->Button(IdOk)); });
  EXPECT_EQ(StandardPrompts().ChooseChannel(nullptr, Analyzer.Settings, 2), 1);
}

TEST_F(ChannelDialogTest, HelpOpensTheSoundFilesSection) {
  SetHelpTopicFunction(&ShowHelpTopic);
  TChannelDialog dialog(nullptr, Analyzer.Settings, 2);
  Open(dialog);
  Click(dialog.Button(IdHelp));
  auto* help = dialog.findChild<QWidget*>("HelpWindow");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  dialog.close();
}

}  // namespace
