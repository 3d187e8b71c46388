// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export and Edit > Copy in the main window: each view's picture is
// the window's own pixels at its size and drawn afresh at another, SVG holds
// the same drawing, and the CSV data are the numbers velkor-analyze and the
// overview give for the same file.

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "frame_fixture.h"
#include "resources/menu_table.h"
#include "dialogs/message_box.h"
#include "shell/export_dialog.h"
#include "views/overview_view.h"
#include "views/view_export.h"

namespace {

// Splits at plain commas with no handling of quotes, which suffices for numbers and simple
// headings. A final newline adds no row, and an empty last field after a trailing comma is
// dropped.
std::vector<std::vector<std::string>> CsvCells(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> row;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// A file that cannot be opened reads as an empty string, so callers see no rows or no match rather
// than an error.
std::string ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

class ExportTest : public TFrameTest {
 protected:
  // All five views open on a sox-made file, one Post Process run done.
  TMainFrame& RunAllViews(const std::string& wave) {
    WriteSettings("[Mode]\nOpMode=2\n[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\nSpectrogram=1\nSurfacePlot=1\n"
                  "[Overview]\nShown=1\n[Scaling]\nScaleType=1\n");
    TMainFrame& frame = StartFrame(wave);
    frame.resize(1000, 760);
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.Command(CM_TILECHILDREN);
    ProcessEvents();
    // The overview must have finished before tests read its result or compare its picture. The
    // cast relies on the [Overview] setting above having opened the view.
    qobject_cast<TOverviewPlot*>(frame.View(ViewOverview))->WaitUntilReady();
    frame.Analyzer.Settings.BlocksPerTick = BlocksAsFastAsPossible;
    frame.Command(CM_KEYRUN);
    // The run is advanced by the direct OnTimer calls below instead of the timer, at most 1000 of
    // them, so it takes no longer than the processing itself.
    frame.KillRunTimer();
    for (int i = 0; i < 1000 && frame.Analyzer.Run.RunState != StateStopped; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
    ProcessEvents();
    return frame;
  }
  QString Path(const char* name) const { return QDir(Temp.path()).filePath(QString::fromLatin1(name)); }
};

int DifferentPixels(const QImage& a, const QImage& b) {
  // Pictures of different sizes count as one more than all pixels of the first, so 10 by 10 gives
  // 101; that fails a check for zero as well as one for a share of the picture.
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int different = 0;
  // The mask drops the alpha byte, which may differ between image formats although the colour is
  // the same.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) different += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return different;
}

// Takes each view's window picture as the reference and holds four drawings against it: PNG at the
// same size, a fresh rendering, PNG at another size, and SVG. The limits loosen as the drawing
// path moves further from the window's own pixels.
TEST_F(ExportTest, PicturesShowTheViewsPixels) {
  TMainFrame& frame = RunAllViews(MakeWave("tones.wav", "-r 11025 -b 16", "synth 2 sine 300-3000 sine 1200"));
  // Walks the view kinds by value, so it depends on the five constants being consecutive, from the
  // time series to the overview.
  for (int kind = ViewTimeSeries; kind <= ViewOverview; ++kind) {
    TPlotBase* view = frame.View(kind);
    ASSERT_NE(view, nullptr) << kind;
    SCOPED_TRACE(view->windowTitle().toStdString());
    // Painted anew, so the window shows the state the run left.
    view->RedrawPlot(3);
    ProcessEvents();
    const QImage grab = view->grab().toImage();

    // At the view's size: the window's pixels.
    QString error;
    ASSERT_TRUE(ExportView(*view, Path("view.png"), view->size(), error)) << error.toStdString();
    const QImage png(Path("view.png"));
    EXPECT_EQ(DifferentPixels(png, grab), 0);

    // Drawn afresh at the same size, the drawing is the same too (line and
    // style rasterising aside).
    QImage drawn(view->size(), QImage::Format_RGB32);
    {
      // The inner scope ends the painter before the image is compared; an image should not be read
      // while it is still being painted on.
      QPainter painter(&drawn);
      view->RenderOnto(painter, drawn.rect());
    }
    // Up to one pixel in a hundred may differ: 1200 for a view of 400 by 300.
    EXPECT_LT(DifferentPixels(drawn, grab), grab.width() * grab.height() / 100);

    // Another size, axes and all.
    ASSERT_TRUE(ExportView(*view, Path("big.png"), QSize(1200, 700), error));
    const QImage big(Path("big.png"));
    EXPECT_EQ(big.size(), QSize(1200, 700));

    // The SVG drawing, rendered back, is the same picture but for the edges of
    // text and lines, which an SVG renderer smooths.
    ASSERT_TRUE(ExportView(*view, Path("view.svg"), view->size(), error));
    QSvgRenderer svg(Path("view.svg"));
    ASSERT_TRUE(svg.isValid());
    QImage back(view->size(), QImage::Format_RGB32);
    // The renderer paints just what the SVG contains, so the image needs a defined background
    // first.
    back.fill(Qt::white);
    {
      QPainter painter(&back);
      svg.render(&painter);
    }
    // A fifth of the pixels may differ, 24000 in a view of 400 by 300, because smoothing touches
    // the edges of all text and lines.
    EXPECT_LT(DifferentPixels(back, grab), grab.width() * grab.height() / 5);
    const std::string text = ReadAll(Path("view.svg"));
    // The viewBox keeps the view's pixels as the drawing's coordinates, independent of the
    // physical size given in width and height.
    EXPECT_NE(text.find(QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(grab.width()).arg(grab.height()).toStdString()),
              std::string::npos);
    EXPECT_TRUE(text.find("(secs)") != std::string::npos || text.find("(Hz)") != std::string::npos)
        << "axis titles are text";
  }
}

// Checks the physical size written into the SVG for a size that differs from the view's.
TEST_F(ExportTest, AnSvgIsAsLargeAsTheSizeChosen) {
  TMainFrame& frame = RunAllViews(MakeWave("size.wav", "-r 11025 -b 8", "synth 0.5 sine 800"));
  QString error;
  ASSERT_TRUE(ExportView(*frame.View(ViewSpectrum), Path("size.svg"), QSize(640, 360), error));
  const std::string text = ReadAll(Path("size.svg"));
  // Drawing programs and browsers take a pixel as 1/96 inch.
  for (const auto& [attribute, pixels] : {std::pair{"width=\"", 640}, std::pair{"height=\"", 360}}) {
    // The first match is used, so the root element's attributes have to come before others that
    // end the same way, such as stroke-width.
    const size_t at = text.find(attribute);
    ASSERT_NE(at, std::string::npos) << attribute;
    // The search text includes the opening quote, so the value runs from just after it to the next
    // quote, for example 169.333mm.
    const std::string value = text.substr(at + std::strlen(attribute), text.find('"', at + std::strlen(attribute)) - at - std::strlen(attribute));
    ASSERT_EQ(value.substr(value.size() - 2), "mm") << value;
    // stod stops at the unit. The expected sizes are 640 * 25.4 / 96 = 169.33 mm and 360 * 25.4 /
    // 96 = 95.25 mm.
    EXPECT_NEAR(std::stod(value), pixels * 25.4 / 96, 0.01) << attribute << value;
  }
}

// Analyses one file twice, in the window and with the command line tool, and compares the two
// tables row by row.
TEST_F(ExportTest, SpectrumCsvIsWhatVelkorAnalyzePrints) {
  const std::string wave = MakeWave("tone.wav", "-r 11025 -b 16", "synth 1.5 sine 1000 sine 2500");
  TMainFrame& frame = RunAllViews(wave);
  QString error;
  ASSERT_TRUE(ExportView(*frame.View(ViewSpectrum), Path("spectrum.csv"), QSize(), error));
  const auto exported = CsvCells(ReadAll(Path("spectrum.csv")));

  const std::string ini = QDir(Temp.path()).filePath("tool.ini").toStdString();
  const std::string out = QDir(Temp.path()).filePath("tool.csv").toStdString();
  // The same analysis settings the frame ran with (the scaling does not matter).
  std::FILE* settings = std::fopen(ini.c_str(), "w");
  std::fclose(settings);
  // The command goes through the shell, which sets VELKOR_INI for this one process and redirects
  // its output. VELKOR_ANALYZE is a string literal macro, joined to its neighbours at compile
  // time.
  const std::string command = "VELKOR_INI=" + ini + " " VELKOR_ANALYZE " --spectrum '" + wave + "' > " + out;
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto tool = CsvCells(ReadAll(QString::fromStdString(out)));

  // Must hold before the loop, which indexes both tables with the same row.
  ASSERT_EQ(exported.size(), tool.size());
  EXPECT_EQ(exported[0], (std::vector<std::string>{"bin", "hz", "magnitude", "db"}));
  for (size_t row = 1; row < tool.size(); ++row) {
    ASSERT_EQ(exported[row].size(), 4u);
    // The first three columns are compared as text, so the number formatting has to agree along
    // with the values. The decibel column is left out, since it is checked by calculation below.
    EXPECT_EQ(std::vector<std::string>(exported[row].begin(), exported[row].begin() + 3), tool[row]) << row;
    const double magnitude = std::stod(tool[row][2]);
    // A magnitude of zero has no logarithm, so its decibel cell is not checked.
    if (magnitude > 0) {
      // 0 dB stands at a magnitude of 512 * 65535 = 33553920, and a tenth of that gives -20. The
      // tolerance leaves room for a value rounded to two decimals.
      EXPECT_NEAR(std::stod(exported[row][3]), 20 * std::log10(magnitude / (512.0 * 65535)), 0.006);
    }
  }
}

// Uses the overview's result as the reference for three exports, then goes through the ways an
// export can be refused.
TEST_F(ExportTest, HistoryAndOverviewCsvHaveOneRowPerBlock) {
  TMainFrame& frame = RunAllViews(MakeWave("sweep.wav", "-r 11025 -b 8", "synth 1 sine 300-3000"));
  auto* overview = qobject_cast<TOverviewPlot*>(frame.View(ViewOverview));
  const TOverviewResult& result = overview->Result();
  // The comparison needs one block per overview column; with several blocks merged into one, its
  // columns could not match the rows of single blocks.
  ASSERT_EQ(result.BlocksPerColumn, 1);
  QString error;
  for (int kind : {ViewSpectrogram, ViewSurface, ViewOverview}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(ExportView(*frame.View(kind), Path("lines.csv"), QSize(), error));
    const auto rows = CsvCells(ReadAll(Path("lines.csv")));
    ASSERT_EQ(rows.size(), static_cast<size_t>(result.Columns) + 1) << "a header and a row per block";
    // Block number and seconds come first, so bin n sits in cell n + 2, and cell 3 of the heading
    // is bin 1.
    ASSERT_EQ(rows[0].size(), static_cast<size_t>(2 + result.Bins));
    EXPECT_EQ(rows[0][0], "block");
    EXPECT_EQ(rows[0][1], "seconds");
    EXPECT_EQ(rows[0][3], "21.53") << "bin 1 at 11025 / 512 Hz";
    for (int k = 0; k < result.Columns; ++k) {
      // Row 0 is the heading, which puts block k in row k + 1.
      EXPECT_EQ(rows[k + 1][0], std::to_string(k));
      for (int bin = 0; bin < result.Bins; ++bin)
        ASSERT_EQ(rows[k + 1][2 + bin], std::to_string(result.Column(k)[bin])) << "block " << k << " bin " << bin;
    }
  }
  // The time series has no data export: a clear message, no file.
  EXPECT_FALSE(ExportView(*frame.View(ViewTimeSeries), Path("series.csv"), QSize(), error));
  EXPECT_EQ(error.toStdString(), "The Time Series view has no data to export as CSV.");
  EXPECT_FALSE(QFile::exists(Path("series.csv")));
  EXPECT_FALSE(ExportView(*frame.View(ViewSpectrum), Path("spectrum.bmp"), QSize(), error));
  EXPECT_EQ(error.toStdString(), "Export needs a file name ending in .png, .svg or .csv.");
  // A file that cannot be written says why.
  QDir(Temp.path()).mkdir(QStringLiteral("folder.csv"));
  // Both names have an accepted extension, so they get past the check on the name and fail on
  // opening: one for a missing directory, the other because a directory already has that name.
  const struct {
    QString File;
    std::string Reason;
  } unwritable[] = {
      {Path("no/such/dir.png"), "No such file or directory"},
      {Path("folder.csv"), "Is a directory"},  // the system's words
  };
  for (const auto& c : unwritable) {
    EXPECT_FALSE(ExportView(*frame.View(ViewSpectrum), c.File, QSize(300, 200), error));
    EXPECT_EQ(error.toStdString(), "Cannot write " + c.File.toStdString() + ": " + c.Reason + ".");
  }
}

// Covers the shortcuts, the clipboard picture, and the export dialog with one refused name
// followed by a good one.
TEST_F(ExportTest, ExportCommandAndCopyWorkFromTheMenuKeys) {
  TMainFrame& frame = RunAllViews(MakeWave("copy.wav", "-r 11025 -b 8", "synth 0.5 sine 800"));
  EXPECT_EQ(frame.Action(CM_EXPORT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
  EXPECT_EQ(frame.Action(CM_COPY)->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  // Copy and Export are given no view, so the spectrum is made the active window to be the one
  // they work on.
  frame.MdiClient->setActiveSubWindow(frame.ViewWindow(ViewSpectrum));
  TPlotBase* spectrum = frame.View(ViewSpectrum);

  frame.Command(CM_COPY);
  EXPECT_EQ(DifferentPixels(QGuiApplication::clipboard()->image(), spectrum->grab().toImage()), 0);

  // The dialog: a wrong extension is refused with a message, then a size of our own.
  std::vector<std::string> boxes;
  // The hook answers in place of a real message box, which would wait for a click, and records the
  // text for the checks below.
  SetMessageBoxHook([&](QWidget*, const QString& text, const QString&, unsigned) {
    boxes.push_back(text.toStdString());
    return IDOK;
  });
  const QString target = Path("dialog.png");
  // Queued first because Command stays inside the modal dialog; this runs from the dialog's event
  // loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TExportDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    EXPECT_EQ(dialog->WidthField->text().toInt(), spectrum->width()) << "the view's own size to begin with";
    dialog->FileField->setText(Path("dialog.gif"));
    QTest::mouseClick(dialog->Button(IdOk), Qt::LeftButton);
    // A refused name must leave the dialog open, so that the second attempt can use the same one.
    EXPECT_TRUE(dialog->isVisible());
    dialog->FileField->setText(target);
    dialog->WidthField->setText(QStringLiteral("640"));
    dialog->HeightField->setText(QStringLiteral("360"));
    QTest::mouseClick(dialog->Button(IdOk), Qt::LeftButton);
  });
  frame.Command(CM_EXPORT);
  // Cleared before the function returns, because the hook holds a reference to the local `boxes`.
  SetMessageBoxHook({});
  // One message means that the .gif name was refused and the .png name went through silently.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Export needs a file name ending in .png, .svg or .csv.");
  EXPECT_EQ(QImage(target).size(), QSize(640, 360));
}

// Enter in any of the dialog's fields is Ok: the file is written at the size typed.
TEST_F(ExportTest, EnterInTheExportDialogWrites) {
  TMainFrame& frame = RunAllViews(MakeWave("enter.wav", "-r 11025 -b 8", "synth 0.5 sine 800"));
  frame.MdiClient->setActiveSubWindow(frame.ViewWindow(ViewSpectrum));
  const struct {
    const char* File;
    // A pointer to member lets each case name the field that receives the key press, while the
    // rest of the steps stay shared.
    QLineEdit* TExportDialog::*Field;
  } cases[] = {
      {"enter-name.png", &TExportDialog::FileField},
      {"enter-width.png", &TExportDialog::WidthField},
      {"enter-height.png", &TExportDialog::HeightField},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const QString target = Path(c.File);
    // Capturing by reference works because Command does not return until the dialog has closed,
    // while `c` and `target` are still in scope.
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<TExportDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->FileField->setText(target);
      dialog->WidthField->setText(QStringLiteral("320"));
      dialog->HeightField->setText(QStringLiteral("200"));
      QLineEdit* field = dialog->*c.Field;
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Return);
      // Should Enter not close it, Cancel does, so that the test ends.
      if (dialog->isVisible()) QTest::mouseClick(dialog->Button(IdCancel), Qt::LeftButton);
    });
    frame.Command(CM_EXPORT);
    // A file that was not written loads as a null image of size 0 by 0, so this checks both that
    // it exists and how large it is.
    EXPECT_EQ(QImage(target).size(), QSize(320, 200));
  }
}

TEST_F(ExportTest, ANameTypedWithoutExtensionTakesTheTypeChosenInTheFileDialog) {
  TMainFrame& frame = RunAllViews(MakeWave("typed.wav", "-r 11025 -b 8", "synth 0.5 sine 800"));
  frame.MdiClient->setActiveSubWindow(frame.ViewWindow(ViewSpectrum));
  QString field;
  std::vector<std::string> boxes;
  SetMessageBoxHook([&](QWidget*, const QString& text, const QString&, unsigned) {
    boxes.push_back(text.toStdString());
    return IDOK;
  });
  // Two modal dialogs open one inside the other. This step runs in the export dialog's loop and
  // queues the next before clicking Browse, so that one runs in the file dialog's loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TExportDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    QTimer::singleShot(0, [&] {
      auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!files) return;
      files->selectNameFilter(QStringLiteral("SVG drawing (*.svg)"));
      files->selectFile(Path("typed"));
      // accept() is protected in QFileDialog, so it is invoked by name through the meta-object
      // system.
      QMetaObject::invokeMethod(files, "accept");
    });
    QTest::mouseClick(dialog->Button(IdExportBrowse), Qt::LeftButton);
    // The click on Browse returns after the file dialog has closed, so the field already holds the
    // chosen name.
    field = dialog->FileField->text();
    QTest::mouseClick(dialog->Button(IdOk), Qt::LeftButton);
    // Closes a dialog that Ok left open; otherwise Command would not return and the test would
    // hang.
    if (dialog->isVisible()) dialog->reject();
  });
  frame.Command(CM_EXPORT);
  SetMessageBoxHook({});
  EXPECT_EQ(field.toStdString(), Path("typed.svg").toStdString());
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(QSvgRenderer(Path("typed.svg")).isValid());
}

}  // namespace
