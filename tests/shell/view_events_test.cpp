// SPDX-License-Identifier: GPL-3.0-or-later
// What the open views do with each of the engine's events, in a real frame
// with all four views open: which of them repaint, which add a history line,
// and that a view laid out anew shows what a freshly opened one shows.

#include <QMdiSubWindow>
#include <QTest>

#include <array>
#include <functional>
#include <memory>

#include "frame_fixture.h"
#include "paint_counter.h"
#include "resources/ids.h"
#include "views/history_view.h"
#include "views/plot_base.h"

namespace {

constexpr int Kinds[] = {ViewTimeSeries, ViewSpectrum, ViewSpectrogram, ViewSurface};

int ViewCommandOf(int kind) {
  constexpr int commands[] = {0, CM_TIMESERIES, CM_SPECTRUM, CM_SPECTROGRAM, CM_SURFACE};
  return commands[kind];
}

struct TEventCase {
  const char* Name;
  std::function<void(TAnalyzer&)> Cause;
  std::array<bool, 4> Repaints;  // time series, spectrum, spectrogram, surface
  int LinesAdded;                // by each history view; -1: its lines are forgotten
};

// An Options dialog stand-in: `edit` changes the settings as the dialog's OK would.
void OptionsOk(TAnalyzer& a, TOptionsPage page, const std::function<void(TAnalyzerSettings&)>& edit = nullptr) {
  a.EditOptions(page, [&] {
    if (edit) edit(a.Settings);
    return true;
  });
}

const TEventCase EventCases[] = {
    {"a Post Process tick", [](TAnalyzer& a) { a.Run.OnTimer(RunTimerId); }, {true, true, true, true}, 1},
    {"Scaling OK", [](TAnalyzer& a) { OptionsOk(a, TOptionsPage::Scaling, [](TAnalyzerSettings& s) { s.ScaleType = ScaleLogarithmic; }); },
     {true, true, true, true}, 0},
    {"Markers OK", [](TAnalyzer& a) { OptionsOk(a, TOptionsPage::Markers, [](TAnalyzerSettings& s) { s.MarkerFreq[0] = 2000; }); },
     {true, true, true, true}, 0},
    {"a gain typed into the toolbar", [](TAnalyzer& a) { a.SetGainDB(30); }, {false, true, false, false}, 0},
    {"a new size in Settings", [](TAnalyzer& a) { OptionsOk(a, TOptionsPage::Settings, [](TAnalyzerSettings& s) { s.FFTSize = 1024; }); },
     {true, true, true, true}, -1},
    {"Analysis Options OK with nothing changed", [](TAnalyzer& a) { OptionsOk(a, TOptionsPage::AnalysisOptions); },
     {false, false, false, false}, 0},
};

class ViewEventsTest : public TFrameTest {
 protected:
  // A file loaded for Post Process with the four views open, two blocks analysed.
  TMainFrame& StartWithFourViews() {
    WriteSettings("[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\nSpectrogram=1\nSurfacePlot=1\n");
    TMainFrame& frame = StartFrame(MakeWave("tone.wav", "-r 11025 -b 16", "synth 2 sine 1000"));
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.Command(CM_TILECHILDREN);  // no view hides part of another
    frame.Command(CM_POSTPROCESS);
    frame.Command(CM_KEYRUN);
    frame.KillRunTimer();  // the test drives the ticks
    for (int i = 0; i < 2; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
    ProcessEvents();
    return frame;
  }
  int32_t Lines(int kind) { return dynamic_cast<THistoryPlot*>(Frame->View(kind))->LineCount; }
};

TEST_F(ViewEventsTest, EachEventRepaintsTheViewsItReaches) {
  for (const TEventCase& c : EventCases) {
    SCOPED_TRACE(c.Name);
    TMainFrame& frame = StartWithFourViews();
    ASSERT_EQ(Lines(ViewSpectrogram), 2);
    std::vector<std::unique_ptr<TPaintCounter>> counters;
    for (int kind : Kinds) counters.push_back(std::make_unique<TPaintCounter>(frame.View(kind)));

    c.Cause(frame.Analyzer);
    ProcessEvents();

    for (size_t i = 0; i < std::size(Kinds); ++i) {
      SCOPED_TRACE(Kinds[i]);
      EXPECT_EQ(counters[i]->Paints > 0, c.Repaints[i]);
    }
    for (int kind : {ViewSpectrogram, ViewSurface}) {
      SCOPED_TRACE(kind);
      EXPECT_EQ(Lines(kind), c.LinesAdded < 0 ? 0 : 2 + c.LinesAdded);
    }
    frame.Analyzer.Run.StopRun();
    Frame.reset();
  }
}

// A view laid out anew for a new size shows exactly what a view opened
// afresh at that size shows.
TEST_F(ViewEventsTest, ANewSizeRedrawsEveryViewAsIfOpenedAfresh) {
  TMainFrame& frame = StartWithFourViews();
  frame.Analyzer.Run.StopRun();
  OptionsOk(frame.Analyzer, TOptionsPage::Settings, [](TAnalyzerSettings& s) { s.FFTSize = 1024; });
  ProcessEvents();
  for (int kind : Kinds) {
    SCOPED_TRACE(kind);
    const QSize size = frame.ViewWindow(kind)->size();
    const QPoint place = frame.ViewWindow(kind)->pos();
    const QImage shown = frame.View(kind)->grab().toImage();
    frame.Command(ViewCommandOf(kind));  // closed
    frame.Command(ViewCommandOf(kind));  // and opened again
    ProcessEvents();
    ASSERT_NE(frame.View(kind), nullptr);
    frame.ViewWindow(kind)->setGeometry(QRect(place, size));
    ProcessEvents();
    EXPECT_EQ(frame.View(kind)->grab().toImage(), shown);
  }
}

}  // namespace
