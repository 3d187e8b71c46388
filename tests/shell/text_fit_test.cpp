// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that grow with the document stay inside their fields up to a day of
// sound: the toolbar's time readouts, every status bar field and the views'
// axis labels, measured in the font each is painted in (and, where the text
// is painted into a picture, in the painted ink).

#include "dialogs/dialog_fixture.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <string>

#include "acquisition/pipeline_config.h"
#include "analysis/fft.h"
#include "shell/status_bar.h"
#include "shell/toolbar.h"
#include "shell/ui_language.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/spectrogram_view.h"
#include "views/spectrum_view.h"
#include "views/surface_view.h"
#include "views/time_series_view.h"
#include "views/view_context.h"

namespace {

constexpr uint32_t Day = 86400;

// Document lengths from nothing to a day, as the sound file may hold them
// (a wave file keeps at most 4 GiB of samples).
struct TLength {
  int32_t Rate;
  int Bits;
  double Seconds;
};
constexpr TLength Lengths[] = {
    {11025, 8, 0.0},     {11025, 8, 1.0},      {44100, 16, 59.99},  {44100, 16, 3600.0},  {48000, 16, 36000.0},
    {4000, 8, Day - 0.01}, {4000, 8, Day},     {8000, 16, Day},     {22050, 16, Day},     {49000, 8, Day},
};

uint32_t BytesOf(const TLength& c) {
  return static_cast<uint32_t>(c.Seconds * c.Rate) * static_cast<uint32_t>(c.Bits / 8);
}

class TextFitTest : public TDialogTest {
 protected:
  TextFitTest() { Analyzer.Settings.ShowSpectrum = 1; }

  // A document of this length without its samples: the toolbar and status
  // bar read only its length and position.
  void SetLength(const TLength& c, uint32_t position) {
    Analyzer.Settings.SamplingRate = c.Rate;
    UseSampleSize(c.Bits);
    Analyzer.Document.DataLength = Analyzer.Document.BufferSize = BytesOf(c);
    Analyzer.Document.DocLoaded = 1;
    Analyzer.Document.PlaceAt(position);
  }

  static int Advance(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

  // Columns [left, right) of `image` with dark (text) pixels in rows [top, bottom).
  static std::pair<int, int> InkColumns(const QImage& image, int top, int bottom) {
    int left = image.width(), right = -1;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 96) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return {left, right + 1};
  }

  TDrawingObjects Drawing = TDrawingObjects::Create();
};

// Both readouts of both layouts with a document from 0 to 24 hours long, at
// its start and its last sample, in a strip of full and of the frame's
// default width: each text fits its field, the field keeps clear of the
// controls beside it, and the painted ink stays between them.
TEST_F(TextFitTest, ToolbarReadoutsFitTheirFieldsUpToADay) {
  using K = TToolbar::TReadoutKind;
  for (int mode : {ModePostProcess, ModeRecorder})
    for (const TLength& c : Lengths)
      for (bool atEnd : {false, true})
        for (int width : {700, 500}) {
          SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << c.Seconds << " s at " << c.Rate << " Hz "
                                          << c.Bits << "-bit, " << (atEnd ? "at the end" : "at the start") << ", width "
                                          << width);
          SetLength(c, atEnd && BytesOf(c) > 0 ? BytesOf(c) - static_cast<uint32_t>(c.Bits / 8) : 0);
          Analyzer.Settings.OpMode = static_cast<int16_t>(mode);
          TToolbar bar(Analyzer.ReadModel, Analyzer.Commands, Drawing, mode, nullptr);
          bar.resize(width, 38);
          bar.show();
          QApplication::processEvents();
          const QWidget* positionBar = bar.Control(ToolPositionBar);
          const QWidget* leftOfPosition = bar.Control(mode == ModePostProcess ? ToolGainSpin : ToolStop);
          ASSERT_TRUE(positionBar && leftOfPosition);
          const TToolbar::TReadout position = bar.Readout(K::Position);
          const TToolbar::TReadout length = bar.Readout(K::Length);
          EXPECT_LE(Advance(position.Font, position.Text), position.Field.width()) << position.Text.toStdString();
          EXPECT_GE(position.Text.toDouble(), 0.0) << position.Text.toStdString();
          EXPECT_LE(position.Text.toDouble(), length.Text.toDouble()) << position.Text.toStdString();
          EXPECT_LE(Advance(length.Font, length.Text), length.Field.width()) << length.Text.toStdString();
          EXPECT_GT(position.Field.left(), leftOfPosition->geometry().right() + 1) << "a gap from the control before";
          EXPECT_LT(position.Field.right(), positionBar->geometry().left());
          EXPECT_GT(length.Field.left(), positionBar->geometry().right());
          EXPECT_LT(length.Field.right(), bar.width() - 1) << "inside the border";
          // The ink between the control on the left and the strip's border is the two readouts, in their fields.
          const QImage image = bar.grab().toImage();
          const QImage before = image.copy(QRect(QPoint(leftOfPosition->geometry().right() + 1, 8),
                                                 QPoint(positionBar->geometry().left() - 1, 27)));
          const auto [positionLeft, positionRight] = InkColumns(before, 0, before.height());
          ASSERT_LT(positionLeft, positionRight) << "the position is drawn";
          const int offset = leftOfPosition->geometry().right() + 1;
          EXPECT_GE(positionLeft + offset, position.Field.left());
          EXPECT_LE(positionRight + offset, position.Field.right() + 1);
          const QImage after = image.copy(QRect(QPoint(positionBar->geometry().right() + 1, 8), QPoint(bar.width() - 2, 27)));
          const auto [lengthLeft, lengthRight] = InkColumns(after, 0, after.height());
          ASSERT_LT(lengthLeft, lengthRight) << "the length is drawn";
          EXPECT_LE(lengthRight + positionBar->geometry().right() + 1, length.Field.right() + 1);
        }
}

// Every field at every rate the program takes, every transform size and the
// highest peak each allows, in every run state and language: the text fits
// inside the bevel.
TEST_F(TextFitTest, StatusBarFieldsFitAtEveryRateAndSize) {
  Analyzer.Settings.LargeTransforms = 1;
  TStatusBar bar(Analyzer.ReadModel, Drawing, nullptr);
  bar.resize(800, 20);
  auto expectFieldsFit = [&] {
    for (int field = 0; field < 4; ++field) {
      const QString text = bar.FieldText(field);
      EXPECT_LE(Advance(bar.FieldFont(field), text), TStatusBar::TextRect(field).width())
          << "field " << field << ": " << text.toStdString();
      EXPECT_TRUE(TStatusBar::FieldRect(field).contains(TStatusBar::TextRect(field)));
    }
  };
  const int rates[] = {4000, 8000, 11025, 44100, 48000, 96000, 192000, 384000};
  const int states[] = {StateStopped, StateRunning, StateRecording, StatePlaying};
  QStringList languages = TranslatedLanguages();
  languages.prepend(QStringLiteral("en"));
  for (const QString& language : languages) {
    ASSERT_EQ(InstallLanguage(language), language);
    for (int rate : rates)
      for (int size : FFTSizes)
        for (bool precise : {false, true}) {
          Analyzer.Settings.SamplingRate = rate;
          Analyzer.Settings.FFTSize = static_cast<int16_t>(size);
          Analyzer.Settings.PrecisePeak = precise ? 1 : 0;
          Analyzer.Pipeline.Configure(PipelineConfigOf(Analyzer.Settings));
          // The highest bin below the Nyquist frequency, just under the next bin.
          Analyzer.Pipeline.PeakBin = size / 2 - 1;
          Analyzer.Pipeline.PeakBinRefined = size / 2 - 0.51;
          bar.PeakAnalysed(Analyzer.ReadModel.LatestFrame());
          if (language == "en") {
            // The peak named is the bin's frequency, below the Nyquist frequency however high the rate.
            const double hz = bar.FieldText(3).section(' ', 1, 1).toDouble();
            EXPECT_GT(hz, rate / 2.0 - 2.0 * rate / size - 1.0) << bar.FieldText(3).toStdString();
            EXPECT_LT(hz, rate / 2.0) << bar.FieldText(3).toStdString();
          }
          for (int state : states)
            for (bool trigger : {false, true}) {
              SCOPED_TRACE(testing::Message() << language.toStdString() << ", " << rate << " Hz, " << size
                                              << " points, precise " << precise << ", state " << state << ", trigger "
                                              << trigger);
              Analyzer.Settings.TriggerEnable = trigger ? 1 : 0;
              Analyzer.Run.TriggerArmed = trigger;
              Analyzer.Run.RunState = static_cast<int16_t>(state);
              expectFieldsFit();
            }
        }
  }
  InstallLanguage(QStringLiteral("en"));
}

// The views' labels of a day-long document: each view painted at the size it
// opens with, and the labels' ink inside the window (no label cut at an edge).
class ViewLabelFitTest : public TextFitTest {
 protected:
  ViewLabelFitTest() {
    Analyzer.Settings.OpMode = ModePostProcess;
    Analyzer.Settings.SamplingRate = 4000;
    UseSampleSize(8);
    // A day of 8-bit samples at 4000 Hz: the longest document the views meet here.
    Analyzer.Document.Data.assign(static_cast<size_t>(Day) * 4000, 0x80);
    Analyzer.Document.DataLength = Analyzer.Document.BufferSize = static_cast<uint32_t>(Analyzer.Document.Data.size());
    Analyzer.Document.DocLoaded = 1;
  }

  template <class View>
  std::unique_ptr<View> Open(int width, int height) {
    auto view = std::make_unique<View>(Context);
    view->resize(width, height);
    view->show();
    view->Refresh();
    QApplication::processEvents();
    return view;
  }

  // No label ink in the outermost column on either side of rows [top, bottom).
  static void ExpectInside(const QImage& image, int top, int bottom, const char* what) {
    const auto [left, right] = InkColumns(image, top, bottom);
    ASSERT_LT(left, right) << what << " drawn";
    EXPECT_GT(left, 0) << what << " cut at the left edge";
    EXPECT_LT(right, image.width()) << what << " cut at the right edge";
  }

  // The x axis's row of labels: no ink at the window's edges, and none in
  // the gaps either side of the title (centred on the plot), where an end
  // label that runs into the title would put some.
  void ExpectXLabelsApart(const TPlotBase& view, const QImage& image, const QString& title) {
    const int top = view.Layout.PlotRect.B + 19, bottom = top + Drawing.LargeFontHeight;
    ExpectInside(image, top, bottom, "x axis labels");
    const int width = QFontMetrics(Drawing.LargeFont).horizontalAdvance(title);
    const int titleLeft = view.Layout.PlotRect.L + (view.Layout.PlotRect.R - view.Layout.PlotRect.L) / 2 - width / 2;
    const QImage leftGap = image.copy(QRect(QPoint(titleLeft - 3, top), QPoint(titleLeft - 2, bottom - 1)));
    const QImage rightGap = image.copy(QRect(QPoint(titleLeft + width + 1, top), QPoint(titleLeft + width + 2, bottom - 1)));
    const auto [l1, r1] = InkColumns(leftGap, 0, leftGap.height());
    EXPECT_GE(l1, r1) << "the first label runs into the title";
    const auto [l2, r2] = InkColumns(rightGap, 0, rightGap.height());
    EXPECT_GE(l2, r2) << "the last label runs into the title";
  }

  TViewContext Context{Analyzer.ReadModel, Analyzer.Commands, Drawing, [](int) {}};
};

TEST_F(ViewLabelFitTest, TimeSeriesLabelsFitWithADayLongDocument) {
  const int sizes[][2] = {{488, 252}, {288, 200}, {200, 150}};
  for (const auto& size : sizes)
    for (bool zoomedOut : {false, true}) {
      SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << (zoomedOut ? " zoomed out" : " zoomed in"));
      Analyzer.Document.PlaceAt(Analyzer.Document.DataLength - 1);
      auto view = Open<TTimeSeriesPlot>(size[0], size[1]);
      if (zoomedOut) {
        view->ZoomedOut = true;
        view->Refresh();
      } else {
        // Scrolled to the end: the first label is the latest time the view shows.
        view->Layout.ScrollPos = view->Layout.ScrollMax;
        view->Refresh();
      }
      QApplication::processEvents();
      ExpectXLabelsApart(*view, view->grab().toImage(), AxisTitle(StrTime, StrSeconds));
      EXPECT_GT(view->AxisEnd, zoomedOut ? Day - 1.0f : 0.0f);
    }
}

TEST_F(ViewLabelFitTest, HistoryTimeLabelsFitAfterADayOfLines) {
  const int sizes[] = {128, 16384};
  for (int size : sizes) {
    Analyzer.Settings.FFTSize = static_cast<int16_t>(size);
    for (int kind : {ViewSpectrogram, ViewSurface}) {
      SCOPED_TRACE(testing::Message() << size << " points, view " << kind);
      std::unique_ptr<THistoryPlot> view;
      if (kind == ViewSpectrogram) view = Open<TSpectrogramPlot>(488, 252);
      else view = Open<TSurfacePlot>(488, 252);
      // The newest line is the last block of the day.
      view->LineCount = static_cast<int32_t>(static_cast<int64_t>(Day) * Analyzer.Settings.SamplingRate /
                                             Analyzer.Settings.HopSamples());
      view->RedrawPlot(1);
      QApplication::processEvents();
      const QImage image = view->grab().toImage().copy(0, 0, view->Layout.PlotRect.L - 9, view->height());
      const int h = Drawing.LargeFontHeight;
      for (int y : {view->Layout.PlotRect.T, view->Layout.PlotRect.B}) {
        const QImage label = image.copy(0, y - h / 2, image.width(), h);
        const auto [left, right] = InkColumns(label, 0, label.height());
        ASSERT_LT(left, right) << "label at y " << y << " drawn";
        EXPECT_GT(left, 0) << "label at y " << y << " cut at the left edge";
      }
    }
  }
}

// The frequency axis and level labels at the lowest and highest rates and
// sizes, with the display options as written and with the logarithmic,
// fitted, dBFS and continuous forms.
TEST_F(ViewLabelFitTest, FrequencyLabelsFitAtEveryRateAndSize) {
  Analyzer.Settings.LargeTransforms = 1;
  UseSampleSize(16);
  Context.Display = &Analyzer.Settings.Display;
  struct TForm {
    int16_t Log, Fit, DBFS, Continuous;
  };
  const TForm forms[] = {{0, 0, 0, 0}, {1, 0, 1, 1}, {0, 1, 1, 0}};
  for (const TForm& form : forms)
    for (int rate : {4000, 48000, 192000})
      for (int size : {128, 16384}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz, " << size << " points, log " << form.Log << ", fit " << form.Fit
                                        << ", dBFS " << form.DBFS);
        Analyzer.Settings.Display.LogFrequency = form.Log;
        Analyzer.Settings.Display.FitToWindow = form.Fit;
        Analyzer.Settings.Display.LevelsDBFS = form.DBFS;
        Analyzer.Settings.Display.ColourMap = form.Continuous;
        Analyzer.Settings.SamplingRate = rate;
        Analyzer.Settings.FFTSize = static_cast<int16_t>(size);
        for (int width : {488, 200}) {
          auto spectrum = Open<TSpectrumPlot>(width, 252);
          const QImage spectrumImage = spectrum->grab().toImage();
          ExpectXLabelsApart(*spectrum, spectrumImage, AxisTitle(StrFrequency, StrHertz));
          ExpectInside(spectrumImage, 0, spectrum->Layout.PlotRect.B + 8, "level labels");
          auto gram = Open<TSpectrogramPlot>(width, 252);
          const QImage gramImage = gram->grab().toImage();
          ExpectXLabelsApart(*gram, gramImage, AxisTitle(StrFrequency, StrHertz));
          ExpectInside(gramImage, 0, gram->Layout.PlotRect.B + 8, "legend and time labels");
        }
      }
}

}  // namespace
