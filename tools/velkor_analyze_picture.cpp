// SPDX-License-Identifier: GPL-3.0-or-later
// velkor-analyze-picture: velkor-analyze with --png / --svg. velkor-analyze
// starts it with its own arguments, so the options and the settings file mean
// the same here. It analyses the file as the tool does and prints the same
// results, and draws from that same run the whole file's overview as the File
// Overview window draws it: each column of the overview is reduced to the
// picture's pixels as soon as its blocks are averaged, so a file of any length
// is read once and takes no more memory than a short one.
// Exit status: 0 drawn, 1 the file was refused or a picture not written, 2 usage.

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <malloc.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "acquisition/analyzer.h"
#include "analyze_files.h"
#include "analyze_options.h"
#include "console_shell.h"
#include "file_analysis.h"
#include "machine_cores.h"
#include "picture_gather.h"
#include "picture_png.h"
#include "plot_gather.h"
#include "platform/no_sound.h"
#include "platform/safe_file.h"
#include "resources/string_table.h"
#include "settings/display_options.h"
#include "tool_language.h"
#include "views/drawing_objects.h"
#include "views/overview_picture.h"

namespace {

// A file whose length was not known (or not true) before it was read: its
// columns are laid out now, from a second run that prints nothing.
bool GatherAgain(const TAnalyzeOptions& options, TPlotGather& gather) {
  const std::optional<int64_t> blocks = gather.BlocksFound();
  if (!blocks) return false;
  gather.KnownBlocks = blocks;
  TAnalyzeOptions quiet = options;
  quiet.Output = TOutputKind::Summary;
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  if (!nowhere) return false;
  const int exit = RunAnalysis(quiet, nowhere, nowhere, &gather);
  std::fclose(nowhere);
  return exit == ExitAnalysed && gather.Complete();
}

// The PNG is compressed in bands side by side, one a core: about a millisecond, not ten.
constexpr int PngBands = 16;

// Pictures are drawn in memory and written by the safe writer: a picture that
// cannot be written whole leaves whatever file was there before.
bool WritePicture(const std::string& file, const QByteArray& bytes) {
  const TSaveOutcome saved = SaveBytesSafely(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!saved.Ok()) std::fprintf(stderr, "%s: cannot write %s\n", AnalyzeProgram, SaveFailureText(file, saved).c_str());
  return saved.Ok();
}

bool WritePng(const std::string& file, QSize size, const TAnalyzer& a, const TOverviewScene& scene, const QImage& plot) {
  QImage image(size, QImage::Format_RGB32);
  QByteArray bytes;
  if (image.isNull()) {
    std::fprintf(stderr, "%s: cannot write %s: no memory for a picture of %d x %d pixels\n", AnalyzeProgram,
                 file.c_str(), size.width(), size.height());
    return false;
  }
  {
    QPainter painter(&image);
    DrawOverview(painter, size, a.ReadModel, scene, &plot);
  }
  if (!EncodePng(image, bytes, std::min(UsableCores(), PngBands))) {
    std::fprintf(stderr, "%s: cannot write %s: the picture could not be encoded\n", AnalyzeProgram, file.c_str());
    return false;
  }
  return WritePicture(file, bytes);
}

bool WriteSvg(const std::string& file, QSize size, const TAnalyzer& a, const TOverviewScene& scene, const QImage& plot) {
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
  DrawOverview(painter, size, a.ReadModel, scene, &plot);
  painter.end();
  return WritePicture(file, bytes);
}

// Ends the program once everything is written and synced: the toolkit's
// teardown (fonts, the platform plugin, the caches) would only keep the
// caller waiting. Sanitizer builds end normally, for their leak check.
int EndNow(int exit) {
#if defined(__SANITIZE_ADDRESS__)
  return exit;
#else
  std::fflush(nullptr);
  _exit(exit);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // As velkor-analyze: the threads allocate little after their first chunks.
  mallopt(M_ARENA_MAX, 2);
  UseUserLanguage();
  TAnalyzeOptions options;
  std::string error;
  if (!ParseAnalyzeOptions(argc, argv, options, error) || !WantsPicture(options)) {
    std::fputs(UsageErrorText(error.empty() ? "no --png or --svg given" : error).c_str(), stderr);
    return ExitUsage;
  }
  // Fonts need a GUI application; without a display the offscreen platform does.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The toolkit takes the whole user locale; the results are printed under the
  // tool's own (numbers with a decimal point whatever the language).
  const std::string toolLocale = std::setlocale(LC_ALL, nullptr);
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  std::setlocale(LC_ALL, toolLocale.c_str());

  TConsoleShell shell(AnalyzeProgram);
  TNoSoundSystem sound;
  TAnalyzer a(shell, sound);
  const QSize size(options.Width, options.Height);
  // The colours the overview window would use: the settings file's colour map.
  const bool continuous = LoadDisplayOptions().ColourMap != 0;
  TPlotGather gather(a, OverviewPlotArea(size, false).size(), continuous);
  // The fonts are found while the file is analysed, not after.
  int analysed = ExitRefused;
  std::optional<TDrawingObjects> drawing;
  const auto analyse = [&] { analysed = RunAnalysis(options, stdout, stderr, &gather); };
  const auto findFonts = [&] {
    drawing.emplace(TDrawingObjects::Create());
    QFontMetrics(drawing->LargeFont).horizontalAdvance(QStringLiteral("0123456789"));
  };
  try {
    std::thread run(analyse);
    findFonts();
    run.join();
  } catch (const std::system_error&) {  // no thread to be had: one after the other
    findFonts();
    analyse();
  }
  if (analysed != ExitAnalysed) return analysed;
  if (!gather.Complete() && !GatherAgain(options, gather)) {
    std::fprintf(stderr, "%s: %s: the overview could not be computed (too short, or out of memory)\n",
                 AnalyzeProgram, options.Files.front().c_str());
    return ExitRefused;
  }
  // The picture's texts stay in English whatever the language of the messages.
  SetTextTranslator(nullptr);

  const TOverviewLayout& layout = gather.ColumnLayout();
  const QImage plot = gather.Plot();
  TOverviewScene scene;
  scene.VisibleColumns = layout.Columns;
  scene.SecondsPerColumn =
      static_cast<double>(layout.BlocksPerColumn) * a.Settings.HopSamples() / a.Settings.SamplingRate;
  scene.HzPerBin = static_cast<double>(a.Settings.SamplingRate) / a.Settings.FFTSize;
  scene.Font = drawing->LargeFont;
  scene.Continuous = continuous;

  int exit = ExitAnalysed;
  if (!options.PngFile.empty() && !WritePng(options.PngFile, size, a, scene, plot)) exit = ExitRefused;
  if (!options.SvgFile.empty() && !WriteSvg(options.SvgFile, size, a, scene, plot)) exit = ExitRefused;
  return EndNow(exit);
}
