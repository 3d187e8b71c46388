// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/abort_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPushButton>

#include "resources/string_table.h"

namespace {

// The dialog's layout in dialog units (a quarter of the average character
// width across, an eighth of the font height down).
struct TControlRow {
  // -1 marks the heading, which takes no argument and is built by the constructor's default case.
  int Id;
  const char* Text;
  int X, Y, W, H;
};
constexpr int DialogW = 143, DialogH = 64;
constexpr TControlRow Controls[] = {
    {IdCancel, QT_TRANSLATE_NOOP("PrintDialog", "Cancel"), 52, 44, 35, 17},
    {-1, QT_TRANSLATE_NOOP("PrintDialog", "Printing"), 0, 4, 144, 8},
    {IdAbortTitle, "%s", 0, 12, 144, 8},
    {IdAbortPrinter, QT_TRANSLATE_NOOP("PrintDialog", "on the %s Printer"), 0, 20, 144, 8},
    {IdAbortPort, QT_TRANSLATE_NOOP("PrintDialog", "connected to %s"), 0, 28, 144, 8},
};

class TDialogUnits {
 public:
  explicit TDialogUnits(const QFontMetrics& fm) : BaseX(fm.averageCharWidth()), BaseY(fm.height()) {}
  // Multiplying before dividing keeps the fraction until the end: at an average character width of
  // 7, 35 units give 245 / 4 = 61 pixels, where 35 * (7 / 4) would give 35.
  int X(int du) const { return du * BaseX / 4; }
  int Y(int du) const { return du * BaseY / 8; }
  QRect Rect(const TControlRow& row) const { return QRect(X(row.X), Y(row.Y), X(row.W), Y(row.H)); }

 private:
  int BaseX, BaseY;
};

}  // namespace

// Full is formatted from Arg, so Arg must stay declared before it in the class. The template
// pointer is not kept, so a temporary will do.
TFormatStatic::TFormatStatic(const char* templateText, const QString& argument, QWidget* parent)
    : QLabel(parent),
      Arg(argument),
      // The argument goes in as data, never as a format: a '%' in a printer name is printed as is.
      Full(QString::fromStdString(FormatText(templateText, Arg.toUtf8().constData()))) {
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setText(Full);
}

void TFormatStatic::Place(const QRect& geometry) {
  setGeometry(geometry);
  // Shortens Full rather than the text on show, so placing the label again at a greater width
  // brings back what an earlier call cut.
  const QString shown = fontMetrics().elidedText(Full, Qt::ElideMiddle, geometry.width());
  setText(shown);
  setToolTip(shown == Full ? QString() : Full);
}

TAbortDialog::TAbortDialog(const QString& viewTitle, const QString& printerName, const QString& portName,
                           int16_t& printAborted)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), PrintAborted(printAborted) {
  setWindowTitle(QCoreApplication::translate("PrintDialog", "Print"));
  setModal(false);
  const TDialogUnits du(fontMetrics());
  setFixedSize(du.X(DialogW), du.Y(DialogH));

  const QString arguments[] = {viewTitle, printerName, portName};
  for (const TControlRow& row : Controls) {
    switch (row.Id) {
      case IdCancel:
        Cancel = new QPushButton(QCoreApplication::translate("PrintDialog", row.Text), this);
        Cancel->setGeometry(du.Rect(row));
        break;
      case IdAbortTitle:
      case IdAbortPrinter:
      case IdAbortPort: {
        // The subtraction picks the argument, so the three ids must stay consecutive in the order
        // title, printer, port: IdAbortPrinter gives index 1, the printer's name.
        auto* label = new TFormatStatic(QCoreApplication::translate("PrintDialog", row.Text).toUtf8().constData(), arguments[row.Id - IdAbortTitle], this);
        (row.Id == IdAbortTitle ? Title : row.Id == IdAbortPrinter ? PrinterText : Port) = label;
        label->Place(du.Rect(row));
        break;
      }
      default:
        Heading = new QLabel(QCoreApplication::translate("PrintDialog", row.Text), this);
        Heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        Heading->setGeometry(du.Rect(row));
        break;
    }
  }
  // Has to follow the loop, which creates the button. TPrintController::ContinueJob processes the
  // events that deliver the click, then reads the flag.
  connect(Cancel, &QPushButton::clicked, this, [this] { PrintAborted = 1; });
}

QLabel* TAbortDialog::Label(int id) const {
  switch (id) {
    case IdAbortTitle: return Title;
    case IdAbortPrinter: return PrinterText;
    case IdAbortPort: return Port;
    case -1: return Heading;
    default: return nullptr;
  }
}

QString TAbortDialog::FullText(int id) const {
  const QLabel* label = Label(id);
  if (!label) return QString();
  // The heading is a plain QLabel, so it must be answered before the cast, which holds only for
  // the other three labels.
  if (label == Heading) return label->text();
  return static_cast<const TFormatStatic*>(label)->FullText();
}

// Does not call QDialog::reject, which would hide the dialog while the job still runs.
void TAbortDialog::reject() { PrintAborted = 1; }

// Unlike reject, this leaves the abort flag alone, so a close request does not cancel the job.
void TAbortDialog::closeEvent(QCloseEvent* event) {
  // Closing is grayed: the print code ends the dialog when the job ends.
  event->ignore();
}
