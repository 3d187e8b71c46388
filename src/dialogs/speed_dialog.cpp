// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/speed_dialog.h"

#include <QComboBox>
#include <iterator>
#include <utility>

#include "acquisition/run_control.h"
#include "resources/string_table.h"

// Offers the analysis speed as a list whose item data carries the block count, so the shown text
// is never parsed back. SetupWindow fills the list from Choices, which must stay ascending with
// the as-fast-as-possible entry last. Ok then stores the selected item's data in Edited.
const int16_t TSpeedDialog::Choices[] = {1, 2, 5, 10, 20, 50, 100, BlocksAsFastAsPossible};

namespace {

QString ChoiceText(int16_t blocks) {
  return blocks == BlocksAsFastAsPossible ? QString::fromUtf8(LoadResString(StrAsFastAsPossible)) : QString::number(blocks);
}

}  // namespace

TSpeedDialog::TSpeedDialog(QWidget* parent, const TAnalyzerSettings& settings, TSettingsHandover handover)
    : TTemplateDialog(parent, "DIALOG_SPEED", settings, std::move(handover)), SpeedList(Combo(IdSpeedList)) {}

void TSpeedDialog::SetupWindow() {
  SpeedList->clear();
  const int16_t current = Settings.BlocksPerTick;
  bool listed = false;
  // With a current count of 7, the pass for 10 adds 7 first, giving 1, 2, 5, 7, 10; 250 lands just
  // before the last entry.
  for (int16_t blocks : Choices) {
    // A count set by hand in the settings file keeps its place in the order.
    if (!listed && current != BlocksAsFastAsPossible && (blocks == BlocksAsFastAsPossible || blocks > current)) {
      SpeedList->addItem(QString::number(current), static_cast<int>(current));
      listed = true;
    }
    if (blocks == current) listed = true;
    if (SpeedList->findData(static_cast<int>(blocks)) < 0) SpeedList->addItem(ChoiceText(blocks), static_cast<int>(blocks));
  }
  SpeedList->setCurrentIndex(SpeedList->findData(static_cast<int>(current)));
}

void TSpeedDialog::Ok() {
  // With nothing selected, Edited keeps its count and the dialog still closes.
  if (SpeedList->currentIndex() >= 0) Edited.BlocksPerTick = static_cast<int16_t>(SpeedList->currentData().toInt());
  accept();
}

void TSpeedDialog::HandleDefaults() { SpeedList->setCurrentIndex(SpeedList->findData(1)); }
