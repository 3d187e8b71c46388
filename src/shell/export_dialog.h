// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Export View: the file to write (its extension picks PNG, SVG or CSV) and,
// for pictures, the size in pixels, the view's own size to begin with.

#include <QSize>
#include <QString>

#include "dialogs/dialog_builder.h"

class TExportDialog : public TTemplateDialog {
 public:
  TExportDialog(QWidget* parent, const TAnalyzerSettings& settings, QSize viewSize, const QString& suggestedFile);

  void SetupWindow() override;

  // What OK accepted.
  QString FileName;
  QSize PictureSize;

  QLineEdit* FileField;
  QLineEdit* WidthField;
  QLineEdit* HeightField;

 protected:
  void Ok() override;

 private:
  void Browse();
  QSize ViewSize;
};
