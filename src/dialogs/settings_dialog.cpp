// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <iterator>
#include <utility>

#include "acquisition/run_control.h"
#include "dialogs/message_box.h"
#include "dialogs/smoothing_dialog.h"
#include "dialogs/spin_scroll_bar.h"
#include "platform/analyzer_shell.h"
#include "resources/string_table.h"

namespace {
// Radio button of each of FFTSizes; the larger three exist only in the large template.
constexpr int FFTSizeIds[] = {IdSettingsSize128, IdSettingsSize256,  IdSettingsSize512, IdSettingsSize1024,
                              IdSettingsSize2048, IdFFTSize4096,     IdFFTSize8192,     IdFFTSize16384};
// One index runs through the ids, the sizes and the buttons, so the lists must stay equally long
// and in the same order.
static_assert(std::size(FFTSizeIds) == std::size(FFTSizes));
constexpr int DefaultSizeEntry = 2;  // 512 points
constexpr int DefaultAverageEntry = 4;  // 5 blocks
// Entries 0 to 19 hold the depths 1 to 20, so the infinite entry follows at 20.
constexpr int InfiniteEntry = 20;
constexpr int16_t InfiniteBlocks = 1000;

QString RateText(int32_t rate) { return QString::fromStdString(FormatText("%ld", static_cast<long>(rate))); }
}  // namespace

// Clearing first lets the same list be filled again without doubled entries.
void FillAverageEntries(QComboBox* list, int averageBlocks) {
  list->clear();
  for (int i = 1; i <= 20; ++i) list->addItem(QString::number(i));
  list->addItem(QString::fromUtf8(LoadResString(StrInfinite)));
  // A depth of 5 selects entry 4 and 1000 selects entry 20. A depth of 0 gives -1, which leaves a
  // QComboBox with nothing selected.
  list->setCurrentIndex(averageBlocks <= 20 ? averageBlocks - 1 : InfiniteEntry);
}

int16_t AverageBlocksOfEntry(int entry) {
  // Entry 19 gives 20 blocks; entry 20 gives 21, which is above 20 and so becomes 1000.
  int blocks = entry + 1;
  return blocks > 20 ? InfiniteBlocks : static_cast<int16_t>(blocks);
}

// LargeTransforms picks the template, and with it whether the last three size buttons exist. Code
// that walks FFTSizeButtons must therefore expect null entries.
TSettingsDialog::TSettingsDialog(QWidget* parent, const TAnalyzerSettings& settings, const TRateLimits& rates,
                                 bool documentLoaded, TSettingsHandover handover)
    : TTemplateDialog(parent, settings.LargeTransforms ? "DIALOG_SETTINGS_LARGE" : "DIALOG_SETTINGS", settings,
                      std::move(handover)),
      RateEdit(Edit(IdSettingsRateEdit)),
      RateSpin(Spin(IdSettingsRateSpin)),
      AverageCombo(Combo(IdSettingsAverageList)),
      ResolutionText(Label(IdSettingsResolution)),
      Rates(rates),
      DocumentLoaded(documentLoaded) {
  for (size_t i = 0; i < FFTSizeButtons.size(); ++i) {
    FFTSizeButtons[i] = Button(FFTSizeIds[i]);
    if (FFTSizeButtons[i]) connect(FFTSizeButtons[i], &QAbstractButton::toggled, this, [this] { UpdateResolution(); });
  }
  // The spin control moves in steps of 100 within the device's limits; a typed rate is not held to
  // them until AcceptRate.
  RateSpin->Attach(RateEdit, Rates.MaxRate, Rates.MinRate, 100);
  connect(RateEdit, &QLineEdit::textChanged, this, [this] { UpdateResolution(); });
  connect(Button(IdSettingsSmoothing), &QAbstractButton::clicked, this, [this] { HandleSmoothing(); });
}

void TSettingsDialog::SetupWindow() {
  // A stored size without a button, such as 8192 in the small template, leaves this at 512, whose
  // button is in both templates.
  int entry = DefaultSizeEntry;
  for (size_t i = 0; i < FFTSizeButtons.size(); ++i)
    if (FFTSizeButtons[i] && Settings.FFTSize == FFTSizes[i]) entry = static_cast<int>(i);
  SetChecked(FFTSizeButtons[entry], true);
  RateEdit->setText(RateText(Settings.SamplingRate));
  // A loaded document fixes the rate.
  if (DocumentLoaded) EnableAll({RateEdit, RateSpin}, false);
  // The signals fire only on a change, so the readout is also brought up to date directly.
  UpdateResolution();
  FillAverageEntries(AverageCombo, Settings.AverageBlocks);
}

int TSettingsDialog::CheckedFFTSize() const {
  for (size_t i = 0; i < FFTSizeButtons.size(); ++i)
    if (FFTSizeButtons[i] && FFTSizeButtons[i]->isChecked()) return FFTSizes[i];
  return 0;
}

void TSettingsDialog::UpdateResolution() {
  int32_t rate = ReadFieldNumber(RateEdit);
  int size = CheckedFFTSize();
  // Without a rate or a checked size there is nothing to divide, and the former text stays.
  if (rate == 0 || size == 0) return;
  // The spacing between bins: 11025 Hz over 512 points is about 21.5 Hz. The cast keeps the
  // fraction that integer division would drop.
  float resolution = static_cast<float>(rate) / size;
  ResolutionText->setText(QString::fromStdString(FormatText("%5.1f Hz", resolution)));
}

void TSettingsDialog::HandleSmoothing() {
  TSmoothingDialog smoothing(this, Settings, Handover());
  smoothing.Execute();
  // What it handed over is in force: this dialog's OK goes on from it.
  Settings = smoothing.Settings;
}

void TSettingsDialog::HandleDefaults() {
  SetChecked(FFTSizeButtons[DefaultSizeEntry], true);
  // A loaded document's rate is not the user's to change, so the defaults leave it alone.
  if (!DocumentLoaded) RateEdit->setText(QStringLiteral("11025"));
  AverageCombo->setCurrentIndex(DefaultAverageEntry);
  UpdateResolution();
}

// Checks the typed rate against the device; on a refusal shows why, corrects
// the field and returns false so the dialog stays open.
bool TSettingsDialog::AcceptRate() {
  int32_t rate = ReadFieldNumber(RateEdit);
  // The test for 0 or less still refuses a rate when the limits themselves reach down to 0.
  if (!Rates.StandardRatesOnly && (rate < Rates.MinRate || rate > Rates.MaxRate || rate <= 0)) {
    ShowValidationError(this, QString::fromStdString(FormatText(LoadResString(StrRateRange),
                                                                static_cast<long>(Rates.MinRate),
                                                                static_cast<long>(Rates.MaxRate))));
    // This refusal puts the highest rate into the field, while the one for standard rates puts the
    // lowest.
    RateEdit->setText(RateText(Rates.MaxRate));
    return false;
  }
  if (Rates.StandardRatesOnly && rate != 11025 && rate != 22050 && rate != 44100) {
    int text = Rates.MaxRate == 22050 ? StrRateUpTo22050 : Rates.MaxRate == 44100 ? StrRateUpTo44100 : StrRateOnly11025;
    ShowValidationError(this, QString::fromUtf8(LoadResString(text)));
    RateEdit->setText(RateText(Rates.MinRate));
    return false;
  }
  if (Rates.IsSB16) {
    int32_t nearest = TRunControl::NearestSB16Rate(rate);
    // A rate that is not its own nearest match is replaced in the field, not stored, so the user
    // sees the new rate and has to press OK again.
    if (nearest != rate) {
      ShowMessageBox(this,
                     QString::fromStdString(
                         FormatText(LoadResString(StrNearestSB16Rate), static_cast<long>(rate), static_cast<long>(nearest))),
                     QString(), MB_OK | MB_ICONASTERISK);
      RateEdit->setText(RateText(nearest));
      return false;
    }
  }
  // Reached only once every check has passed, so a refused rate never gets into Edited.
  Edited.SamplingRate = rate;
  return true;
}

void TSettingsDialog::Ok() {
  // With a document loaded AcceptRate is not called at all, and the rate in Edited stays
  // untouched.
  if (!DocumentLoaded && !AcceptRate()) return;
  // No checked button gives 0 and keeps the former size. The largest size, 16384, still fits in 16
  // bits.
  if (int size = CheckedFFTSize()) Edited.FFTSize = static_cast<int16_t>(size);
  // An index of -1 means nothing is selected; converting it would store 0 blocks, so the former
  // depth is kept.
  if (AverageCombo->currentIndex() >= 0) Edited.AverageBlocks = AverageBlocksOfEntry(AverageCombo->currentIndex());
  accept();
}
