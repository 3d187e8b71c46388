// SPDX-License-Identifier: GPL-3.0-or-later
// Every way of drawing a view goes through its one painter with a different
// medium: a printed page has none of the window's colours, an exported
// picture has them, and neither leaves anything behind in the window.

#include <QPainter>
#include <QPushButton>
#include <cmath>
#include <functional>

#include "view_fixture.h"
#include "views/overview_view.h"
#include "views/spectrogram_view.h"
#include "views/spectrum_view.h"
#include "views/surface_view.h"
#include "views/time_series_view.h"
#include "views/view_export.h"

namespace {

// 488 x 252 client: plot (44, 18, 444, 218) for the four plots.
constexpr int L = 44, T = 18;
constexpr QRgb White = 0xFFFFFF;

class PaintMediaTest : public ViewTest {
 protected:
  PaintMediaTest() {
    Analyzer.Settings.AutoScale = 1;
    Analyzer.Pipeline.PeakValue = 1000;
    // Low levels: the plot's top rows stay empty in every view.
    for (int i = 0; i < MaxFFTSize; ++i) Analyzer.Pipeline.AvgSpectrum[i] = static_cast<uint32_t>(100 + i % 50);
    for (int i = 0; i < 4096; ++i) Analyzer.Pipeline.SampleBlock[i] = static_cast<int16_t>(10 * std::sin(i * 0.05));
  }

  void LoadDocument() {
    Analyzer.Document.Data.resize(22050);
    for (size_t i = 0; i < Analyzer.Document.Data.size(); ++i)
      Analyzer.Document.Data[i] = static_cast<uint8_t>(128 + 10 * std::sin(2 * M_PI * 1000 * i / 11025.0));
    Analyzer.Document.DataLength = Analyzer.Document.BufferSize = static_cast<uint32_t>(Analyzer.Document.Data.size());
    Analyzer.Document.DocLoaded = 1;
    Analyzer.Settings.OpMode = ModePostProcess;
  }

  template <class View>
  std::unique_ptr<TPlotBase> OpenWithLines() {
    auto view = Open<View>(488, 252);
    for (int i = 0; i < 5; ++i) view->AddSpectrum();
    view->RedrawPlot(1);
    return view;
  }
};

TEST_F(PaintMediaTest, PrintAndExportUseTheirOwnMediumAndLeaveTheWindowAsItWas) {
  struct TCase {
    const char* Name;
    std::function<std::unique_ptr<TPlotBase>()> OpenView;
    bool PlotTopEmpty;  // the plot's top rows are empty: black on screen, white on paper
  };
  const TCase cases[] = {
      {"time series, real time", [this] { return std::unique_ptr<TPlotBase>(Open<TTimeSeriesPlot>(488, 252)); }, true},
      {"time series, zoomed-out document",
       [this] {
         LoadDocument();
         auto view = Open<TTimeSeriesPlot>(488, 252);
         view->ZoomButton->click();
         return std::unique_ptr<TPlotBase>(std::move(view));
       },
       false},
      {"spectrum", [this] { return std::unique_ptr<TPlotBase>(Open<TSpectrumPlot>(488, 252)); }, true},
      // The history views print their picture as it is, its empty rows black.
      {"spectrogram", [this] { return OpenWithLines<TSpectrogramPlot>(); }, false},
      {"surface", [this] { return OpenWithLines<TSurfacePlot>(); }, false},
      {"overview",
       [this] {
         LoadDocument();
         auto view = Open<TOverviewPlot>(488, 300);
         view->Follow();
         view->WaitUntilReady();
         return std::unique_ptr<TPlotBase>(std::move(view));
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TPlotBase> view = c.OpenView();
    QApplication::processEvents();
    const QImage shown = view->ScreenImage().copy();
    const int scroll = view->ScrollPosition();
    ASSERT_EQ(Pixel(*view, 2, 2), Gray);
    if (c.PlotTopEmpty) {
      ASSERT_EQ(Pixel(*view, L + 10, T + 5), Black);
    }

    QImage page(view->size() * 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      view->PrintPlot(painter, page.rect());
    }
    EXPECT_EQ(page.pixel(4, 4) & 0xFFFFFF, White) << "no window background on paper";
    if (c.PlotTopEmpty) {
      EXPECT_EQ(page.pixel(2 * (L + 10), 2 * (T + 5)) & 0xFFFFFF, White) << "the plot is white on paper";
    }

    const QImage picture = ViewPicture(*view, view->size() * 2);
    EXPECT_EQ(picture.pixel(4, 4) & 0xFFFFFF, Gray) << "an exported picture has the window's colours";
    if (c.PlotTopEmpty) {
      EXPECT_EQ(picture.pixel(2 * (L + 10), 2 * (T + 5)) & 0xFFFFFF, Black);
    }

    EXPECT_EQ(view->ScreenImage(), shown) << "printing and exporting draw nothing into the window";
    EXPECT_EQ(view->ScrollPosition(), scroll);
    // The next repaint of the whole window is in the window's medium again.
    view->RedrawPlot(3);
    QApplication::processEvents();
    EXPECT_EQ(view->ScreenImage(), shown);
    view.reset();
    Analyzer.Document.Data.clear();
    Analyzer.Document.DataLength = Analyzer.Document.BufferSize = 0;
    Analyzer.Document.DocLoaded = 0;
    Analyzer.Settings.OpMode = ModeRealTime;
  }
}

}  // namespace
