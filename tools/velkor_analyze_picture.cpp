// SPDX-License-Identifier: GPL-3.0-or-later
// velkor-analyze-picture: the pictures of velkor-analyze --png / --svg.
// velkor-analyze starts it before its run and hands it, down a pipe, the
// picture asked for and the whole file's overview columns as its run
// gathers them (picture_stream.h); each column is reduced to the picture's
// pixels as it comes, so a file of any length takes no more memory here
// than a short one. Once the tool says the run is through, the overview is
// drawn as the File Overview window draws it and written.
// Exit status: 0 drawn, 1 a picture not written (or nothing to draw), 2 not
// started by the tool.

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "acquisition/analyzer.h"
#include "analyze_options.h"
#include "console_shell.h"
#include "file_analysis.h"
#include "machine_cores.h"
#include "picture_png.h"
#include "picture_stream.h"
#include "plot_gather.h"
#include "platform/no_sound.h"
#include "platform/safe_file.h"
#include "resources/string_table.h"
#include "settings/display_options.h"
#include "tool_language.h"
#include "views/drawing_objects.h"
#include "views/overview_picture.h"

namespace {

constexpr const char* PictureProgram = "velkor-analyze-picture";

// The PNG is compressed in bands side by side, one a core: about a millisecond, not ten.
// Each band's compressor takes half a megabyte; more bands save little more time.
constexpr int PngBands = 8;

// Pictures are drawn in memory and written by the safe writer: a picture that
// cannot be written whole leaves whatever file was there before.
bool WritePicture(const std::string& file, const QByteArray& bytes) {
  const TSaveOutcome saved = SaveBytesSafely(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!saved.Ok()) std::fprintf(stderr, "%s: cannot write %s\n", AnalyzeProgram, SaveFailureText(file, saved).c_str());
  return saved.Ok();
}

// The scene of the whole file's overview for the run's settings and layout.
TOverviewScene WholeFileScene(const TAnalyzerSettings& settings, const TOverviewLayout& layout, const QFont& font,
                              bool continuous) {
  TOverviewScene scene;
  scene.VisibleColumns = layout.Columns;
  scene.SecondsPerColumn = static_cast<double>(layout.BlocksPerColumn) * settings.HopSamples() / settings.SamplingRate;
  scene.HzPerBin = static_cast<double>(settings.SamplingRate) / settings.FFTSize;
  scene.Font = font;
  scene.Continuous = continuous;
  return scene;
}

// The PNG's frame (axes, legend, the plot's border) is drawn while the
// columns still come, for it depends on the settings and the layout alone;
// the plot's pixels are copied in at the end. `Starts`: the layouts that had come when it was drawn.
struct TPngFrame {
  QImage Image;
  int Starts = 0;
};

void DrawFrame(TPngFrame& frame, QSize size, const TAnalyzerSettings& settings, const TOverviewLayout& layout,
               const QFont& font, bool continuous) {
  const QRect area = OverviewPlotArea(size, false);
  if (area.isEmpty()) return;
  QImage blank(area.size(), QImage::Format_RGB32);
  QImage image(size, QImage::Format_RGB32);
  if (blank.isNull() || image.isNull()) return;
  blank.fill(Qt::black);
  TConsoleShell shell(AnalyzeProgram);
  TNoSoundSystem sound;
  TAnalyzer legend(shell, sound);
  legend.Settings = settings;
  {
    QPainter painter(&image);
    DrawOverview(painter, size, legend.ReadModel, WholeFileScene(settings, layout, font, continuous), &blank);
  }
  frame.Image = std::move(image);
}

// The plot's pixels into the frame's plot area, as the drawing would put them there.
bool CopyPlot(QImage& image, const QImage& plot) {
  const QRect area = OverviewPlotArea(image.size(), false);
  if (plot.size() != area.size() || plot.format() != QImage::Format_RGB32 || image.format() != QImage::Format_RGB32)
    return false;
  const size_t rowBytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
  for (int y = 0; y < area.height(); ++y)
    std::memcpy(image.scanLine(area.top() + y) + static_cast<size_t>(area.left()) * sizeof(QRgb), plot.constScanLine(y),
                rowBytes);
  return true;
}

bool WritePng(const std::string& file, QSize size, const TAnalyzer& a, const TOverviewScene& scene, const QImage& plot,
              TPngEncoder& encoder, TPngFrame* frame) {
  QImage image;
  if (frame && !frame->Image.isNull() && CopyPlot(frame->Image, plot)) {
    image = std::move(frame->Image);
  } else {
    image = QImage(size, QImage::Format_RGB32);
    if (image.isNull()) {
      std::fprintf(stderr, "%s: cannot write %s: no memory for a picture of %d x %d pixels\n", AnalyzeProgram,
                   file.c_str(), size.width(), size.height());
      return false;
    }
    QPainter painter(&image);
    DrawOverview(painter, size, a.ReadModel, scene, &plot);
  }
  QByteArray bytes;
  if (!encoder.Encode(image, bytes)) {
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
  mallopt(M_ARENA_MAX, 2);
  UseUserLanguage();
  int fd = -1;
  if (argc == 3 && std::string_view(argv[1]) == "--stream") {
    const std::string_view number(argv[2]);
    if (std::from_chars(number.data(), number.data() + number.size(), fd).ptr != number.data() + number.size()) fd = -1;
  }
  if (fd < 0) {
    std::fprintf(stderr, "%s: draws the pictures of %s --png and --svg, which starts it; run %s\n", PictureProgram,
                 AnalyzeProgram, AnalyzeProgram);
    return ExitUsage;
  }
  TPictureStreamReader reader(fd);
  TPictureRequest request;
  switch (reader.ReadRequest(request)) {
    case TRequestRead::Read: break;
    case TRequestRead::Ended: return ExitRefused;  // the tool went first and says why
    case TRequestRead::OtherBuild:
      std::fprintf(stderr, "%s: %s is not of the same build as %s; install the same version of both\n", AnalyzeProgram,
                   PictureProgram, AnalyzeProgram);
      return ExitRefused;
  }
  // Fonts need a GUI application; without a display the offscreen platform does.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The toolkit takes the whole user locale; the tool's own stays in force
  // for what is said here (numbers with a decimal point whatever the language).
  const std::string toolLocale = std::setlocale(LC_ALL, nullptr);
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  std::setlocale(LC_ALL, toolLocale.c_str());

  // The picture's texts stay in English whatever the language of the messages.
  SetTextTranslator(nullptr);

  TConsoleShell shell(AnalyzeProgram);
  TNoSoundSystem sound;
  TAnalyzer a(shell, sound);
  const QSize size(request.Width, request.Height);
  // The colours the overview window would use: the settings file's colour map.
  const bool continuous = LoadDisplayOptions().ColourMap != 0;
  TPlotGather gather(a, OverviewPlotArea(size, false).size(), continuous);
  std::optional<TPngEncoder> encoder;
  if (!request.PngFile.empty()) encoder.emplace(std::min(UsableCores(), PngBands), size);
  // The fonts are found and the PNG's frame drawn while the columns come, not after.
  TStreamEnd end = TStreamEnd::Broken;
  std::optional<TDrawingObjects> drawing;
  TPngFrame frame;
  const auto take = [&] {
    end = reader.ReadRest(gather);
    gather.StreamEnded();
  };
  const auto prepare = [&] {
    drawing.emplace(TDrawingObjects::Create());
    QFontMetrics(drawing->LargeFont).horizontalAdvance(QStringLiteral("0123456789"));
    if (request.PngFile.empty()) return;
    TAnalyzerSettings settings;
    TOverviewLayout layout;
    frame.Starts = gather.WaitForStart(settings, layout);
    if (frame.Starts > 0) DrawFrame(frame, size, settings, layout, drawing->LargeFont, continuous);
  };
  try {
    std::thread columns(take);
    prepare();
    columns.join();
  } catch (const std::system_error&) {  // no thread to be had: one after the other
    take();
    prepare();
  }
  // Nothing to draw: the tool says why (the file refused, the overview not computed).
  if (end != TStreamEnd::Draw) return EndNow(ExitRefused);
  close(fd);

  const QImage plot = gather.Plot();
  const TOverviewScene scene = WholeFileScene(a.Settings, gather.ColumnLayout(), drawing->LargeFont, continuous);
  // A file whose length was found by reading it has a layout that came after the frame's.
  TPngFrame* ready = frame.Starts == gather.Starts() ? &frame : nullptr;
  int exit = ExitAnalysed;
  if (!request.PngFile.empty() && !WritePng(request.PngFile, size, a, scene, plot, *encoder, ready)) exit = ExitRefused;
  if (!request.SvgFile.empty() && !WriteSvg(request.SvgFile, size, a, scene, plot)) exit = ExitRefused;
  return EndNow(exit);
}
