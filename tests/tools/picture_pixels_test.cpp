// SPDX-License-Identifier: GPL-3.0-or-later
// velkor-analyze --png / --svg draw from the run that computes the results.
// Each picture is checked pixel for pixel against the overview computed the
// other way, from the whole file loaded into a document at once (as the
// overview window computes it), and the text results against a run without
// a picture. The plot's column-by-column reduction is checked on its own
// against the per-pixel rule on small made-up overviews.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "acquisition/analyzer.h"
#include "analysis/file_overview.h"
#include "analyze_options.h"
#include "console_shell.h"
#include "file_analysis.h"
#include "picture_png.h"
#include "platform/no_sound.h"
#include "settings/display_options.h"
#include "support/program_run.h"
#include "support/scratch_dir.h"
#include "support/sox_tone.h"
#include "support/whole_file_overview.h"
#include "views/drawing_objects.h"
#include "views/overview_picture.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

TRun RunTool(const TScratchDir& dir, const std::string& ini, const std::string& args) {
  const std::string out = dir / "stdout", err = dir / "stderr";
  const std::string command = "VELKOR_INI=" + ini + " QT_QPA_PLATFORM=offscreen " VELKOR_ANALYZE " " + args + " >" + out +
                              " 2>" + err;
  const int status = std::system(command.c_str());
  TRun run;
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadText(out);
  run.Err = ReadText(err);
  return run;
}

// The scene and analyzer of the overview of the whole document, loaded as
// the window loads it, with the options of `args` in force.
struct TWholeFileOverview {
  TConsoleShell Shell{"test"};
  TNoSoundSystem Sound;
  TAnalyzer Analyzer{Shell, Sound};
  TOverviewResult Result;
  std::vector<uint8_t> Levels;
  TOverviewScene Scene;
  TDrawingObjects Drawing = TDrawingObjects::Create();

  explicit TWholeFileOverview(const std::string& args) {
    std::vector<std::string> words = Words(args);
    words.insert(words.begin(), "velkor-analyze");
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    TAnalyzeOptions o;
    std::string error;
    EXPECT_TRUE(ParseAnalyzeOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
    TAnalyzer& a = Analyzer;
    Shell.Channel = o.Channel;
    EXPECT_TRUE(LoadWholeFileOverview(a, o, Result)) << Shell.Messages;
    const bool continuous = LoadDisplayOptions().ColourMap != 0;
    Levels = OverviewLevels(a.ReadModel, Result, continuous);
    if (Result.Columns > 0) {
      Scene.Result = &Result;
      Scene.Levels = &Levels;
    }
    Scene.VisibleColumns = Result.Columns;
    Scene.SecondsPerColumn = static_cast<double>(Result.BlocksPerColumn) * a.Settings.HopSamples() / a.Settings.SamplingRate;
    Scene.HzPerBin = static_cast<double>(a.Settings.SamplingRate) / a.Settings.FFTSize;
    Scene.Font = Drawing.LargeFont;
    Scene.Continuous = continuous;
  }

  QImage Png(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawOverview(painter, size, Analyzer.ReadModel, Scene);
    return image;
  }

  std::string Svg(QSize size) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("Velkor file overview"));
    QPainter painter(&svg);
    DrawOverview(painter, size, Analyzer.ReadModel, Scene);
    painter.end();
    return bytes.toStdString();
  }
};

// The first pixel where two pictures differ, "" when none does.
std::string FirstDifference(const QImage& got, const QImage& want) {
  if (got.size() != want.size())
    return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height());
  const QImage a = got.convertToFormat(QImage::Format_RGB32), b = want.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return "pixel " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

class PicturePixelsTest : public ::testing::Test {
 protected:
  TScratchDir Dir{"velkor-picture"};
};

TEST_F(PicturePixelsTest, PicturesAreThoseOfTheWholeFileOverviewAndTheResultsUnchanged) {
  const std::string chirp = SoxSynth(Dir / "chirp.wav", 44100, 16, 1, "20 sine 100-15000 vol 0.7");
  const std::string tone8 = SoxSynth(Dir / "tone8.wav", 8000, 8, 1, "7 sine 440 vol 0.5 : synth 3 whitenoise vol 0.3");
  const std::string stereo = SoxSynth(Dir / "stereo.wav", 22050, 16, 2, "5 sine 300 sine 3000");
  ASSERT_EQ(std::system(("sox " + stereo + " " + (Dir / "stereo.flac")).c_str()), 0);
  // A FLAC cut short claims more samples than it gives: its columns are laid out anew once its end is read.
  ASSERT_EQ(std::system(("head -c 60000 " + (Dir / "stereo.flac") + " > " + (Dir / "cut.flac")).c_str()), 0);
  const struct {
    std::string Args;
    std::string Ini;
  } cases[] = {
      // More columns than pixels, and (hop 32) more blocks than columns, the last column short.
      {"--width 1024 --height 512 " + chirp, ""},
      {"--fft 128 --overlap 75 --width 700 --height 300 " + chirp, "[Scaling]\nAutoScale=1\n"},
      // Fewer columns than pixels.
      {"--width 4000 --height 300 " + tone8, "[Display]\nColourMap=1\n"},
      {"--fft 2048 --overlap 75 --window hanning --width 300 --height 700 " + chirp,
       "[Scaling]\nAutoScale=1\nScaleType=1\nPlotRangeDB=60\n"},
      {"--fft 8192 --overlap 75 --width 1500 " + chirp, "[Analysis]\nLargeTransforms=1\n[Scaling]\nScaleType=1\nGainDB=40\n"},
      // The picture shows every block, whatever the trigger lets the results take.
      {"--fft 256 --average 1 --trigger 20 " + tone8, ""},
      {"--fft 512 --trigger 1000 --rearm " + chirp, "[Display]\nColourMap=1\n"},
      // Decoded files: one channel of a stereo FLAC, and one cut short.
      {"--channel 2 " + (Dir / "stereo.flac"), ""},
      {"--window hamming " + (Dir / "cut.flac"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args + " with " + c.Ini);
    const std::string ini = Dir / "velkor.ini";
    std::ofstream(ini) << c.Ini;
    setenv("VELKOR_INI", ini.c_str(), 1);
    const std::string png = Dir / "picture.png";
    std::remove(png.c_str());
    const TRun drawn = RunTool(Dir, ini, "--json --png " + png + " " + c.Args);
    ASSERT_EQ(drawn.Exit, 0) << drawn.Err;
    const TRun plain = RunTool(Dir, ini, "--json " + c.Args);
    EXPECT_EQ(drawn.Out, plain.Out) << "the results are those of a run without a picture";
    const std::vector<std::string> words = Words(c.Args);
    int width = 1024, height = 512;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "--width") width = std::stoi(words[i + 1]);
      if (words[i] == "--height") height = std::stoi(words[i + 1]);
    }
    const TWholeFileOverview whole(c.Args);
    EXPECT_EQ(FirstDifference(QImage(QString::fromStdString(png)), whole.Png(QSize(width, height))), "");
  }
}

TEST_F(PicturePixelsTest, SvgIsTheDrawingOfTheWholeFileOverview) {
  const std::string tone8 = SoxSynth(Dir / "tone8.wav", 8000, 8, 1, "4 sine 440 vol 0.5");
  const std::string ini = Dir / "velkor.ini";
  std::ofstream(ini) << "";
  setenv("VELKOR_INI", ini.c_str(), 1);
  const std::string svg = Dir / "picture.svg";
  const TRun run = RunTool(Dir, ini, "--svg " + svg + " --width 600 --height 400 " + tone8);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(ReadText(svg), TWholeFileOverview(tone8).Svg(QSize(600, 400)));
}

// Under a decimal-comma language the picture program prints its numbers as
// the tool does, and draws the picture the same (its texts stay English).
TEST_F(PicturePixelsTest, ResultsAndPictureAreTheSameUnderADecimalCommaLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed: scripts/deps.sh generates it";
  std::setlocale(LC_ALL, "C");
  std::setlocale(LC_NUMERIC, "C");
  const std::string tone = SoxSynth(Dir / "tone.wav", 11025, 16, 1, "1 sine 1000 sine 2345");
  const std::string ini = Dir / "velkor.ini";
  std::ofstream(ini) << "";
  for (const char* options : {"--json", "--spectrum", ""}) {
    SCOPED_TRACE(options);
    std::vector<std::string> texts;
    std::vector<QImage> images;
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
      const std::string png = Dir / "tone.png";
      const std::string out = Dir / "out.txt";
      const std::string command = std::string("LC_ALL=") + locale + " VELKOR_INI=" + ini +
                                  " QT_QPA_PLATFORM=offscreen " VELKOR_ANALYZE " " + options + " --png " + png + " " +
                                  tone + " > " + out + " 2>/dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      texts.push_back(ReadText(out));
      images.emplace_back(QString::fromStdString(png));
    }
    EXPECT_FALSE(texts[0].empty());
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(FirstDifference(images[1], images[0]), "");
  }
}

// The per-pixel rule the plot follows: each pixel the highest level of the
// columns [floor(left), max(that + 1, ceil(right))) and of its rows' bins.
QImage PixelByPixel(const TOverviewResult& r, const std::vector<uint8_t>& levels, const TOverviewScene& s, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  const int w = size.width(), h = size.height();
  for (int x = 0; x < w; ++x) {
    const double left = s.FirstColumn + s.VisibleColumns * x / w;
    const double right = s.FirstColumn + s.VisibleColumns * (x + 1) / w;
    const int c0 = static_cast<int>(std::floor(left));
    const int c1 = std::max(c0 + 1, static_cast<int>(std::ceil(right)));
    if (c0 < 0 || c0 >= r.Columns) continue;
    for (int y = 0; y < h; ++y) {
      const int row = h - 1 - y;
      const int b0 = static_cast<int>(static_cast<int64_t>(row) * r.Bins / h);
      const int b1 = std::max(b0 + 1, static_cast<int>(static_cast<int64_t>(row + 1) * r.Bins / h));
      uint8_t level = 0;
      for (int c = c0; c < std::min(c1, r.Columns); ++c)
        for (int b = b0; b < b1; ++b) level = std::max(level, levels[static_cast<size_t>(c) * r.Bins + b]);
      image.setPixel(x, y, OverviewLevelRgb(level, false));
    }
  }
  return image;
}

TEST(OverviewPlotPixelsTest, ColumnByColumnIsThePerPixelRule) {
  const struct {
    int Columns, Bins;
    double First, Visible;
    int Width, Height;
  } cases[] = {
      {1000, 64, 0, 1000, 97, 40},     // several columns a pixel, unevenly
      {13, 256, 0, 13, 200, 50},       // several pixels a column, several bins a row
      {40, 16, 0, 40, 40, 100},        // one column a pixel, several rows a bin
      {500, 32, 123.4, 77.7, 60, 32},  // a zoomed part, partly outside
      {50, 32, 45.5, 20, 50, 20},      // the view runs past the last column
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Columns);
    TOverviewResult r;
    r.Columns = c.Columns;
    r.Bins = c.Bins;
    std::vector<uint8_t> levels(static_cast<size_t>(c.Columns) * c.Bins);
    for (uint8_t& level : levels) level = static_cast<uint8_t>(random() % 8);
    r.Magnitudes.assign(levels.size(), 0);
    TOverviewScene s;
    s.Result = &r;
    s.Levels = &levels;
    s.FirstColumn = c.First;
    s.VisibleColumns = c.Visible;
    const QSize size(c.Width, c.Height);
    const QImage want = PixelByPixel(r, levels, s, size);
    EXPECT_EQ(FirstDifference(RenderOverviewPlot(s, size), want), "");
    // Columns handed in any order, as a run hands them in order.
    TOverviewPlotPixels backwards(size, s, c.Columns, c.Bins);
    for (int col = c.Columns - 1; col >= 0; --col) backwards.AddColumn(col, levels.data() + static_cast<size_t>(col) * c.Bins);
    EXPECT_EQ(FirstDifference(backwards.Image(false, false), want), "");
  }
}

// The PNG bands joined into one stream decode to the picture's pixels, for
// any number of bands, on noise (which hardly compresses) and flat areas.
TEST(PicturePngTest, DecodesToThePicturesPixelsForAnyNumberOfBands) {
  const struct {
    int Width, Height;
    bool Noise;
  } cases[] = {{1, 1, true}, {7, 3, true}, {333, 65, true}, {1024, 512, false}, {640, 200, true}};
  std::mt19937 random(11);
  for (const auto& c : cases) {
    QImage picture(c.Width, c.Height, QImage::Format_RGB32);
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        picture.setPixel(x, y, c.Noise ? 0xFF000000u | (random() & 0xFFFFFFu) : (x / 50 + y / 40) % 2 ? 0xFF203040u : 0xFFFFFFFFu);
    for (int threads : {1, 3, 8, 64}) {
      SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height) + ", " + std::to_string(threads) + " bands");
      QByteArray png;
      ASSERT_TRUE(EncodePng(picture, png, threads));
      QImage decoded;
      ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
      EXPECT_EQ(FirstDifference(decoded, picture), "");
    }
  }
}

}  // namespace
