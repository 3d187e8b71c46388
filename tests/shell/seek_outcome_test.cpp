// SPDX-License-Identifier: GPL-3.0-or-later
// Every way the position moves, in a real frame: where Position ends up, what
// the toolbar's position bar and the time series show, and that neither a
// resize nor the next run moves it elsewhere. One table over the seek sources,
// the views open and the modes.

#include "frame_fixture.h"

#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <string>

#include "resources/ids.h"
#include "views/plot_scroll_bar.h"
#include "views/time_series_view.h"

namespace {

enum class TSeek { Rewind, Forward, PositionBar, TimeSeriesScroll, TimeSeriesDoubleClick, EndOfRun };

struct TSeekCase {
  const char* Name;
  TSeek Source;
  bool NeedsTimeSeries;
  int16_t OnlyInMode;  // 0: both document modes
};

constexpr TSeekCase SeekCases[] = {
    {"Rewind", TSeek::Rewind, false, 0},
    {"Forward", TSeek::Forward, false, ModeRecorder},  // Post Process has no Forward button
    {"position bar", TSeek::PositionBar, false, 0},
    {"time-series scroll", TSeek::TimeSeriesScroll, true, 0},
    {"time-series double-click", TSeek::TimeSeriesDoubleClick, true, 0},
    {"end of a Post Process run", TSeek::EndOfRun, false, ModePostProcess},
};

class SeekOutcomeTest : public TFrameTest {
 protected:
  // The position bar and the time series in thousandths of the document.
  static int Thousandths(uint32_t position, uint32_t length) {
    return static_cast<int>(static_cast<uint64_t>(position) * 1000 / length);
  }
  static int RoundedThousandths(uint32_t position, uint32_t length) {
    return static_cast<int>(std::trunc(position * 1000.0 / length + 0.5));
  }

  QScrollBar* PositionBar() { return Frame->findChild<QScrollBar*>(QString::number(ToolPositionBar)); }
  TTimeSeriesPlot* TimeSeries() { return dynamic_cast<TTimeSeriesPlot*>(Frame->TimeSeriesView); }

  // Moves the position by `source`; returns where it must be now.
  uint32_t Seek(TSeek source) {
    TAnalyzer& a = Frame->Analyzer;
    const uint32_t length = a.Document.DataLength;
    switch (source) {
      case TSeek::Rewind:
        Frame->Command(CM_KEYREWIND);
        return 0;
      case TSeek::Forward:
        Frame->Command(CM_KEYFORWARD);
        return length;  // even: whole 16-bit samples
      case TSeek::PositionBar: {
        QScrollBar* bar = PositionBar();
        const int target = bar->value() + bar->singleStep();
        QTest::keyClick(bar, Qt::Key_Right);
        return WholeSamples(static_cast<uint32_t>(static_cast<uint64_t>(target) * length / 1000), 2);
      }
      case TSeek::TimeSeriesScroll:
        TimeSeries()->findChild<TPlotScrollBar*>()->setValue(250);  // as a drag of the thumb does
        return WholeSamples(length / 4, 2);
      case TSeek::TimeSeriesDoubleClick: {
        TTimeSeriesPlot* view = TimeSeries();
        view->HandleZoomButton();  // the whole document: one column per stretch of samples
        const int width = view->Layout.PlotRect.R - view->Layout.PlotRect.L;
        const QPoint column(view->Layout.PlotRect.L + width / 4, (view->Layout.PlotRect.T + view->Layout.PlotRect.B) / 2);
        QTest::mouseDClick(view, Qt::LeftButton, {}, column);
        return WholeSamples(static_cast<uint32_t>(std::trunc(static_cast<double>(length) * (width / 4) / width + 0.5)), 2);
      }
      case TSeek::EndOfRun:
        Frame->Command(CM_KEYRUN);
        for (int i = 0; i < 10000 && a.Run.RunState != StateStopped; ++i) a.Run.OnTimer(RunTimerId);
        return 0;
    }
    return 0;
  }
};

TEST_F(SeekOutcomeTest, PositionBarAndTimeSeriesAgreeAfterEverySeek) {
  for (int16_t mode : {ModePostProcess, ModeRecorder}) {
    for (bool timeSeries : {false, true}) {
      for (const TSeekCase& c : SeekCases) {
        if ((c.NeedsTimeSeries && !timeSeries) || (c.OnlyInMode && c.OnlyInMode != mode)) continue;
        SCOPED_TRACE(std::string(c.Name) + (mode == ModePostProcess ? ", Post Process" : ", Recorder") +
                     (timeSeries ? ", time series open" : ", no time series"));
        WriteSettings("[ViewStatus]\nTimeSeries=" + std::to_string(timeSeries ? 1 : 0) + "\nVelkorPlot=1\n");
        const std::string wave = MakeWave("seek.wav", "-r 11025 -b 16", "synth 1 sine 440");
        TMainFrame& frame = StartFrame(wave);
        frame.show();
        ProcessEvents();
        frame.Command(mode == ModePostProcess ? CM_POSTPROCESS : CM_RECORDER);
        ProcessEvents();
        TAnalyzer& a = frame.Analyzer;
        const uint32_t length = a.Document.DataLength;
        ASSERT_EQ(length, 22050u);
        ASSERT_EQ(TimeSeries() != nullptr, timeSeries);
        a.SeekTo(9001);  // somewhere in the middle, on a whole sample
        ASSERT_EQ(a.Document.Position, 9000u);

        const uint32_t expected = Seek(c.Source);
        ProcessEvents();
        EXPECT_EQ(a.Run.RunState, StateStopped);
        EXPECT_EQ(a.Document.Position, expected);
        EXPECT_EQ(PositionBar()->value(), Thousandths(expected, length)) << "the bar shows the position";
        if (timeSeries) {
          EXPECT_EQ(TimeSeries()->findChild<TPlotScrollBar*>()->value(), RoundedThousandths(expected, length))
              << "the time series shows the position";
          // Laying the view out anew seeks nothing.
          QWidget* window = TimeSeries()->parentWidget();
          window->resize(window->width() + 40, window->height() + 20);
          ProcessEvents();
          EXPECT_EQ(a.Document.Position, expected) << "after a resize";
        }

        // The next Post Process run starts where the position is.
        if (mode == ModePostProcess && expected + 512u * 2 < length) {
          frame.Command(CM_KEYRUN);
          a.Run.OnTimer(RunTimerId);
          EXPECT_EQ(a.Document.Position, expected + 512u * 2) << "one block analysed from the position";
          frame.Command(CM_KEYSTOP);
        }
        Frame.reset();
      }
    }
  }
}

}  // namespace
