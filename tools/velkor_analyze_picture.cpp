// SPDX-License-Identifier: GPL-3.0-or-later
// velkor-analyze-picture: draws velkor-analyze --png / --svg, the whole file's
// overview as the File Overview window draws it. velkor-analyze starts it with
// its own arguments, so the options and the settings file mean the same here:
// the same block size, window, overlap and averaging.
// Exit status: 0 drawn, 1 the file was refused or a picture not written, 2 usage.

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "acquisition/analyzer.h"
#include "analysis/file_overview.h"
#include "analyze_options.h"
#include "console_shell.h"
#include "file_analysis.h"
#include "platform/no_sound.h"
#include "platform/safe_file.h"
#include "settings/display_options.h"
#include "views/drawing_objects.h"
#include "views/overview_picture.h"

namespace {

// The whole document in memory, loaded as the program loads it.
bool LoadDocument(const TAnalyzeOptions& o, TConsoleShell& shell, TAnalyzer& a) {
  a.Construct("");
  ApplyAnalyzeOptions(o, a);
  shell.Channel = o.Channel;
  shell.File = o.Files.front();
  a.Document.FileName = o.Files.front();
  a.Document.LoadWaveFile();
  a.ApplySettings();
  return a.Document.DocLoaded != 0 && shell.MessagesShown == 0;
}

// Pictures are drawn in memory and written by the safe writer: a picture that
// cannot be written whole leaves whatever file was there before.
bool WritePicture(const std::string& file, const QByteArray& bytes) {
  const TSaveOutcome saved = SaveBytesSafely(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!saved.Ok()) std::fprintf(stderr, "%s: cannot write %s\n", AnalyzeProgram, SaveFailureText(file, saved).c_str());
  return saved.Ok();
}

bool WritePng(const std::string& file, QSize size, const TAnalyzer& a, const TOverviewScene& scene) {
  QImage image(size, QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "%s: cannot write %s: no memory for a picture of %d x %d pixels\n", AnalyzeProgram,
                 file.c_str(), size.width(), size.height());
    return false;
  }
  {
    QPainter painter(&image);
    DrawOverview(painter, size, a, scene);
  }
  if (!image.save(&buffer, "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s: the picture could not be encoded\n", AnalyzeProgram, file.c_str());
    return false;
  }
  return WritePicture(file, bytes);
}

bool WriteSvg(const std::string& file, QSize size, const TAnalyzer& a, const TOverviewScene& scene) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QStringLiteral("Velkor file overview"));
  QPainter painter;
  if (!painter.begin(&svg)) {
    std::fprintf(stderr, "%s: cannot write %s: the picture could not be drawn\n", AnalyzeProgram, file.c_str());
    return false;
  }
  DrawOverview(painter, size, a, scene);
  painter.end();
  return WritePicture(file, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  TAnalyzeOptions options;
  std::string error;
  if (!ParseAnalyzeOptions(argc, argv, options, error) || !WantsPicture(options)) {
    std::fputs(UsageErrorText(error.empty() ? "no --png or --svg given" : error).c_str(), stderr);
    return ExitUsage;
  }
  // Fonts need a GUI application; without a display the offscreen platform does.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);

  TConsoleShell shell(AnalyzeProgram);
  TNoSoundSystem sound;
  TAnalyzer a(shell, sound);
  if (!LoadDocument(options, shell, a)) {
    std::fputs(shell.Messages.c_str(), stderr);
    return ExitRefused;
  }

  TOverviewRequest request;
  const size_t bytes = std::min<size_t>(a.Document.DataLength, a.Document.Data.size());
  // The samples are handed over, not copied: nothing here reads the document
  // after this, and a second copy would double the memory a long file takes.
  std::vector<uint8_t> samples = std::move(a.Document.Data);
  samples.resize(bytes);
  request.Samples = std::make_shared<const std::vector<uint8_t>>(std::move(samples));
  request.DataLength = static_cast<uint32_t>(bytes);
  request.BytesPerSample = a.Settings.BytesPerSample();
  request.FFTSize = a.Settings.FFTSize;
  request.HopSamples = a.Settings.HopSamples();
  request.SmoothingWindow = a.Settings.SmoothingWindow;
  request.AverageBlocks = a.Settings.AverageBlocks;
  TOverviewResult result;
  const std::atomic<bool> cancel{false};
  if (!ComputeFileOverview(request, result, cancel)) {
    std::fprintf(stderr, "%s: %s: the overview could not be computed (too short, or out of memory)\n",
                 AnalyzeProgram, options.Files.front().c_str());
    return ExitRefused;
  }
  // The colours the overview window would use: the settings file's colour map.
  const bool continuous = LoadDisplayOptions().ColourMap != 0;
  const std::vector<uint8_t> levels = OverviewLevels(a, result, continuous);
  const TDrawingObjects drawing = TDrawingObjects::Create();
  TOverviewScene scene;
  if (result.Columns > 0) {
    scene.Result = &result;
    scene.Levels = &levels;
  }
  scene.VisibleColumns = result.Columns;
  scene.SecondsPerColumn =
      static_cast<double>(result.BlocksPerColumn) * a.Settings.HopSamples() / a.Settings.SamplingRate;
  scene.HzPerBin = static_cast<double>(a.Settings.SamplingRate) / a.Settings.FFTSize;
  scene.Font = drawing.LargeFont;
  scene.Continuous = continuous;
  const QSize size(options.Width, options.Height);

  int exit = ExitAnalysed;
  if (!options.PngFile.empty() && !WritePng(options.PngFile, size, a, scene)) exit = ExitRefused;
  if (!options.SvgFile.empty() && !WriteSvg(options.SvgFile, size, a, scene)) exit = ExitRefused;
  return exit;
}
