// SPDX-License-Identifier: GPL-3.0-or-later
// The readout that follows the pointer, in a real window: off by default, the
// frequency, note and level over the spectrum, time over the spectrogram, and
// the harmonics marked with Shift.

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "frame_fixture.h"
#include "resources/ids.h"
#include "views/hover_readout.h"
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
  TMainFrame& Run(const std::string& display) {
    WriteSettings("[Mode]\nOpMode=2\n[ViewStatus]\nVelkorPlot=1\nSpectrogram=1\n[Display]\n" + display);
    TMainFrame& frame = StartFrame(MakeWave("tone.wav", "-r 11025 -b 16", "synth 1 sine 1033.59375 norm -6"));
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

}  // namespace
