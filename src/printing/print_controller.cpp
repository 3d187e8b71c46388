#include "printing/print_controller.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWidget>

#include "acquisition/analyzer.h"
#include "printing/abort_dialog.h"
#include "resources/string_table.h"
#include "views/plot_base.h"
#include "views/view_factory.h"

namespace {

bool PrintsToFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

// What the abort dialog names as the printer and where it is connected: a
// file's format and path, or the print queue's description and location.
QString PrinterLabel(const QPrinter& printer) {
  if (PrintsToFile(printer)) return "PDF";
  const QPrinterInfo info(printer);
  return info.description().isEmpty() ? printer.printerName() : info.description();
}

QString PortLabel(const QPrinter& printer) {
  if (PrintsToFile(printer)) return printer.outputFileName();
  const QPrinterInfo info(printer);
  return info.location().isEmpty() ? printer.printerName() : info.location();
}

// The frame takes no input while a page is produced, and always gets it back.
class TFrameDisabled {
 public:
  explicit TFrameDisabled(QWidget* frame) : Frame(frame) {
    if (Frame) Frame->setEnabled(false);
  }
  ~TFrameDisabled() {
    if (Frame) Frame->setEnabled(true);
  }
  TFrameDisabled(const TFrameDisabled&) = delete;
  TFrameDisabled& operator=(const TFrameDisabled&) = delete;

 private:
  QPointer<QWidget> Frame;
};

void DrawHeader(QPainter& painter, const QRect& page) {
  // Device units, centred at the top, in the printer's default font.
  const QRect line(page.left(), page.top(), page.width(), painter.fontMetrics().height());
  painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop, TPrintController::HeaderText());
}

// The dialog's OK button says "&Print"; in the setup role nothing is printed yet.
void RelabelAsSetup(QPrintDialog& dialog) {
  dialog.setWindowTitle(QCoreApplication::translate("PrintDialog", "Printer Setup"));
  if (auto* box = dialog.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QCoreApplication::translate("PrintDialog", "OK"));
}

constexpr QAbstractPrintDialog::PrintDialogOptions DialogOptions =
    QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;

}  // namespace

TPrintController::TPrintController(QWidget* frame, TAnalyzer& analyzer)
    : Frame(frame), Analyzer(analyzer), KeptPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TPrintController::~TPrintController() = default;

QString TPrintController::HeaderText() {
  return QString::fromStdString(FormatText("Printed by %s.", ProgramTitle));
}

void TPrintController::CMPrinterSetup() {
  Analyzer.Run.StopIfRunning();
  RunSetupDialog();
}

void TPrintController::CMPrint(TPlotBase* activeView) {
  Analyzer.Run.StopIfRunning();
  if (Printing) return;
  // The print dialog suggests a file name made from the document's name.
  if (activeView) KeptPrinter->setDocName(ViewTitle(activeView->ViewKind()));
  if (!RunPrintDialog()) return;
  PrintTo(*KeptPrinter, activeView);
}

bool TPrintController::RunPrintDialog() {
  if (PrintDialogHook) return PrintDialogHook(*KeptPrinter);
  QPrintDialog dialog(KeptPrinter.get(), Frame);
  dialog.setOptions(DialogOptions);
  return dialog.exec() == QDialog::Accepted;
}

bool TPrintController::RunSetupDialog() {
  if (SetupDialogHook) return SetupDialogHook(*KeptPrinter);
  QPrintDialog dialog(KeptPrinter.get(), Frame);
  dialog.setOptions(DialogOptions);
  RelabelAsSetup(dialog);
  // The dialog writes the choice into the kept printer only on OK.
  return dialog.exec() == QDialog::Accepted;
}

bool TPrintController::ContinueJob(TAbortDialog& dialog) {
  if (AbortPollHook) AbortPollHook(dialog);
  if (!PrintAborted) QCoreApplication::processEvents();
  return PrintAborted == 0;
}

bool TPrintController::PrintTo(QPrinter& printer, TPlotBase* view) {
  if (!view || Printing) return false;
  Printing = true;
  PrintAborted = 0;
  QPointer<TPlotBase> target(view);  // the job lets events through; the view may go
  const QString title = ViewTitle(view->ViewKind());
  printer.setDocName(title);

  TJobResult result = TJobResult::Cancelled;
  {
    TFrameDisabled frameDisabled(Frame);
    TAbortDialog dialog(title, PrinterLabel(printer), PortLabel(printer), PrintAborted);
    if (Frame) dialog.move(Frame->geometry().center() - dialog.rect().center());
    dialog.show();
    // Cancel before the first drawing call leaves the printer and the file untouched.
    if (ContinueJob(dialog) && target) result = DrawPage(printer, target, dialog);
  }
  Printing = false;
  // Only now: a message box owned by the still disabled frame would take no input.
  if (result == TJobResult::Failed) ReportFailure(printer);
  return result == TJobResult::Finished;
}

TPrintController::TJobResult TPrintController::DrawPage(QPrinter& printer, QPointer<TPlotBase>& view,
                                                        TAbortDialog& dialog) {
  QPainter painter;
  if (!painter.begin(&printer)) return TJobResult::Failed;
  const QRect page(0, 0, printer.width(), printer.height());
  DrawHeader(painter, page);
  bool goOn = ContinueJob(dialog) && view;
  if (goOn) {
    painter.save();
    view->PrintPlot(painter, page);
    painter.restore();
    goOn = ContinueJob(dialog);
  }
  if (!goOn) {
    DropJob(printer, painter);
    return TJobResult::Cancelled;
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error) return TJobResult::Failed;
  return TJobResult::Finished;
}

void TPrintController::DropJob(QPrinter& printer, QPainter& painter) {
  // Print engines that cannot drop a started job (PDF among them) finish it;
  // the file of a cancelled job is then removed, so Cancel never leaves a page behind.
  const bool dropped = printer.abort();
  painter.end();
  if (!dropped && PrintsToFile(printer)) QFile::remove(printer.outputFileName());
}

void TPrintController::ReportFailure(const QPrinter& printer) {
  const QString where = PrintsToFile(printer) ? printer.outputFileName() : PrinterLabel(printer);
  Analyzer.Tell(FormatText(LoadResString(StrPrintFailure), where.toUtf8().constData()), "",
                            MB_OK | MB_ICONHAND);
}
