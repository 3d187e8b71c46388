// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <iterator>

#include "acquisition/analyzer.h"
#include "resources/string_table.h"
#include "dialogs/message_box.h"
#include "dialogs/smoothing_dialog.h"
#include "dialogs/spin_scroll_bar.h"

namespace {
// Radio button of each of FFTSizes; the larger three exist only in the large template.
constexpr int FFTSizeIds[] = {IdSettingsSize128, IdSettingsSize256,  IdSettingsSize512, IdSettingsSize1024,
                              IdSettingsSize2048, IdFFTSize4096,     IdFFTSize8192,     IdFFTSize16384};
static_assert(std::size(FFTSizeIds) == std::size(FFTSizes));
constexpr int DefaultSizeEntry = 2;  // 512 points
constexpr int DefaultAverageEntry = 4;  // 5 blocks
constexpr int InfiniteEntry = 20;
constexpr int16_t InfiniteBlocks = 1000;

QString RateText(int32_t rate) { return QString::fromStdString(FormatText("%ld", static_cast<long>(rate))); }
}  // namespace

void FillAverageEntries(QComboBox* list, int averageBlocks) {
  list->clear();
  for (int i = 1; i <= 20; ++i) list->addItem(QString::number(i));
  list->addItem(QString::fromUtf8(LoadResString(StrInfinite)));
  list->setCurrentIndex(averageBlocks <= 20 ? averageBlocks - 1 : InfiniteEntry);
}

int16_t AverageBlocksOfEntry(int entry) {
  int blocks = entry + 1;
  return blocks > 20 ? InfiniteBlocks : static_cast<int16_t>(blocks);
}

TSettingsDialog::TSettingsDialog(QWidget* parent, TAnalyzer& analyzer)
    : TTemplateDialog(parent, analyzer.Settings.LargeTransforms ? "DIALOG_SETTINGS_LARGE" : "DIALOG_SETTINGS", analyzer),
      RateEdit(Edit(IdSettingsRateEdit)),
      RateSpin(Spin(IdSettingsRateSpin)),
      AverageCombo(Combo(IdSettingsAverageList)),
      ResolutionText(Label(IdSettingsResolution)) {
  for (size_t i = 0; i < FFTSizeButtons.size(); ++i) {
    FFTSizeButtons[i] = Button(FFTSizeIds[i]);
    if (FFTSizeButtons[i]) connect(FFTSizeButtons[i], &QAbstractButton::toggled, this, [this] { UpdateResolution(); });
  }
  RateSpin->Attach(RateEdit, analyzer.Run.MaxRate, analyzer.Run.MinRate, 100);
  connect(RateEdit, &QLineEdit::textChanged, this, [this] { UpdateResolution(); });
  connect(Button(IdSettingsSmoothing), &QAbstractButton::clicked, this, [this] { HandleSmoothing(); });
}

void TSettingsDialog::SetupWindow() {
  int entry = DefaultSizeEntry;
  for (size_t i = 0; i < FFTSizeButtons.size(); ++i)
    if (FFTSizeButtons[i] && Analyzer.Settings.FFTSize == FFTSizes[i]) entry = static_cast<int>(i);
  SetChecked(FFTSizeButtons[entry], true);
  RateEdit->setText(RateText(Analyzer.Settings.SamplingRate));
  // A loaded document fixes the rate.
  if (Analyzer.Document.DocLoaded) EnableAll({RateEdit, RateSpin}, false);
  UpdateResolution();
  FillAverageEntries(AverageCombo, Analyzer.Settings.AverageBlocks);
}

int TSettingsDialog::CheckedFFTSize() const {
  for (size_t i = 0; i < FFTSizeButtons.size(); ++i)
    if (FFTSizeButtons[i] && FFTSizeButtons[i]->isChecked()) return FFTSizes[i];
  return 0;
}

void TSettingsDialog::UpdateResolution() {
  int32_t rate = ReadFieldNumber(RateEdit);
  int size = CheckedFFTSize();
  if (rate == 0 || size == 0) return;
  float resolution = static_cast<float>(rate) / size;
  ResolutionText->setText(QString::fromStdString(FormatText("%5.1f Hz", resolution)));
}

void TSettingsDialog::HandleSmoothing() {
  TSmoothingDialog smoothing(this, Analyzer);
  smoothing.Execute();
}

void TSettingsDialog::HandleDefaults() {
  SetChecked(FFTSizeButtons[DefaultSizeEntry], true);
  if (!Analyzer.Document.DocLoaded) RateEdit->setText(QStringLiteral("11025"));
  AverageCombo->setCurrentIndex(DefaultAverageEntry);
  UpdateResolution();
}

// Checks the typed rate against the device; on a refusal shows why, corrects
// the field and returns false so the dialog stays open.
bool TSettingsDialog::AcceptRate() {
  const TAnalyzer& a = Analyzer;
  int32_t rate = ReadFieldNumber(RateEdit);
  if (!a.Run.StandardRatesOnly && (rate < a.Run.MinRate || rate > a.Run.MaxRate || rate <= 0)) {
    ShowValidationError(this, QString::fromStdString(FormatText(LoadResString(StrRateRange), static_cast<long>(a.Run.MinRate),
                                                                static_cast<long>(a.Run.MaxRate))));
    RateEdit->setText(RateText(a.Run.MaxRate));
    return false;
  }
  if (a.Run.StandardRatesOnly && rate != 11025 && rate != 22050 && rate != 44100) {
    int text = a.Run.MaxRate == 22050 ? StrRateUpTo22050 : a.Run.MaxRate == 44100 ? StrRateUpTo44100 : StrRateOnly11025;
    ShowValidationError(this, QString::fromUtf8(LoadResString(text)));
    RateEdit->setText(RateText(a.Run.MinRate));
    return false;
  }
  if (a.Run.IsSB16) {
    int32_t nearest = TRunControl::NearestSB16Rate(rate);
    if (nearest != rate) {
      ShowMessageBox(this,
                     QString::fromStdString(
                         FormatText(LoadResString(StrNearestSB16Rate), static_cast<long>(rate), static_cast<long>(nearest))),
                     QString(), MB_OK | MB_ICONASTERISK);
      RateEdit->setText(RateText(nearest));
      return false;
    }
  }
  Edited.SamplingRate = rate;
  return true;
}

void TSettingsDialog::Ok() {
  if (!Analyzer.Document.DocLoaded && !AcceptRate()) return;
  if (int size = CheckedFFTSize()) Edited.FFTSize = static_cast<int16_t>(size);
  if (AverageCombo->currentIndex() >= 0) Edited.AverageBlocks = AverageBlocksOfEntry(AverageCombo->currentIndex());
  accept();
}
