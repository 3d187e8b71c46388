// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/overview_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "settings/display_options.h"
#include "views/data_csv.h"
#include "views/drawing_objects.h"
#include "views/pixel_drawing.h"
#include "views/plot_scroll_bar.h"
#include "views/spectrogram_view.h"

namespace {

// Computes a spectrogram of the whole document on a worker thread and shows it in a zoomable plot.
// Follow compares document and settings with the key of the last computation; a difference starts
// a job, polled by a timer until PollJob hands its result to TakeResult. Data passes through three
// stages, magnitudes in Shown, levels in ShownLevels and pixels in PlotImage, and a change redoes
// its own stage and those after it. The worker reads the samples in place, so StopJob must join it
// before they change or the window goes.
constexpr int PollIntervalMs = 40;
// The zoom limit: ZoomBy stops before fewer columns than this would show. A result with fewer
// columns in all shows every one of them.
constexpr int MinimumVisibleColumns = 4;

}  // namespace

// One computation: the worker thread reads the document's samples in place
// (the document stops it before it changes them) and writes only here; the
// window polls it and takes the result when it is done.
struct TOverviewPlot::TJob {
  TOverviewRequest Request;
  TOverviewResult Result;
  std::atomic<bool> Cancel{false};
  // Set last by the worker, so a window that reads true may join without a long wait.
  std::atomic<bool> Finished{false};
  std::atomic<int64_t> Done{0};
  std::atomic<int64_t> Total{0};
  // Not atomic, like Result: the worker writes both, and the window reads them after joining it.
  bool Succeeded = false;
  std::thread Worker;
};

TOverviewPlot::TOverviewPlot(const TViewContext& context, QWidget* parent) : TPlotBase(context, ViewOverview, parent) {
  setFocusPolicy(Qt::ClickFocus);
  PollTimer.setInterval(PollIntervalMs);
  connect(&PollTimer, &QTimer::timeout, this, [this] { PollJob(); });
  // Whatever the samples become, the next Follow computes them afresh.
  Commands.AddSampleReader(this, [this] {
    // The worker is joined before this returns. Dropping the key matters too: new samples may sit
    // at the same address with the same length, and the comparison in Follow would then see no
    // change.
    StopJob();
    HaveKey = false;
  });
}

TOverviewPlot::~TOverviewPlot() {
  // Removed first, since the callback holds this. The join must follow, because destroying a
  // std::thread that is still joinable ends the program.
  Commands.RemoveSampleReader(this);
  StopJob();
}

// ---- Following the document and the settings ----

TOverviewPlot::TAnalysisKey TOverviewPlot::CurrentAnalysisKey() const {
  const TReadModel& a = Model;
  // No samples give the default key; its zero DataLength makes StartJob clear the plot without
  // starting a worker.
  if (!a.Document().Loaded() || a.Document().DataLength() == 0) return {};
  return {a.Document().Samples().data(), a.Document().DataLength(),  a.Settings().BytesPerSample(), static_cast<int>(a.Settings().SamplingRate),
          a.Settings().FFTSize,     a.Settings().HopSamples(),  a.Settings().SmoothingWindow, a.Settings().AverageBlocks};
}

TOverviewPlot::TScaleKey TOverviewPlot::CurrentScaleKey() const {
  const TReadModel& a = Model;
  // Settings that change how magnitudes are coloured but not the magnitudes, so a difference here
  // needs no new computation.
  return {a.Settings().ScaleType, a.Settings().AutoScale, a.Settings().GainDB, a.Settings().PlotRangeDB, Display().ColourMap};
}

void TOverviewPlot::Follow() {
  // A recording grows every tick: the overview waits until it ends.
  if (Model.Run().State() == StateRecording) return;
  const TAnalysisKey key = CurrentAnalysisKey();
  if (!HaveKey || !(key == ComputedKey)) {
    ComputedKey = key;
    HaveKey = true;
    StartJob();
    // StartJob has laid out and redrawn already, and there is nothing left to recolour.
    return;
  }
  bool redraw = false;
  if (!(CurrentScaleKey() == ColouredKey) && Shown.Columns > 0) {
    ShownLevels = OverviewLevels(Model, Shown, Display().ColourMap != 0);
    ColouredKey = CurrentScaleKey();
    PlotImageValid = false;
    redraw = true;
  }
  // The logarithmic scale moves bins to other rows but changes no level, so a redraw is enough:
  // PrepareToPaint sees the difference and renders the image again.
  if (PlotImageLog != (Display().LogFrequency != 0)) redraw = true;
  const int64_t position = PositionColumn();
  // A move within one column redraws nothing: at 8 blocks per column, blocks 16 to 23 are all
  // column 2.
  if (position != LastPositionColumn) redraw = true;
  if (redraw) RedrawPlot(1);
}

void TOverviewPlot::StartJob() {
  // The old worker must be gone before its job is replaced, and the old result is cleared so that
  // it isn't shown under the new key.
  StopJob();
  Shown = TOverviewResult{};
  ShownLevels.clear();
  PlotImageValid = false;
  ZoomFactor = 1;
  if (ComputedKey.DataLength != 0) {
    const TReadModel& a = Model;
    auto job = std::make_unique<TJob>();
    // The worker gets no length beyond the buffer it reads, whatever the document reports.
    const size_t bytes = std::min<size_t>(a.Document().DataLength(), a.Document().SampleBuffer().size());
    // A view of the document's own bytes, owning nothing: they stay as they
    // are until the document's SamplesChanging has stopped this job.
    job->Request.Samples = std::shared_ptr<const std::vector<uint8_t>>(std::shared_ptr<const std::vector<uint8_t>>(), &a.Document().SampleBuffer());
    job->Request.DataLength = static_cast<uint32_t>(bytes);
    job->Request.BytesPerSample = a.Settings().BytesPerSample();
    job->Request.FFTSize = a.Settings().FFTSize;
    job->Request.HopSamples = a.Settings().HopSamples();
    job->Request.SmoothingWindow = a.Settings().SmoothingWindow;
    job->Request.AverageBlocks = a.Settings().AverageBlocks;
    // The thread holds the job's heap address, which stays the same when the unique_ptr moves into
    // the member below. The lambda does not touch the window itself.
    TJob* j = job.get();
    j->Worker = std::thread([j] {
      j->Succeeded = ComputeFileOverview(j->Request, j->Result, j->Cancel, [j](int64_t done, int64_t total) {
        j->Done.store(done);
        j->Total.store(total);
      });
      j->Finished.store(true);
    });
    Job = std::move(job);
    PollTimer.start();
  }
  LayoutPlot();
  ViewRangeChanged();
}

// Cancels and discards the computation. It blocks the calling thread until the worker has
// returned; without a job it just stops the timer.
void TOverviewPlot::StopJob() {
  PollTimer.stop();
  if (!Job) return;
  // Must come before the join, which would otherwise wait for the whole computation.
  Job->Cancel.store(true);
  if (Job->Worker.joinable()) Job->Worker.join();
  Job.reset();
}

void TOverviewPlot::PollJob() {
  if (!Job) return;
  if (!Job->Finished.load()) {
    RedrawPlot(1);  // the progress
    return;
  }
  PollTimer.stop();
  if (Job->Worker.joinable()) Job->Worker.join();
  // Job is empty before the result is shown, so Scene no longer puts up the progress text and
  // Computing is false during the redraw.
  std::unique_ptr<TJob> job = std::move(Job);
  // After a failure Shown stays empty and ComputedKey stays set, so Follow starts no new attempt
  // until the key changes or the samples do.
  if (job->Succeeded) TakeResult(std::move(job->Result));
  else RedrawPlot(1);
}

void TOverviewPlot::TakeResult(TOverviewResult&& result) {
  Shown = std::move(result);
  // Levels belong to exactly this result and these scale settings, so the three are replaced
  // together before anything is drawn.
  ShownLevels = OverviewLevels(Model, Shown, Display().ColourMap != 0);
  ColouredKey = CurrentScaleKey();
  PlotImageValid = false;
  LayoutPlot();
  ViewRangeChanged();
}

void TOverviewPlot::WaitUntilReady() {
  if (!Job) return;
  // Joins without cancelling, so the computation runs to its end; PollJob then finds Finished set
  // and takes the result without the timer.
  if (Job->Worker.joinable()) Job->Worker.join();
  PollJob();
}

const uint8_t* TOverviewPlot::SamplesInUse() const { return Job ? Job->Request.Samples->data() : nullptr; }

void TOverviewPlot::Refresh() {
  TPlotBase::Refresh();
  Follow();
}

void TOverviewPlot::RedrawPlot(int kind) {
  if (kind < 1 || kind > 3) return;
  // Kinds 1 and 2 cover less in the base; here each valid kind repaints the whole client, without
  // filling it gray first.
  InvalidateAll(false);
  UpdateWindow();
}

// ---- Range and layout ----

double TOverviewPlot::VisibleColumns() const {
  if (Shown.Columns == 0) return 0;
  // 1000 columns at zoom 4 show 250. The lower bound is the smaller of the column count and the
  // minimum, so 3 columns show as 3 at any zoom.
  return std::max<double>(std::min(Shown.Columns, MinimumVisibleColumns), static_cast<double>(Shown.Columns) / ZoomFactor);
}

TPlotContent TOverviewPlot::Content() const {
  return {TOverviewContent{Shown.Columns, VisibleColumns()}, FormatAuto, FormatInteger};
}

// The picture of the plot is for the range and size it was drawn at.
void TOverviewPlot::LayoutChanged() { PlotImageValid = false; }

void TOverviewPlot::ZoomBy(int steps, double anchor) {
  if (Shown.Columns == 0 || steps == 0) return;
  const double oldVisible = VisibleColumns();
  // The column under the anchor, a fraction of the plot's width, is to stay there. With 1000
  // columns from 0 and anchor 0.25 it is column 250; one step in shows 500 columns, and starting
  // at 250 - 125 = 125 keeps it in place.
  const double anchorColumn = Layout.FirstIndex + anchor * oldVisible;
  // The largest power of two that leaves the minimum visible: 1000 columns give 128, which shows
  // about 7.8. Fewer than 8 columns leave it at 1.
  int maxZoom = 1;
  while (maxZoom * 2 * MinimumVisibleColumns <= Shown.Columns) maxZoom *= 2;
  ZoomFactor = std::clamp(steps > 0 ? ZoomFactor << std::min(steps, 20) : ZoomFactor >> std::min(-steps, 20), 1, maxZoom);
  // Laid out for the new zoom first, because the clamp below needs the new ScrollMax.
  LayoutPlot();
  const int first = std::clamp(static_cast<int>(std::lround(anchorColumn - anchor * VisibleColumns())), 0, Layout.ScrollMax);
  // ViewRangeChanged lays out once more and takes its first column from the bar.
  ScrollBar->SetPositionQuietly(first);
  ViewRangeChanged();
}

// Bytes to block to column: with hop 512 and 2 bytes a sample, byte 1048576 is block 1024, and at
// 8 blocks per column that is column 128. -1 means there is no line to draw.
int64_t TOverviewPlot::PositionColumn() const {
  const TReadModel& a = Model;
  if (Shown.Columns == 0 || !a.Document().Loaded() || ComputedKey.Hop <= 0 || ComputedKey.Bytes <= 0) return -1;
  const int64_t block = a.Document().Position() / (static_cast<int64_t>(ComputedKey.Hop) * ComputedKey.Bytes);
  return block / Shown.BlocksPerColumn;
}

void TOverviewPlot::SeekToColumn(int x) {
  const TReadModel& a = Model;
  // The position belongs to the run while it records or plays, so a click then does nothing.
  if (Shown.Columns == 0 || !a.Document().Loaded() || a.Run().State() == StateRecording || a.Run().State() == StatePlaying) return;
  const int width = Layout.PlotRect.R - Layout.PlotRect.L;
  if (width <= 0) return;
  // Half a pixel is added to take the pixel's centre. With 500 pixels showing 250 columns from 0,
  // pixel 100 gives 50.25, hence column 50.
  const double column = Layout.FirstIndex + (x - Layout.PlotRect.L + 0.5) * VisibleColumns() / width;
  // Seeks to the first block of the column; the clamp keeps a click at the far right within the
  // blocks computed.
  const int64_t block = std::clamp<int64_t>(static_cast<int64_t>(column) * Shown.BlocksPerColumn, 0, Shown.Blocks - 1);
  Commands.SeekTo(static_cast<uint32_t>(block * ComputedKey.Hop * ComputedKey.Bytes));
  Follow();
}

float TOverviewPlot::XValueAt(QPoint p) const {
  const int width = Layout.PlotRect.R - Layout.PlotRect.L;
  if (width <= 0 || ComputedKey.Rate <= 0) return 0.0f;
  const double column = Layout.FirstIndex + (p.x() - Layout.PlotRect.L) * VisibleColumns() / width;
  // Seconds at the pixel's left edge: column 50 at 8 blocks, hop 512 and rate 8000 is 25.6.
  return static_cast<float>(column * Shown.BlocksPerColumn * ComputedKey.Hop / ComputedKey.Rate);
}

float TOverviewPlot::YValueAt(QPoint p) const {
  const int height = Layout.PlotRect.B - Layout.PlotRect.T;
  if (height <= 0 || Model.Settings().FFTSize <= 0) return 0.0f;
  TFrequencyAxis axis;
  const double hzPerBin = static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize;
  const int bins = Shown.Columns > 0 ? Shown.Bins : Model.Settings().FFTSize / 2;  // as the picture has them
  if (Display().LogFrequency && OverviewLogAxis(axis, bins, hzPerBin, height))
    return static_cast<float>(axis.FrequencyAt(Layout.PlotRect.B - 1 - p.y()));
  // Rows count up from the bottom one, which is 0 Hz. In a plot 256 rows high at rate 8000 the top
  // row reads 255/256 of 4000, about 3984 Hz.
  const double fraction = static_cast<double>(Layout.PlotRect.B - 1 - p.y()) / height;
  return static_cast<float>(fraction * Model.Settings().SamplingRate / 2);
}

std::optional<uint32_t> TOverviewPlot::MagnitudeAt(QPoint p) const {
  const int width = Layout.PlotRect.R - Layout.PlotRect.L;
  if (width <= 0 || Shown.Columns == 0 || Shown.Bins == 0 || ComputedKey.Rate <= 0) return std::nullopt;
  if (p.x() < Layout.PlotRect.L || p.x() >= Layout.PlotRect.R || p.y() < Layout.PlotRect.T || p.y() >= Layout.PlotRect.B) return std::nullopt;
  const double column = std::floor(Layout.FirstIndex + (p.x() - Layout.PlotRect.L) * VisibleColumns() / width);
  // Written as a negated range so that a value that is not a number is turned away too.
  if (!(column >= 0 && column < Shown.Columns)) return std::nullopt;
  // The bins of the computed result, which may differ from today's settings until it is computed again.
  const double hzPerBin = static_cast<double>(ComputedKey.Rate) / (2.0 * Shown.Bins);
  // At rate 8000 with 256 bins a bin is 15.625 Hz wide, so 1000 Hz falls on bin 64.
  const double bin = std::round(YValueAt(p) / hzPerBin);
  if (!(bin >= 0 && bin < Shown.Bins)) return std::nullopt;
  return Shown.Column(static_cast<int>(column))[static_cast<size_t>(bin)];
}

// ---- Drawing ----

TOverviewScene TOverviewPlot::Scene(const TPaintGeometry& geometry) const {
  TOverviewScene s;
  if (Shown.Columns > 0) {
    // The scene points at these members and copies nothing, so it must not outlive a change of
    // either.
    s.Result = &Shown;
    s.Levels = &ShownLevels;
  }
  s.FirstColumn = Layout.FirstIndex;
  s.VisibleColumns = VisibleColumns();
  if (ComputedKey.Rate > 0) s.SecondsPerColumn = static_cast<double>(Shown.BlocksPerColumn) * ComputedKey.Hop / ComputedKey.Rate;
  if (Model.Settings().FFTSize > 0) s.HzPerBin = static_cast<double>(Model.Settings().SamplingRate) / Model.Settings().FFTSize;
  s.PositionColumn = PositionColumn();
  if (Job) {
    const int64_t total = Job->Total.load();
    // Total is 0 until the worker first reports, which shows as 0 percent. Multiplying first keeps
    // the fraction: 30 of 120 gives 25.
    const int percent = total > 0 ? static_cast<int>(Job->Done.load() * 100 / total) : 0;
    s.Message = QString::fromStdString(FormatText(LoadResString(StrOverviewProgress), percent));
  } else if (!Model.Document().Loaded() || Model.Document().DataLength() == 0) {
    s.Message = QString::fromUtf8(LoadResString(StrOverviewEmpty));
  }
  s.Font = geometry.Printing() ? Drawing.SmallFont : Drawing.LargeFont;
  s.ScrollBarGap = !geometry.Printing();
  s.Printing = geometry.Printing();
  s.Continuous = Display().ColourMap != 0;
  s.LevelsDBFS = Display().LevelsDBFS != 0;
  s.LogFrequency = Display().LogFrequency != 0;
  return s;
}

std::vector<QRgb> TOverviewPlot::ColumnColours(int column) const {
  std::vector<QRgb> colours;
  // A column outside the result gives an empty list. Levels are stored column after column, Bins
  // of them each.
  if (column < 0 || column >= Shown.Columns) return colours;
  for (int b = 0; b < Shown.Bins; ++b)
    colours.push_back(OverviewLevelRgb(ShownLevels[static_cast<size_t>(column) * Shown.Bins + b], Display().ColourMap != 0));
  return colours;
}

void TOverviewPlot::PrepareToPaint(const TPaintGeometry& geometry) {
  // Paper has the plot in its own colours, rendered as it is drawn.
  if (geometry.Printing()) return;
  const TOverviewScene scene = Scene(geometry);
  const QSize plotSize(Layout.PlotRect.R - Layout.PlotRect.L, Layout.PlotRect.B - Layout.PlotRect.T);
  // Rendering is skipped while range, size, levels and frequency scale are unchanged, so moving
  // the position line reuses the image.
  if (!PlotImageValid || PlotImage.size() != plotSize || PlotImageLog != scene.LogFrequency) {
    PlotImage = RenderOverviewPlot(scene, plotSize);
    PlotImageValid = true;
    PlotImageLog = scene.LogFrequency;
  }
  // Noted when painted, not when asked for, so Follow compares with the line that is really in the
  // picture.
  LastPositionColumn = scene.PositionColumn;
}

void TOverviewPlot::Paint(QPainter& dc, const TPaintGeometry& geometry) const {
  const TOverviewScene scene = Scene(geometry);
  if (geometry.Printing()) {
    DrawOverview(dc, geometry.Client, Model, scene);
    return;
  }
  // PrepareToPaint must have run for this geometry, since Paint is const and draws the image as it
  // finds it.
  DrawOverview(dc, geometry.Client, Model, scene, &PlotImage);
  PaintFrame(dc, geometry.Area);
}

bool TOverviewPlot::DataCsv(std::string& text) const {
  std::vector<TSpectrumLine> lines;
  for (int c = 0; c < Shown.Columns; ++c) {
    const int64_t block = c * Shown.BlocksPerColumn;
    // Column 3 at 8 blocks starts at block 24; with hop 512 and rate 8000 that is 1.536 seconds.
    const double seconds = ComputedKey.Rate > 0 ? static_cast<double>(block) * ComputedKey.Hop / ComputedKey.Rate : 0;
    lines.push_back({block, seconds, Shown.Column(c)});
  }
  // Taken from the key of the computation, not from the current settings, so the frequencies fit
  // the magnitudes written.
  const double hzPerBin = ComputedKey.FFTSize > 0 ? static_cast<double>(ComputedKey.Rate) / ComputedKey.FFTSize : 0;
  text = SpectraCsv(Shown.Bins, hzPerBin, lines);
  return true;
}

// ---- Input ----

void TOverviewPlot::mouseReleaseEvent(QMouseEvent* event) {
  // The left button shows time and frequency while held and seeks where it is let go.
  const bool seek = event->button() == Qt::LeftButton && Readout.TrackActive;
  // A drag may end outside the plot; it then seeks to the nearest edge column.
  const int x = std::clamp(event->position().toPoint().x(), Layout.PlotRect.L, Layout.PlotRect.R - 1);
  // Passes the release to Readout, which is why TrackActive is read before this call.
  TPlotBase::mouseReleaseEvent(event);
  if (seek) SeekToColumn(x);
}

void TOverviewPlot::wheelEvent(QWheelEvent* event) {
  const int width = Layout.PlotRect.R - Layout.PlotRect.L;
  // Zooms about the pointer, or about the middle when the plot has no width.
  const double anchor = width > 0 ? std::clamp((event->position().x() - Layout.PlotRect.L) / width, 0.0, 1.0) : 0.5;
  const int delta = event->angleDelta().y();
  // One step for each event, however far the wheel turned.
  if (delta != 0) ZoomBy(delta > 0 ? 1 : -1, anchor);
  event->accept();
}

void TOverviewPlot::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so this zooms in without Shift.
    case Qt::Key_Equal: ZoomBy(1); break;
    case Qt::Key_Minus: ZoomBy(-1); break;
    default: TPlotBase::keyPressEvent(event); return;
  }
  event->accept();
}
