// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's four fields: texts for every run state and peak case, the
// red trigger wait, and the sunken bevels read back as pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <functional>

#include "acquisition/analyzer.h"
#include "acquisition/pipeline_config.h"
#include "sound/pulse_sound.h"
#include "platform/sim_sound.h"
#include "shell/status_bar.h"
#include "support/recording_shell.h"
#include "views/drawing_objects.h"

namespace {

// The one application of the run (tests/support/gui_test_main.cpp).
QApplication& App() { return *qApp; }

class StatusBarTest : public ::testing::Test {
 protected:
  StatusBarTest() : Sound(CreateSignalGeneratorSystem(TSimSignal{})), Analyzer(Shell, *Sound) {
    App();
    Drawing = TDrawingObjects::Create();
    Bar = std::make_unique<TStatusBar>(Analyzer.ReadModel, Drawing, nullptr);
    Bar->resize(500, 20);
  }

  QImage Paint() {
    QImage image(Bar->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    Bar->render(&image);
    return image;
  }
  // Client coordinates lie inside the 1-pixel window border.
  static QColor At(const QImage& image, int x, int y) { return image.pixelColor(x + 1, y + 1); }

  static bool HasRed(const QImage& image, const QRect& client) {
    for (int y = client.top(); y <= client.bottom(); ++y)
      for (int x = client.left(); x <= client.right(); ++x) {
        const QColor c = At(image, x, y);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
      }
    return false;
  }

  TRecordingShell Shell;
  std::unique_ptr<TSoundSystem> Sound;
  TAnalyzer Analyzer;
  TDrawingObjects Drawing;
  std::unique_ptr<TStatusBar> Bar;
};

TEST_F(StatusBarTest, RunStateTexts) {
  const struct {
    int16_t State, TriggerEnable, TriggerArmed;
    const char* Text;
    bool Red;
  } cases[] = {
      {StateRunning, 0, 0, "Running...", false},
      {StateRunning, 1, 0, "Running...", false},
      {StateRunning, 0, 1, "Running...", false},
      {StateRunning, 1, 1, "Waiting for Trigger...", true},
      {StateStopped, 1, 1, "Stopped", false},
      {StateRecording, 0, 0, "Recording...", false},
      {StatePlaying, 0, 0, "Playing...", false},
      {7, 0, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Analyzer.Run.RunState = c.State;
    Analyzer.Settings.TriggerEnable = c.TriggerEnable;
    Analyzer.Run.TriggerArmed = c.TriggerArmed;
    EXPECT_EQ(Bar->FieldText(0).toStdString(), c.Text);
    const QImage image = Paint();
    EXPECT_EQ(HasRed(image, TStatusBar::FieldRect(0).adjusted(1, 1, -1, -1)), c.Red);
    // Red never leaks into the other fields.
    EXPECT_FALSE(HasRed(image, QRect(QPoint(118, 0), QPoint(420, 17))));
  }
}

TEST_F(StatusBarTest, SizeRateAndPeakTexts) {
  const struct {
    int16_t FFTSize;
    int32_t Rate;
    int32_t PeakBin;
    int16_t TimeSeries, Spectrum, Spectrogram, Surface;
    const char *Size, *Sampling, *Peak;
  } cases[] = {
      {512, 11025, 46, 0, 1, 0, 0, "FFT: 512 pts", "Sampling: 11025 Hz", "Peak: 990 Hz"},  // 990.5 truncated
      {512, 11025, 0, 0, 1, 0, 0, "FFT: 512 pts", "Sampling: 11025 Hz", "Peak: 0 Hz"},
      {2048, 44100, 100, 0, 0, 1, 0, "FFT: 2048 pts", "Sampling: 44100 Hz", "Peak: 2153 Hz"},
      {128, 8000, 10, 0, 0, 0, 1, "FFT: 128 pts", "Sampling: 8000 Hz", "Peak: 625 Hz"},
      {512, 11025, 46, 1, 0, 0, 0, "FFT: 512 pts", "Sampling: 11025 Hz", "Peak: N/A"},
      {512, 11025, 46, 0, 0, 0, 0, "FFT: 512 pts", "Sampling: 11025 Hz", "Peak: N/A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Peak);
    Analyzer.Settings.FFTSize = c.FFTSize;
    Analyzer.Settings.SamplingRate = c.Rate;
    TSpectrumFrame frame;
    frame.PeakBin = c.PeakBin;
    Bar->PeakAnalysed(frame);
    Analyzer.Settings.ShowTimeSeries = c.TimeSeries;
    Analyzer.Settings.ShowSpectrum = c.Spectrum;
    Analyzer.Settings.ShowSpectrogram = c.Spectrogram;
    Analyzer.Settings.ShowSurface = c.Surface;
    EXPECT_EQ(Bar->FieldText(1).toStdString(), c.Size);
    EXPECT_EQ(Bar->FieldText(2).toStdString(), c.Sampling);
    EXPECT_EQ(Bar->FieldText(3).toStdString(), c.Peak);
  }
}

// With the precise peak on, the field shows the peak between bins, one decimal.
TEST_F(StatusBarTest, PrecisePeakText) {
  Analyzer.Settings.FFTSize = 2048;
  Analyzer.Settings.SamplingRate = 44100;
  Analyzer.Settings.ShowSpectrum = 1;
  TSpectrumFrame frame;
  frame.PeakBin = 46;
  frame.PeakBinRefined = 46.46;
  frame.RefinedPeakHz = 46.46 * 44100 / 2048;  // 1000.4 Hz
  Bar->PeakAnalysed(frame);
  EXPECT_EQ(Bar->FieldText(3).toStdString(), "Peak: 990 Hz");
  Analyzer.Settings.PrecisePeak = 1;
  EXPECT_EQ(Bar->FieldText(3).toStdString(), "Peak: 1000.4 Hz");
  Bar->PeakAnalysed(TSpectrumFrame{});
  EXPECT_EQ(Bar->FieldText(3).toStdString(), "Peak: 0.0 Hz");
  Analyzer.Settings.ShowSpectrum = 0;
  EXPECT_EQ(Bar->FieldText(3).toStdString(), "Peak: N/A");
}

// The peak is the one of the frame handed over; the analyzer's own peak,
// changed since, shows only with the next block's frame.
TEST_F(StatusBarTest, ThePeakIsTheFramesUntilTheNextBlock) {
  Analyzer.Settings.FFTSize = 2048;
  Analyzer.Settings.SamplingRate = 44100;
  Analyzer.Settings.ShowSpectrum = 1;
  Analyzer.Pipeline.Configure(PipelineConfigOf(Analyzer.Settings));
  TSpectrumFrame frame;
  frame.PeakBin = 46;
  frame.PeakBinRefined = 46.46;
  frame.RefinedPeakHz = 46.46 * 44100 / 2048;
  Bar->PeakAnalysed(frame);
  Analyzer.Pipeline.PeakBin = 100;
  Analyzer.Pipeline.PeakBinRefined = 100.5;
  for (int16_t precise : {0, 1}) {
    Analyzer.Settings.PrecisePeak = precise;
    EXPECT_EQ(Bar->FieldText(3).toStdString(), precise ? "Peak: 1000.4 Hz" : "Peak: 990 Hz");
  }
  Bar->PeakAnalysed(Analyzer.ReadModel.LatestFrame());
  EXPECT_EQ(Bar->FieldText(3).toStdString(), "Peak: 2164.1 Hz");
  Analyzer.Settings.PrecisePeak = 0;
  EXPECT_EQ(Bar->FieldText(3).toStdString(), "Peak: 2153 Hz");
}

TEST_F(StatusBarTest, BevelsBorderAndBackground) {
  const QImage image = Paint();
  const QColor light(230, 230, 230), dark(140, 140, 140), gray(192, 192, 192);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));           // window border
  EXPECT_EQ(image.pixelColor(250, 19), QColor(Qt::black));
  EXPECT_EQ(At(image, 60, 0), light);                             // highlight along the top
  EXPECT_EQ(At(image, 450, 0), light);
  EXPECT_EQ(At(image, 450, 9), gray);                             // right of the last field
  EXPECT_EQ(At(image, 116, 9), gray);                             // between fields 1 and 2
  const int fields[4][4] = {{4, 2, 114, 16}, {118, 2, 198, 16}, {202, 2, 312, 16}, {316, 2, 416, 16}};
  for (const auto& f : fields) {
    const int l = f[0], t = f[1], r = f[2], b = f[3];
    SCOPED_TRACE(l);
    EXPECT_EQ(At(image, (l + r) / 2, b), light);  // bottom edge
    EXPECT_EQ(At(image, r, t + 1), light);        // right edge (above the text, which may reach it)
    EXPECT_EQ(At(image, (l + r) / 2, t), dark);   // top edge
    EXPECT_EQ(At(image, l, (t + b) / 2), dark);   // left edge
    // Lines stop one short of their end point: the corners go to the line that starts there.
    EXPECT_EQ(At(image, l, b), light);
    EXPECT_EQ(At(image, r, t), dark);
    EXPECT_EQ(At(image, r, b), light);
    EXPECT_EQ(At(image, l, t), dark);
    EXPECT_EQ(At(image, l - 1, (t + b) / 2), gray);
    EXPECT_EQ(At(image, (l + r) / 2, b + 1), gray);
  }
}

// With the real backend and no server behind it, the state field says so
// while stopped (Run on a server input has just been refused, say).
TEST_F(StatusBarTest, StoppedWithoutASoundServerSaysSo) {
  const std::string saved = qEnvironmentVariable("PULSE_SERVER").toStdString();
  setenv("PULSE_SERVER", "unix:/nonexistent/velkor-no-server", 1);
  TPulseSoundSystem nowhere(CreateSignalGeneratorSystem(TSimSignal{}));
  TAnalyzer a(Shell, nowhere);
  TStatusBar bar(a.ReadModel, Drawing, nullptr);
  a.Run.RunState = StateStopped;
  EXPECT_EQ(bar.FieldText(0).toStdString(), "No sound server");
  a.Run.RunState = StateRunning;  // the Signal Generator runs without one
  EXPECT_EQ(bar.FieldText(0).toStdString(), "Running...");
  if (saved.empty()) unsetenv("PULSE_SERVER");
  else setenv("PULSE_SERVER", saved.c_str(), 1);
}

// A fifth field names the source of a converted or cut-short document, and
// only then: the bar of every other document keeps its four fields.
TEST_F(StatusBarTest, SourceFieldOnlyForConvertedOrCutDocuments) {
  Bar->resize(760, 20);
  const QColor dark(140, 140, 140), gray(192, 192, 192);
  struct TCase {
    const char* Name;
    bool Loaded, Converted, Truncated;
    const char* Text;  // null: no fifth field
  };
  const TCase cases[] = {
      {"no document", false, false, false, nullptr},
      {"a wave file", true, false, false, nullptr},
      {"flac", true, true, false, "flac 24-bit, 2 channels, mix"},
      {"a streamed wave file", true, false, true, "flac 24-bit, 2 channels, mix, cut short"},
      {"closed", false, true, false, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Analyzer.Document.DocLoaded = c.Loaded ? 1 : 0;
    Analyzer.Document.DocSource.SourceFormat = "flac";
    Analyzer.Document.DocSource.SourceBits = 24;
    Analyzer.Document.DocSource.Channels = 2;
    Analyzer.Document.DocSource.Channel = ChannelMix;
    Analyzer.Document.DocSource.Converted = c.Converted;
    Analyzer.Document.DocSource.Truncated = c.Truncated;
    const QImage image = Paint();
    EXPECT_EQ(At(image, 570, 2), c.Text ? dark : gray) << "the field's top edge";
    EXPECT_EQ(At(image, 420, 9), c.Text ? dark : gray) << "its left edge";
    if (c.Text) {
      EXPECT_EQ(Bar->FieldText(4).toStdString(), c.Text);
      EXPECT_EQ(Bar->SourceToolTip().toStdString(),
                std::string("flac 24-bit, 2 channels, mix") + (c.Truncated ? ", cut short" : ""));
    } else {
      EXPECT_EQ(Bar->SourceToolTip(), "");
    }
  }
}

}  // namespace

namespace {

// The longest texts of each field stay inside its sunken frame: no ink on
// the frame's right edge or beyond it, and a text that fills its field is
// drawn to its end.
TEST_F(StatusBarTest, LongestTextsStayInsideTheirFields) {
  const struct {
    const char* Name;
    int Field;
    bool Long;  // fills its field: it must end close to the frame, not be cut short
    std::function<void(TAnalyzer&)> Set;
  } cases[] = {
      {"waiting for the trigger", 0, true, [](TAnalyzer& a) {
         a.Run.RunState = StateRunning;
         a.Settings.TriggerEnable = 1;
         a.Run.TriggerArmed = 1;
       }},
      {"recording", 0, false, [](TAnalyzer& a) { a.Run.RunState = StateRecording; }},
      {"2048 points", 1, false, [](TAnalyzer& a) { a.Settings.FFTSize = 2048; }},
      {"11025 Hz", 2, true, [](TAnalyzer& a) { a.Settings.SamplingRate = 11025; }},
      {"48000 Hz", 2, true, [](TAnalyzer& a) { a.Settings.SamplingRate = 48000; }},
      {"peak 21990 Hz", 3, false, [](TAnalyzer& a) {
         a.Settings.ShowSpectrum = 1;
         a.Settings.FFTSize = 2048;
         a.Settings.SamplingRate = 44100;
         a.Pipeline.PeakBin = 1021;
       }},
      {"peak not available", 3, false, [](TAnalyzer& a) { a.Settings.ShowSpectrum = a.Settings.ShowTimeSeries = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set(Analyzer);
    const QImage image = Paint();
    const QRect field = TStatusBar::FieldRect(c.Field);
    int rightmostInk = -1;
    for (int y = field.top() + 1; y < field.bottom(); ++y)
      for (int x = field.left() + 1; x < field.right() + 4; ++x) {
        const QColor p = At(image, x, y);
        const bool ink = qGray(p.rgb()) < 90 || (p.red() > 200 && p.green() < 80);
        if (ink) rightmostInk = std::max(rightmostInk, x);
      }
    EXPECT_LT(rightmostInk, field.right() - 1) << "text reaches the frame at x " << rightmostInk;
    if (c.Long) {
      EXPECT_GE(rightmostInk, field.right() - 12) << "the text's end is drawn";
    }
  }
}

}  // namespace

// The source field says all it can in the room it has: the whole description
// in a wide window, the brief one in a narrower, and a cut brief one at last.
TEST_F(StatusBarTest, SourceFieldShortensToTheRoomItHas) {
  Analyzer.Document.DocLoaded = 1;
  Analyzer.Document.DocSource.SourceFormat = "flac";
  Analyzer.Document.DocSource.SourceBits = 24;
  Analyzer.Document.DocSource.Channels = 2;
  Analyzer.Document.DocSource.Channel = ChannelMix;
  Analyzer.Document.DocSource.Converted = true;
  const struct {
    int Width;
    const char* Text;  // null: a cut brief form
  } cases[] = {
      {760, "flac 24-bit, 2 channels, mix"},
      {1200, "flac 24-bit, 2 channels, mix"},
      {520, "flac, mix"},
      {455, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Width);
    Bar->resize(c.Width, 20);
    const QString text = Bar->FieldText(4);
    if (c.Text) {
      EXPECT_EQ(text.toStdString(), c.Text);
    } else {
      EXPECT_TRUE(text.endsWith(QChar(0x2026))) << text.toStdString();
      EXPECT_TRUE(QString("flac, mix").startsWith(text.chopped(1))) << text.toStdString();
    }
    EXPECT_EQ(Bar->SourceToolTip().toStdString(), "flac 24-bit, 2 channels, mix") << "the tool tip keeps the whole";
  }
}
