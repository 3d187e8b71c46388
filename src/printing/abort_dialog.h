// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small modeless window shown while a page is produced: "Printing", the
// view's title, the printer and where it is connected, and Cancel. Cancel
// (or Escape) only raises the job's abort flag; the dialog stays up until the
// print code closes it, and it has no close button of its own.

#include <cstdint>
#include <QDialog>
#include <QLabel>
#include <QString>

#include "resources/ids.h"

class QPushButton;

// A static text whose template (its text in the dialog table, "%s" for the one
// argument) is formatted once with the string it keeps. A text wider than the
// control (a long file path) is shortened in the middle; the tooltip keeps it whole.
class TFormatStatic : public QLabel {
 public:
  TFormatStatic(const char* templateText, const QString& argument, QWidget* parent);
  const QString& Argument() const { return Arg; }
  const QString& FullText() const { return Full; }
  // Places the control and fits its text to the new width.
  void Place(const QRect& geometry);

 private:
  QString Arg;
  QString Full;
};

class TAbortDialog : public QDialog {
  Q_OBJECT

 public:
  // `printAborted` (not owned) is set to 1 by Cancel and outlives the dialog.
  TAbortDialog(const QString& viewTitle, const QString& printerName, const QString& portName,
               int16_t& printAborted);

  QPushButton* CancelButton() const { return Cancel; }
  // The label of control `id` (IdAbortTitle, IdAbortPrinter, IdAbortPort, or -1 for "Printing").
  QLabel* Label(int id) const;
  // The whole text of control `id`, also when the control shows it shortened.
  QString FullText(int id) const;

  void reject() override;  // Escape counts as Cancel; the dialog stays

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  int16_t& PrintAborted;
  QPushButton* Cancel = nullptr;
  QLabel* Heading = nullptr;
  TFormatStatic* Title = nullptr;
  TFormatStatic* PrinterText = nullptr;
  TFormatStatic* Port = nullptr;
};
