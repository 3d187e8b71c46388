// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the active view: real PDF output read back with poppler's tools.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "acquisition/analyzer.h"
#include "platform/no_sound.h"
#include "platform/sim_sound.h"
#include "printing/abort_dialog.h"
#include "printing/print_controller.h"
#include "support/recording_shell.h"
#include "views/drawing_objects.h"
#include "views/overview_view.h"
#include "views/plot_base.h"
#include "views/view_factory.h"

namespace {

// The one application of the run (tests/support/gui_test_main.cpp).
QApplication& App() { return *qApp; }

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QString& pdf) {
  const QString info = RunTool("pdfinfo", {pdf});
  for (const QString& line : info.split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

QString PdfTitle(const QString& pdf) {
  const QString info = RunTool("pdfinfo", {pdf});
  for (const QString& line : info.split('\n'))
    if (line.startsWith("Title:")) return line.mid(6).trimmed();
  return QString();
}

// The first page rasterised at `dpi`.
QImage RasterisePage(const QString& pdf, const QString& dir, int dpi) {
  const QString stem = dir + "/page";
  RunTool("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", pdf, stem});
  return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
}

bool IsDark(QRgb c) { return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80; }
bool IsWhite(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }
bool IsColoured(QRgb c) {
  return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 80;
}

struct TPixelCount {
  int Dark = 0, White = 0, Coloured = 0, Total = 0;
};

TPixelCount CountPixels(const QImage& image, const QRect& area) {
  TPixelCount n;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = image.pixel(x, y);
      n.Dark += IsDark(c);
      n.White += IsWhite(c);
      n.Coloured += IsColoured(c);
      ++n.Total;
    }
  return n;
}

// Notes whether the frame takes input when a message box comes up.
class TFrameWatchingShell : public TRecordingShell {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    if (Frame) FrameEnabledAtMessage.push_back(Frame->isEnabled());
    return TRecordingShell::MessageBox(text, caption, flags);
  }
  QWidget* Frame = nullptr;
  std::vector<bool> FrameEnabledAtMessage;
};

// A frame with an MDI area, the analyzer with a known block and spectrum,
// and the print controller under test.
class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // Set to look at the printed pages afterwards.
    Dir.setAutoRemove(qEnvironmentVariableIsEmpty("VELKOR_KEEP_TEST_FILES"));
    Analyzer.Construct("");
    Analyzer.Settings.OpMode = ModeRealTime;  // the time series shows the analysed block
    FillSignal();
    Frame.setCentralWidget(Mdi);
    Shell.Frame = &Frame;
    Frame.resize(900, 700);
    Frame.show();
  }

  void FillSignal() {
    const int n = Analyzer.Settings.FFTSize;
    for (int i = 0; i < n; ++i)
      Analyzer.Pipeline.SampleBlock[i] = static_cast<int16_t>(128 + 100 * std::sin(2 * M_PI * 4 * i / n));
    // A broad hump of strong bins so that every frequency view has something to draw.
    for (int i = 0; i < n / 2; ++i) {
      const double d = (i - n / 8) / 12.0;
      Analyzer.Pipeline.AvgSpectrum[i] = static_cast<uint32_t>(20000 * std::exp(-d * d)) + 200;
    }
    Analyzer.Pipeline.PeakBin = n / 8;
    Analyzer.Pipeline.PeakValue = Analyzer.Pipeline.AvgSpectrum[n / 8];
    Analyzer.Settings.AutoScale = 1;
  }

  TPlotBase* OpenView(int kind) {
    TPlotBase* view = CreatePlotView(kind, Context, nullptr);
    EXPECT_NE(view, nullptr);
    QMdiSubWindow* sub = Mdi->addSubWindow(view);
    sub->resize(420, 320);
    sub->show();
    Mdi->setActiveSubWindow(sub);
    App().processEvents();
    view->Refresh();
    for (int i = 0; i < 60; ++i) view->AddSpectrum();
    App().processEvents();
    return view;
  }

  TPlotBase* ActiveView() const {
    QMdiSubWindow* sub = Mdi->activeSubWindow();
    return sub ? qobject_cast<TPlotBase*>(sub->widget()) : nullptr;
  }

  QString PdfPath(const QString& name) const { return Dir.path() + "/" + name; }

  // What the print dialog does when the user picks "Print to File (PDF)" and a name.
  static void ChooseFile(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
  }

  // The application comes before any widget, pixmap or font of the fixture.
  struct TAppFirst {
    TAppFirst() { App(); }
  } AppFirst;
  QTemporaryDir Dir;
  TFrameWatchingShell Shell;
  TNoSoundSystem Sound;
  TAnalyzer Analyzer{Shell, Sound};
  TDrawingObjects Drawing = TDrawingObjects::Create();
  TViewContext Context{Analyzer.ReadModel, Analyzer.Commands, Drawing, [](int) {}};
  QMainWindow Frame;
  QMdiArea* Mdi = new QMdiArea;
  TPrintController Controller{&Frame, Analyzer.Commands};
};

// Where the view's client point lands on the rasterised page: the client area
// is mapped onto the printable area, which sits inside the paper's margins.
QRect PageRectOf(const QRect& client, const QSize& clientSize, const QPrinter& printer, const QImage& page) {
  const QPageLayout layout = printer.pageLayout();
  const QRectF full = layout.fullRect(QPageLayout::Point);
  const QRectF paint = layout.paintRect(QPageLayout::Point);
  const double sx = page.width() / full.width(), sy = page.height() / full.height();
  const double px = paint.width() * sx / clientSize.width(), py = paint.height() * sy / clientSize.height();
  return QRect(QPoint(static_cast<int>(paint.left() * sx + client.left() * px),
                      static_cast<int>(paint.top() * sy + client.top() * py)),
               QPoint(static_cast<int>(paint.left() * sx + client.right() * px),
                      static_cast<int>(paint.top() * sy + client.bottom() * py)));
}

struct TViewCase {
  int Kind;
  const char* Title;
  // What the plot area must show: black drawing on white (waveform, bars) or
  // the view's coloured picture (spectrogram levels, surface traces).
  bool Colour;
};

constexpr TViewCase ViewCases[] = {
    {ViewTimeSeries, "Time Series", false},
    {ViewSpectrum, "Spectrum", false},
    {ViewSpectrogram, "Spectrogram", true},
    {ViewSurface, "3-D Surface", true},
};

TEST_F(PrintTest, EachViewPrintsOnePageWithHeaderAndItsDrawing) {
  for (const TViewCase& c : ViewCases) {
    SCOPED_TRACE(c.Title);
    TPlotBase* view = OpenView(c.Kind);
    const QString pdf = PdfPath(QString("view%1.pdf").arg(c.Kind));
    ChooseFile(Controller.Printer(), pdf);
    ASSERT_TRUE(Controller.PrintTo(Controller.Printer(), view));

    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_TRUE(RunTool("pdftotext", {pdf, "-"}).contains("Printed by Velkor."));
    EXPECT_EQ(PdfTitle(pdf), c.Title);

    const QImage page = RasterisePage(pdf, Dir.path(), 60);
    ASSERT_FALSE(page.isNull());
    const TPlotRect& p = view->Layout.PlotRect;
    const QRect plot = PageRectOf(QRect(QPoint(p.L, p.T), QPoint(p.R, p.B)), view->size(), Controller.Printer(), page);
    const QRect inside = plot.adjusted(3, 3, -3, -3);
    const TPixelCount in = CountPixels(page, inside);
    ASSERT_GT(in.Total, 1000);
    if (c.Colour) {
      EXPECT_GT(in.Coloured, in.Total / 50) << "the view's picture";
    } else {
      EXPECT_GT(in.Dark, in.Total / 400) << "the view's black drawing";
      EXPECT_GT(in.White, in.Total / 2) << "on white";
    }
    // Printer colours: white paper outside the plot, in the band between it and the page's foot.
    const QRect below(plot.left(), plot.bottom() + page.height() / 12, plot.width(), page.height() / 40);
    const TPixelCount foot = CountPixels(page, below.intersected(page.rect().adjusted(0, 0, 0, -page.height() / 30)));
    EXPECT_GT(foot.White, foot.Total * 8 / 10);
    // Exactly one dark frame line along the plot's left edge.
    EXPECT_GT(CountPixels(page, QRect(plot.left() - 1, inside.top(), 3, inside.height())).Dark, inside.height() / 2);

    delete Mdi->activeSubWindow();
    App().processEvents();
  }
}

// Each word of a page as pdftotext places it: text and box (points).
std::map<QString, QRectF> WordBoxes(const QString& pdf) {
  std::map<QString, QRectF> words;
  const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    words.emplace(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
  }
  return words;
}

// The page maps the view with unequal x and y scales; the labels keep the
// shape their glyphs have under an even mapping, while the plot fills the page
// as before (the frame line test above). The overview draws its labels itself.
TEST_F(PrintTest, PrintedLabelsKeepTheirProportions) {
  // The overview draws its own axes and legend: a loaded document for it to show.
  Analyzer.Document.Data.resize(22050);
  for (size_t i = 0; i < Analyzer.Document.Data.size(); ++i)
    Analyzer.Document.Data[i] = static_cast<uint8_t>(128 + 100 * std::sin(2 * M_PI * 1000 * i / 11025.0));
  Analyzer.Document.DataLength = Analyzer.Document.BufferSize = static_cast<uint32_t>(Analyzer.Document.Data.size());
  Analyzer.Document.DocLoaded = 1;
  for (int kind : {ViewSpectrum, ViewOverview}) {
    SCOPED_TRACE(kind);
    TPlotBase* view = OpenView(kind);
    if (auto* overview = qobject_cast<TOverviewPlot*>(view)) {
      overview->Follow();
      overview->WaitUntilReady();
      App().processEvents();
      ASSERT_GT(overview->Result().Columns, 0);
    }
    const QString printed = PdfPath(QString("printed%1.pdf").arg(kind));
    ChooseFile(Controller.Printer(), printed);
    ASSERT_TRUE(Controller.PrintTo(Controller.Printer(), view));
    const QString even = PdfPath(QString("even%1.pdf").arg(kind));
    {
      QPdfWriter writer(even);
      writer.setResolution(150);
      QPainter painter(&writer);
      view->PrintPlot(painter, QRect(QPoint(0, 0), view->size() * 2));
    }
    const std::map<QString, QRectF> printedWords = WordBoxes(printed), evenWords = WordBoxes(even);
    int compared = 0;
    for (const auto& [text, box] : evenWords) {
      auto found = printedWords.find(text);
      if (found == printedWords.end() || text.size() < 2) continue;
      SCOPED_TRACE(text.toStdString());
      const double evenShape = box.width() / box.height();
      const double printedShape = found->second.width() / found->second.height();
      EXPECT_NEAR(printedShape / evenShape, 1.0, 0.05);
      ++compared;
    }
    EXPECT_GE(compared, 3) << "axis titles and labels on both pages";
    delete Mdi->activeSubWindow();
    App().processEvents();
  }
}

TEST_F(PrintTest, OnlyTheActiveViewPrints) {
  OpenView(ViewSpectrum);
  OpenView(ViewSpectrogram);
  TPlotBase* series = OpenView(ViewTimeSeries);
  OpenView(ViewSurface);
  Mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(series->parentWidget()));
  ASSERT_EQ(ActiveView(), series);

  const QString pdf = PdfPath("active.pdf");
  QString shownTitle;
  Controller.PrintDialogHook = [&](QPrinter& printer) {
    ChooseFile(printer, pdf);
    return true;
  };
  Controller.AbortPollHook = [&](TAbortDialog& dialog) { shownTitle = dialog.FullText(IdAbortTitle); };
  Controller.CMPrint(ActiveView());

  EXPECT_EQ(shownTitle, "Time Series");
  EXPECT_EQ(PageCount(pdf), 1);
  EXPECT_EQ(PdfTitle(pdf), "Time Series");
}

TEST_F(PrintTest, AbortDialogNamesViewPrinterAndPortWhileTheFrameIsDisabled) {
  TPlotBase* view = OpenView(ViewSpectrogram);
  // A '%' in a file name is shown as it is, never read as a format.
  const QString pdf = PdfPath("100%s done.pdf");
  ChooseFile(Controller.Printer(), pdf);
  int polls = 0;
  Controller.AbortPollHook = [&](TAbortDialog& dialog) {
    ++polls;
    EXPECT_FALSE(Frame.isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Print");
    EXPECT_EQ(dialog.Label(-1)->text(), "Printing");
    EXPECT_EQ(dialog.Label(IdAbortTitle)->text(), "Spectrogram");
    EXPECT_EQ(dialog.Label(IdAbortPrinter)->text(), "on the PDF Printer");
    EXPECT_EQ(dialog.FullText(IdAbortPort), "connected to " + pdf);
  };
  EXPECT_TRUE(Controller.PrintTo(Controller.Printer(), view));
  EXPECT_GE(polls, 1);
  EXPECT_TRUE(Frame.isEnabled());
  EXPECT_EQ(PageCount(pdf), 1);
}

TEST_F(PrintTest, CancelDropsTheJobAndLeavesTheProgramWorking) {
  TPlotBase* view = OpenView(ViewSpectrum);
  // Cancel at each point where the job lets events through: before the
  // first drawing call, after the header, after the view's drawing.
  for (int cancelAt = 1; cancelAt <= 3; ++cancelAt) {
    SCOPED_TRACE(cancelAt);
    const QString pdf = PdfPath(QString("cancel%1.pdf").arg(cancelAt));
    ChooseFile(Controller.Printer(), pdf);
    int polls = 0;
    Controller.AbortPollHook = [&](TAbortDialog& dialog) {
      if (++polls == cancelAt) dialog.CancelButton()->click();
    };
    EXPECT_FALSE(Controller.PrintTo(Controller.Printer(), view));
    EXPECT_EQ(Controller.PrintAborted, 1);
    EXPECT_EQ(polls, cancelAt) << "no further step after Cancel";
    EXPECT_TRUE(Frame.isEnabled());
    EXPECT_FALSE(QFile::exists(pdf)) << "a cancelled job leaves no file";
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TAbortDialog*>(w), nullptr);
    EXPECT_TRUE(Shell.Messages.empty());
  }

  // The program goes on: the next Print works and resets the flag.
  Controller.AbortPollHook = nullptr;
  const QString pdf = PdfPath("after.pdf");
  ChooseFile(Controller.Printer(), pdf);
  EXPECT_TRUE(Controller.PrintTo(Controller.Printer(), view));
  EXPECT_EQ(Controller.PrintAborted, 0);
  EXPECT_EQ(PageCount(pdf), 1);
}

TEST_F(PrintTest, EscapeAndClosingTheAbortDialog) {
  int16_t aborted = 0;
  TAbortDialog dialog("Spectrum", "PDF", "x.pdf", aborted);
  dialog.show();
  EXPECT_FALSE(dialog.close()) << "the dialog has no close of its own";
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(aborted, 0);
  dialog.reject();  // Escape
  EXPECT_EQ(aborted, 1);
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PrintTest, LaterDialogsStartWithThePrinterChosenBefore) {
  TPlotBase* view = OpenView(ViewTimeSeries);
  const QString first = PdfPath("first.pdf"), chosen = PdfPath("setup.pdf");
  std::vector<QString> offered;
  Controller.PrintDialogHook = [&](QPrinter& printer) {
    offered.push_back(printer.outputFileName());
    if (offered.size() == 1) {
      ChooseFile(printer, first);
      printer.setPageOrientation(QPageLayout::Landscape);
    }
    return true;
  };
  Controller.CMPrint(view);
  Controller.CMPrint(view);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[1], first);
  EXPECT_EQ(Controller.Printer().pageLayout().orientation(), QPageLayout::Landscape);

  // Printer Setup: OK keeps the new choice, Cancel changes nothing; Print then uses it.
  Controller.SetupDialogHook = [&](QPrinter& printer) {
    ChooseFile(printer, chosen);
    return true;
  };
  Controller.CMPrinterSetup();
  Controller.SetupDialogHook = [](QPrinter&) { return false; };
  Controller.CMPrinterSetup();
  Controller.CMPrint(view);
  EXPECT_EQ(offered.back(), chosen);
  EXPECT_EQ(PageCount(chosen), 1);
  const QImage page = RasterisePage(chosen, Dir.path(), 30);
  EXPECT_GT(page.width(), page.height()) << "landscape kept from the first dialog";
}

// The real dialogs are opened on the kept printer; Cancel in the print dialog prints nothing.
TEST_F(PrintTest, RealDialogsUseTheKeptPrinter) {
  TPlotBase* view = OpenView(ViewSpectrum);
  const QString pdf = PdfPath("never.pdf");
  ChooseFile(Controller.Printer(), pdf);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QPrinter* shown = nullptr;
    QString title, okText;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible()) {
          shown = dialog->printer();
          title = dialog->windowTitle();
          if (auto* box = dialog->findChild<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) okText = ok->text();
          dialog->reject();
        }
    });
    if (round == 0)
      Controller.CMPrint(view);
    else
      Controller.CMPrinterSetup();
    EXPECT_EQ(shown, &Controller.Printer());
    if (round == 1) {
      EXPECT_EQ(title, "Printer Setup");
      EXPECT_EQ(okText, "OK");
    }
  }
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(Frame.isEnabled());

  // OK in the real print dialog with "Print to File (PDF)" chosen writes the page.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible()) dialog->accept();
  });
  Controller.CMPrint(view);
  EXPECT_EQ(PageCount(pdf), 1);
  EXPECT_EQ(Controller.Printer().outputFileName(), pdf);
}

TEST_F(PrintTest, APrinterThatCannotStartIsReported) {
  TPlotBase* view = OpenView(ViewSpectrum);
  ChooseFile(Controller.Printer(), PdfPath("no/such/dir/out.pdf"));
  EXPECT_FALSE(Controller.PrintTo(Controller.Printer(), view));
  ASSERT_EQ(Shell.Messages.size(), 1u);
  EXPECT_NE(Shell.Messages[0].Text.find("out.pdf"), std::string::npos);
  EXPECT_EQ(Shell.Messages[0].Icon(), static_cast<unsigned>(MB_ICONHAND));
  EXPECT_EQ(Shell.FrameEnabledAtMessage, std::vector<bool>{true}) << "the user can answer the message";
  EXPECT_TRUE(Frame.isEnabled());
}

TEST_F(PrintTest, NoViewPrintsNothing) {
  int dialogs = 0;
  Controller.PrintDialogHook = [&](QPrinter& printer) {
    ++dialogs;
    ChooseFile(printer, PdfPath("none.pdf"));
    return true;
  };
  Controller.CMPrint(nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(QFile::exists(PdfPath("none.pdf")));
  EXPECT_TRUE(Frame.isEnabled());
}

TEST_F(PrintTest, PrintAndSetupStopARunFirst) {
  for (int setup = 0; setup < 2; ++setup) {
    Analyzer.Run.RunState = StateRunning;
    Controller.PrintDialogHook = [&](QPrinter&) {
      EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
      return false;
    };
    Controller.SetupDialogHook = Controller.PrintDialogHook;
    setup ? Controller.CMPrinterSetup() : Controller.CMPrint(nullptr);
    EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  }
}

}  // namespace
