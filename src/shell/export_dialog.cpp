// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/export_dialog.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>

#include "resources/string_table.h"
#include "dialogs/message_box.h"
#include "views/view_export.h"

namespace {

// As velkor-analyze takes them: room for the axes, and no more than memory holds.
constexpr int MinSide = 16;
constexpr int MaxSide = 8192;

// The file dialog's types, and the extension each gives a name typed without one.
struct TFileType {
  // Both shown in the dialog and compared with the filter it hands back, so the two uses must keep
  // the same text.
  const char* Filter;
  const char* Extension;
};
constexpr TFileType FileTypes[] = {
    {"PNG picture (*.png)", ".png"}, {"SVG drawing (*.svg)", ".svg"}, {"CSV data (*.csv)", ".csv"}};

}  // namespace

// `viewSize` is kept twice: PictureSize is replaced by what OK accepts, while ViewSize stays as
// given so that its button can put the view's own size back.
TExportDialog::TExportDialog(QWidget* parent, const TAnalyzerSettings& settings, QSize viewSize,
                             const QString& suggestedFile)
    : TTemplateDialog(parent, "DIALOG_EXPORT", settings),
      FileName(suggestedFile),
      PictureSize(viewSize),
      FileField(Edit(IdExportFile)),
      WidthField(Edit(IdExportWidth)),
      HeightField(Edit(IdExportHeight)),
      ViewSize(viewSize) {
  connect(Button(IdExportBrowse), &QAbstractButton::clicked, this, [this] { Browse(); });
  connect(Button(IdExportViewSize), &QAbstractButton::clicked, this, [this] {
    WidthField->setText(QString::number(ViewSize.width()));
    HeightField->setText(QString::number(ViewSize.height()));
  });
}

// Fills the fields from the members; from here on the edits live in the fields alone until Ok()
// copies them back.
void TExportDialog::SetupWindow() {
  FileField->setText(FileName);
  WidthField->setText(QString::number(PictureSize.width()));
  HeightField->setText(QString::number(PictureSize.height()));
}

// Changes only the file field. With the SVG type selected, a typed "take" becomes "take.svg"; a
// name whose format is already recognised is left alone.
void TExportDialog::Browse() {
  QStringList filters;
  for (const TFileType& type : FileTypes) filters << QString::fromLatin1(type.Filter);
  QString selected;
  QString chosen = QFileDialog::getSaveFileName(this, QString::fromUtf8(LoadResString(StrExportTitle)),
                                                FileField->text(), filters.join(QStringLiteral(";;")), &selected);
  // A cancelled dialog returns an empty name, and the field keeps its text.
  if (chosen.isEmpty()) return;
  // A name typed without an extension takes the type chosen in the dialog.
  if (ExportFormatOf(chosen) == TExportFormat::None)
    for (const TFileType& type : FileTypes)
      if (selected == QLatin1String(type.Filter)) chosen += QLatin1String(type.Extension);
  FileField->setText(chosen);
}

// Each failed check returns before accept(), so the dialog stays open with FileName and
// PictureSize unchanged.
void TExportDialog::Ok() {
  const QString file = FileField->text().trimmed();
  if (ExportFormatOf(file) == TExportFormat::None) {
    ShowValidationError(this, QString::fromUtf8(LoadResString(StrExportWhichFormat)));
    return;
  }
  const int width = ReadFieldNumber(WidthField), height = ReadFieldNumber(HeightField);
  // Both limits are allowed: 16 and 8192 pass, 15 and 8193 do not. The check runs whatever the
  // file's format.
  if (width < MinSide || width > MaxSide || height < MinSide || height > MaxSide) {
    ShowValidationError(this, QString::fromStdString(FormatText(LoadResString(StrExportSizeRange), MinSide, MaxSide)));
    return;
  }
  FileName = file;
  PictureSize = QSize(width, height);
  accept();
}
