// SPDX-License-Identifier: GPL-3.0-or-later
// The readout that follows the pointer, in a real window: off by default, the
// frequency, note and level over the spectrum, level and time over the
// spectrogram and the file overview, and the harmonics marked with Shift.

#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <optional>

#include "frame_fixture.h"
#include "resources/ids.h"
#include "views/hover_readout.h"
#include "views/overview_view.h"
#include "views/spectrum_view.h"

namespace {

TEST(NoteName, NearestNoteAndCents) {
  const struct {
    double Hz;
    const char* Name;
  } cases[] = {
      {440.0, "A4 +0 ct"},      {261.6256, "C4 +0 ct"}, {1000.0, "B5 +21 ct"}, {27.5, "A0 +0 ct"},
      {445.0, "A4 +20 ct"},      {466.16, "A#4 +0 ct"},  {16.35, "C0 +0 ct"},   {10.0, ""},
      {0.0, ""},                {-5.0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NoteName(c.Hz).toStdString(), c.Name) << c.Hz;
}

class HoverReadoutTest : public TFrameTest {
 protected:
  // The tone lies on bin 48 of the default 512-point transform at 11025 Hz.
  TMainFrame& Run(const std::string& display, const char* effects = "synth 1 sine 1033.59375 norm -6") {
    WriteSettings("[Mode]\nOpMode=2\n[ViewStatus]\nVelkorPlot=1\nSpectrogram=1\n[Display]\n" + display);
    TMainFrame& frame = StartFrame(MakeWave("tone.wav", "-r 11025 -b 16", effects));
    frame.resize(900, 700);
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.Command(CM_TILECHILDREN);
    frame.Analyzer.Settings.BlocksPerTick = BlocksAsFastAsPossible;
    frame.Command(CM_KEYRUN);
    frame.KillRunTimer();
    for (int i = 0; i < 1000 && frame.Analyzer.Run.RunState != StateStopped; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
    ProcessEvents();
    return frame;
  }
  static void Move(QWidget* view, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseMove, QPointF(p), view->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(view, &event);
  }
  static THoverReadout* ReadoutOf(QWidget* view) { return view->findChild<THoverReadout*>(); }

  // The level and unit the readout shows at `p`, as in "... -6.0 dBFS  0.186 s".
  struct TShownLevel {
    double DB;
    std::string Unit;
  };
  static std::optional<TShownLevel> LevelAt(TPlotBase* view, QPoint p) {
    Move(view, p);
    const QString text = ReadoutOf(view)->Label()->text();
    static const QRegularExpression level(QStringLiteral("  (-?[0-9]+\\.[0-9]) (dBFS|dB)  [0-9.]+ s$"));
    const QRegularExpressionMatch match = level.match(text);
    if (!ReadoutOf(view)->Label()->isVisible() || !match.hasMatch()) {
      ADD_FAILURE() << "no level in \"" << text.toStdString() << '"';
      return std::nullopt;
    }
    return TShownLevel{match.captured(1).toDouble(), match.captured(2).toStdString()};
  }
};

TEST_F(HoverReadoutTest, OffByDefault) {
  TMainFrame& frame = Run("");
  TPlotBase* spectrum = frame.View(ViewSpectrum);
  ASSERT_NE(ReadoutOf(spectrum), nullptr);
  Move(spectrum, QPoint(spectrum->Layout.PlotRect.L + 40, spectrum->Layout.PlotRect.T + 20));
  EXPECT_FALSE(ReadoutOf(spectrum)->Label()->isVisible());
}

TEST_F(HoverReadoutTest, SpectrumGivesFrequencyNoteAndLevelAndShiftMarksTheHarmonics) {
  TMainFrame& frame = Run("HoverReadout=1\nLevelsDBFS=1\nFitToWindow=1\n");
  auto* spectrum = qobject_cast<TSpectrumPlot*>(frame.View(ViewSpectrum));
  ASSERT_NE(spectrum, nullptr);
  // On the tone's bar: 1034 Hz is C6 -21 ct; the level -6 dBFS.
  int x = spectrum->Layout.PlotRect.L;
  while (x < spectrum->Layout.PlotRect.R && spectrum->BinUnder(x) != 48) ++x;
  ASSERT_LT(x, spectrum->Layout.PlotRect.R) << "bin 48 is in view";
  const QPoint p(x, spectrum->Layout.PlotRect.T + 30);
  Move(spectrum, p);
  const QLabel* label = ReadoutOf(spectrum)->Label();
  ASSERT_TRUE(label->isVisible());
  EXPECT_EQ(label->text().toStdString(), "1034 Hz  C6 -21 ct  -6.0 dBFS");
  EXPECT_TRUE(spectrum->rect().contains(label->geometry())) << "the box stays inside the view";

  // Shift: 2f .. 8f where they fall inside the plot.
  Move(spectrum, p, Qt::ShiftModifier);
  const std::vector<int> columns = ReadoutOf(spectrum)->HarmonicColumns(p);
  ASSERT_GE(columns.size(), 3u);
  const double f = spectrum->XValueAt(p);
  for (size_t i = 0; i < columns.size(); ++i) {
    const double harmonic = (i + 2) * f;
    EXPECT_GE(spectrum->XValueAt(QPoint(columns[i], p.y())), harmonic);
    EXPECT_LT(spectrum->XValueAt(QPoint(columns[i] - 1, p.y())), harmonic);
  }
  // Outside the plot nothing shows.
  Move(spectrum, QPoint(2, 2));
  EXPECT_FALSE(label->isVisible());
}

TEST_F(HoverReadoutTest, SpectrogramAddsTheTime) {
  TMainFrame& frame = Run("HoverReadout=1\n");
  TPlotBase* gram = frame.View(ViewSpectrogram);
  const QPoint p(gram->Layout.PlotRect.L + 30, gram->Layout.PlotRect.B - 5);
  Move(gram, p);
  const QString text = ReadoutOf(gram)->Label()->text();
  EXPECT_TRUE(ReadoutOf(gram)->Label()->isVisible());
  EXPECT_TRUE(text.contains(QStringLiteral(" Hz  "))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QString::asprintf("%.3f s", gram->YValueAt(p)))) << text.toStdString();
}

TEST_F(HoverReadoutTest, SpectrogramAndOverviewGiveTheLevelOfTheLineOrColumnUnderThePointer) {
  // Half a second of the tone at -6 dBFS, then half a second of silence.
  const struct {
    const char* Display;
    const char* Unit;
  } cases[] = {
      {"HoverReadout=1\nLevelsDBFS=1\n", "dBFS"},
      {"HoverReadout=1\nLevelsDBFS=1\nFitToWindow=1\nLogFrequency=1\n", "dBFS"},
      {"HoverReadout=1\n", "dB"},
  };
  const double binHz = 11025.0 / 512;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Display);
    // Each block on its own: averaged, the tone would fade into the silence over several lines.
    TMainFrame& frame = Run(std::string(c.Display) + "[Settings]\nAverageBlocks=1\n", "synth 0.5 sine 1033.59375 norm -6 pad 0 0.5");
    const auto check = [&](const char* where, const std::optional<TShownLevel>& tone, const std::optional<TShownLevel>& silence) {
      SCOPED_TRACE(where);
      ASSERT_TRUE(tone && silence);
      EXPECT_EQ(tone->Unit, c.Unit);
      EXPECT_EQ(silence->Unit, c.Unit);
      if (std::string(c.Unit) == "dBFS") {
        EXPECT_NEAR(tone->DB, -6.0, 1.0);
      }
      EXPECT_LT(silence->DB, tone->DB - 30.0);
    };
    // Picks the first client row or column, from `from` in steps of `step`, where `at` holds.
    const auto find = [](int from, int to, int step, const auto& at) {
      for (int i = from; i != to; i += step)
        if (at(i)) return i;
      return -1;
    };

    TPlotBase* gram = frame.View(ViewSpectrogram);
    const TPlotRect& g = gram->Layout.PlotRect;
    const int x = find(g.L, g.R, 1, [&](int i) { return std::lround(gram->XValueAt(QPoint(i, g.B - 1)) / binHz) == 48; });
    ASSERT_GE(x, 0) << "bin 48 is in view";
    // Time goes up the plot, the newest line at the bottom.
    const auto rowAt = [&](double lo, double hi) {
      return find(g.B - 1, g.T - 1, -1, [&](int y) {
        const double t = gram->YValueAt(QPoint(x, y));
        return t >= lo && t <= hi;
      });
    };
    const int toneRow = rowAt(0.1, 0.3), silentRow = rowAt(0.65, 0.85);
    ASSERT_GE(toneRow, 0);
    ASSERT_GE(silentRow, 0);
    check("spectrogram", LevelAt(gram, QPoint(x, toneRow)), LevelAt(gram, QPoint(x, silentRow)));
    // Above the lines drawn there is no level to give.
    const QPoint empty(x, g.T + 1);
    if (gram->YValueAt(empty) == 0.0f) {
      Move(gram, empty);
      EXPECT_FALSE(ReadoutOf(gram)->Label()->text().contains(QStringLiteral("dB"))) << ReadoutOf(gram)->Label()->text().toStdString();
    }

    frame.Command(CM_OVERVIEW);
    auto* overview = qobject_cast<TOverviewPlot*>(frame.View(ViewOverview));
    ASSERT_NE(overview, nullptr);
    frame.ViewWindow(ViewOverview)->setGeometry(0, 0, 600, 300);
    overview->WaitUntilReady();
    ProcessEvents();
    const TPlotRect& o = overview->Layout.PlotRect;
    // Time across, frequency up.
    const int y = find(o.B - 1, o.T - 1, -1, [&](int i) { return std::lround(overview->YValueAt(QPoint(o.L, i)) / binHz) == 48; });
    ASSERT_GE(y, 0) << "bin 48 is in view";
    const auto columnAt = [&](double lo, double hi) {
      return find(o.L, o.R, 1, [&](int i) {
        const double t = overview->XValueAt(QPoint(i, y));
        return t >= lo && t <= hi;
      });
    };
    const int toneColumn = columnAt(0.1, 0.3), silentColumn = columnAt(0.65, 0.85);
    ASSERT_GE(toneColumn, 0);
    ASSERT_GE(silentColumn, 0);
    check("overview", LevelAt(overview, QPoint(toneColumn, y)), LevelAt(overview, QPoint(silentColumn, y)));
    Frame.reset();
  }
}

}  // namespace
