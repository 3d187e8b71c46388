// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Print and Printer Setup of the main frame: one page per Print with the
// header line and the active view's own drawing. The printer chosen in either
// dialog (and its settings) is kept here for the program's run, so every later
// dialog starts with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <QPointer>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;
class TAbortDialog;
class TAnalyzerCommands;
class TPlotBase;
struct TSaveOutcome;

class TPrintController {
 public:
  // `frame` (not owned) is disabled while a page is produced and owns the dialogs.
  TPrintController(QWidget* frame, TAnalyzerCommands& commands);
  ~TPrintController();
  TPrintController(const TPrintController&) = delete;
  TPrintController& operator=(const TPrintController&) = delete;

  // "Printer Se&tup...": stops a run, lets the user choose and set up the
  // printer. OK keeps the choice; Cancel keeps the printer as it was.
  void CMPrinterSetup();

  // "&Print": stops a run, shows the print dialog with the kept printer and,
  // after OK, prints `activeView` (null: nothing is printed) with PrintTo.
  void CMPrint(TPlotBase* activeView);

  // Prints one page on `printer` without any modal dialog: the abort dialog,
  // the frame disabled meanwhile, the header, then the view's PrintPlot.
  // True when the page was finished; false when there was no view, the user
  // pressed Cancel or the printer failed (that one is reported to the user).
  bool PrintTo(QPrinter& printer, TPlotBase* view);

  // The printer kept between commands.
  QPrinter& Printer() { return *KeptPrinter; }

  // Set by the abort dialog's Cancel, cleared at the start of every print.
  int16_t PrintAborted = 0;

  // "Printed by Velkor.": the header line drawn at the top centre of the page.
  static QString HeaderText();

  // Test hooks. When set they replace the modal print and setup dialogs (true
  // means OK; they may change the printer like the dialogs do), and see the
  // abort dialog each time the job lets the program's events through.
  std::function<bool(QPrinter&)> PrintDialogHook;
  std::function<bool(QPrinter&)> SetupDialogHook;
  std::function<void(TAbortDialog&)> AbortPollHook;

 private:
  bool RunPrintDialog();
  bool RunSetupDialog();
  // Lets queued events through (the abort dialog's Cancel among them); true to go on.
  bool ContinueJob(TAbortDialog& dialog);
  enum class TJobResult { Finished, Cancelled, Failed };
  TJobResult DrawPage(QPrinter& printer, QPointer<TPlotBase>& view, TAbortDialog& dialog);
  void DropJob(QPrinter& printer, QPainter& painter);
  // `saved` says why a file could not be written.
  void ReportFailure(const QPrinter& printer, const TSaveOutcome& saved);

  QWidget* Frame;  // not owned
  TAnalyzerCommands& Commands;
  std::unique_ptr<QPrinter> KeptPrinter;
  bool Printing = false;  // a second Print while the job lets events through is ignored
};
