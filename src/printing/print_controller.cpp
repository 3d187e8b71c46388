// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/print_controller.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "acquisition/read_model.h"
#include "platform/safe_file.h"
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

// A file in memory (no disk, no name in any folder) that Qt's PDF engine can
// open by its /proc name; its bytes then go to the real file in one safe write.
class TMemoryFile {
 public:
  TMemoryFile() = default;
  ~TMemoryFile() {
    if (Fd >= 0) close(Fd);
  }
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;

  bool Open() {
    Fd = memfd_create("velkor-print", MFD_CLOEXEC);
    return Fd >= 0;
  }
  QString Name() const { return QStringLiteral("/proc/self/fd/%1").arg(Fd); }
  TSaveOutcome SaveTo(const std::string& path) const {
    std::string bytes;
    const off_t size = lseek(Fd, 0, SEEK_END);
    if (size < 0) return {TSaveResult::WriteFailed, errno};
    bytes.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = pread(Fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return {TSaveResult::WriteFailed, got < 0 ? errno : EIO};
      done += static_cast<size_t>(got);
    }
    return SaveBytesSafely(path, bytes);
  }

 private:
  int Fd = -1;
};

// The dialog's OK button says "&Print"; in the setup role nothing is printed yet.
void RelabelAsSetup(QPrintDialog& dialog) {
  dialog.setWindowTitle(QCoreApplication::translate("PrintDialog", "Printer Setup"));
  if (auto* box = dialog.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QCoreApplication::translate("PrintDialog", "OK"));
}

constexpr QAbstractPrintDialog::PrintDialogOptions DialogOptions =
    QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;

}  // namespace

TPrintController::TPrintController(QWidget* frame, TAnalyzerCommands& commands)
    : Frame(frame), Commands(commands), KeptPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TPrintController::~TPrintController() = default;

QString TPrintController::HeaderText() {
  return QString::fromStdString(FormatText("Printed by %s.", ProgramTitle));
}

void TPrintController::CMPrinterSetup() {
  Commands.StopIfRunning();
  RunSetupDialog();
}

void TPrintController::CMPrint(TPlotBase* activeView) {
  Commands.StopIfRunning();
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
  TSaveOutcome saved;
  {
    TFrameDisabled frameDisabled(Frame);
    TAbortDialog dialog(title, PrinterLabel(printer), PortLabel(printer), PrintAborted);
    if (Frame) dialog.move(Frame->geometry().center() - dialog.rect().center());
    dialog.show();
    // Cancel before the first drawing call leaves the printer and the file untouched.
    if (ContinueJob(dialog) && target) {
      if (PrintsToFile(printer)) {
        // The page is made in memory and written by the safe writer: a full
        // disk or a cancelled job leaves an existing file as it was.
        const QString file = printer.outputFileName();
        TMemoryFile memory;
        if (!memory.Open()) {
          saved = {TSaveResult::CreateFailed, errno};
          result = TJobResult::Failed;
        } else {
          printer.setOutputFileName(memory.Name());
          result = DrawPage(printer, target, dialog);
          printer.setOutputFileName(file);
          if (result == TJobResult::Finished) {
            saved = memory.SaveTo(file.toStdString());
            if (!saved.Ok()) result = TJobResult::Failed;
          }
        }
      } else {
        result = DrawPage(printer, target, dialog);
      }
    }
  }
  Printing = false;
  // Only now: a message box owned by the still disabled frame would take no input.
  if (result == TJobResult::Failed) ReportFailure(printer, saved);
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
  // A file's page is only in memory until it is finished, so nothing is on disk.
  printer.abort();
  painter.end();
}

void TPrintController::ReportFailure(const QPrinter& printer, const TSaveOutcome& saved) {
  const bool toFile = PrintsToFile(printer);
  const QString where = toFile ? printer.outputFileName() : PrinterLabel(printer);
  std::string text = FormatText(LoadResString(StrPrintFailure), where.toUtf8().constData());
  if (toFile && !saved.Ok()) text += "\n\n" + SaveFailureText(where.toStdString(), saved);
  Commands.Tell(text, "", MB_OK | MB_ICONHAND);
}
