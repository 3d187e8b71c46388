// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file overview window: the spectrogram of the whole document at once,
// computed by a worker thread with the run's own analysis and shown with its
// progress; time across (zoomed in and out with the wheel or + and -, moved
// with the scroll bar), frequency up, the position as a red line. A click
// seeks the position there. It follows the document and the settings: the
// frame calls Follow after anything that may have changed either.

#include <QImage>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "analysis/file_overview.h"
#include "views/overview_picture.h"
#include "views/plot_base.h"

class TOverviewPlot : public TPlotBase {
  Q_OBJECT
 public:
  explicit TOverviewPlot(const TViewContext& context, QWidget* parent = nullptr);
  ~TOverviewPlot() override;

  // Starts a new computation when the document or the analysis settings
  // changed (never during a recording), recolours when the scaling changed,
  // and moves the position line.
  void Follow();
  void Refresh() override;
  void RedrawPlot(int kind) override;
  // One line per column: its first block, the block's start in seconds, the magnitudes.
  bool DataCsv(std::string& text) const override;

  // For tests and the tool: waits until the computation in progress is done.
  void WaitUntilReady();
  bool Computing() const { return Job != nullptr; }
  // The bytes the computation in progress reads (null when none runs).
  const uint8_t* SamplesInUse() const;
  const TOverviewResult& Result() const { return Shown; }
  // The colours the picture gives column `column`, bin 0 first.
  std::vector<QRgb> ColumnColours(int column) const;

  // Time zoom: 1 shows the whole document; each step in halves the visible span.
  int Zoom() const { return ZoomFactor; }
  void ZoomBy(int steps, double anchorFraction = 0.5);
  // Seeks the document's position to the block under client x (inside the plot).
  void SeekToColumn(int x);

  float XValueAt(QPoint point) const override;
  float YValueAt(QPoint point) const override;
  // The magnitude of the column under `point` in the bin nearest the
  // frequency there; none outside the columns computed.
  std::optional<uint32_t> MagnitudeAt(QPoint point) const;

 protected:
  TPlotContent Content() const override;
  void LayoutChanged() override;
  void Paint(QPainter& dc, const TPaintGeometry& geometry) const override;
  // The screen's picture of the plot, drawn again when its size or scale changed.
  void PrepareToPaint(const TPaintGeometry& geometry) override;

  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct TJob;
  struct TAnalysisKey {
    const void* Data = nullptr;
    uint32_t DataLength = 0;
    int Bytes = 0, Rate = 0, FFTSize = 0, Hop = 0, Window = 0, Average = 0;
    bool operator==(const TAnalysisKey&) const = default;
  };
  struct TScaleKey {
    int ScaleType = 0, AutoScale = 0, GainDB = 0, RangeDB = 0, ColourMap = 0;
    bool operator==(const TScaleKey&) const = default;
  };
  TAnalysisKey CurrentAnalysisKey() const;
  TScaleKey CurrentScaleKey() const;
  void StartJob();
  void StopJob();
  void PollJob();
  void TakeResult(TOverviewResult&& result);
  TOverviewScene Scene(const TPaintGeometry& geometry) const;
  int64_t PositionColumn() const;
  double VisibleColumns() const;

  std::unique_ptr<TJob> Job;
  QTimer PollTimer;
  TAnalysisKey ComputedKey;
  bool HaveKey = false;
  TScaleKey ColouredKey;
  TOverviewResult Shown;
  std::vector<uint8_t> ShownLevels;
  QImage PlotImage;        // the plot's pixels at the last range and size
  bool PlotImageValid = false;
  bool PlotImageLog = false;  // drawn on the logarithmic frequency scale
  int ZoomFactor = 1;
  int64_t LastPositionColumn = -2;
};
