// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/plot_layout.h"

#include <algorithm>
#include <cmath>

#include "views/overview_area.h"
#include "views/pixel_drawing.h"

namespace {

// Computes a plot's rectangle, scroll range and shown index range in one pass. LayOutPlot fills a
// default layout with the scroll position and readout formats, then std::visit picks the LayOut
// overload for the content's shape. The sample and bin overloads place the rectangle first,
// because the plot width it leaves decides how many items fit and so how far the view can scroll.
// No state outlives a call.
int PlotWidth(const TPlotLayout& layout) { return layout.PlotRect.R - layout.PlotRect.L; }

// The plot rectangle inside the fixed margins of a client of `client` size,
// no wider than `extent` columns (PlotRegion keeps the full width).
void PlaceInClient(TPlotLayout& layout, QSize client, int extent) {
  // A 400 x 200 client gives columns 44 to 355 and rows 18 to 165, so 312 by 148 pixels.
  layout.PlotRect = {44, 18, client.width() - 44, client.height() - 34};
  layout.PlotRegion = EdgeRect(layout.PlotRect.L, layout.PlotRect.T, layout.PlotRect.R, layout.PlotRect.B);
  // Must follow the PlotRegion line, so that the clip keeps the full width while only R is
  // narrowed.
  if (layout.PlotRect.R - layout.PlotRect.L > extent) layout.PlotRect.R = layout.PlotRect.L + extent;
}

// Where the scroll bar puts a position it is given.
int Scrolled(int scrollPos, int scrollMax) { return std::clamp(scrollPos, 0, std::max(scrollMax, 0)); }

void LayOut(TPlotLayout& layout, const TFixedContent& content, QSize client, int) {
  PlaceInClient(layout, client, content.Extent);
  layout.ScrollMax = content.ScrollMax;
  layout.FirstIndex = 0;
  layout.LastIndex = 100;
}

void LayOut(TPlotLayout& layout, const TSamplesContent& content, QSize client, int scrollPos) {
  if (!content.RealTime) {
    // The document is scrolled in thousandths; what the columns show follows from the position.
    PlaceInClient(layout, client, 1000);
    layout.ScrollMax = 1000;
    // Both indices hold the clamped position itself, so here they are thousandths and not a range
    // of samples.
    layout.FirstIndex = layout.LastIndex = Scrolled(scrollPos, layout.ScrollMax);
    return;
  }
  PlaceInClient(layout, client, content.Samples * content.ColumnsPerSample);
  const int shown = PlotWidth(layout) / content.ColumnsPerSample;
  // With 512 samples at one column each in 312 columns, ScrollMax is 200; a position of 250 is
  // clamped to 200 and LastIndex becomes 512.
  layout.ScrollMax = content.Samples - shown;
  layout.FirstIndex = Scrolled(scrollPos, layout.ScrollMax);
  layout.LastIndex = std::min(shown + layout.FirstIndex, content.Samples);
}

void LayOut(TPlotLayout& layout, const TBinsContent& content, QSize client, int scrollPos) {
  // A fitted band may stretch over the plot however few bins there are, so the bin count does not
  // limit its width.
  PlaceInClient(layout, client, content.Fitted ? 10000 : content.Bins * content.ColumnsPerBin);
  const int shown = PlotWidth(layout) / content.ColumnsPerBin;
  layout.ScrollMax = content.Bins - shown;
  layout.ScrollBarShown = !content.Fitted;
  if (content.Fitted && content.Bins > 0)
    layout.FreqAxis.Configure(content.Bins, content.BinHz, PlotWidth(layout), content.Logarithmic, content.Band);
  else
    layout.FreqAxis.Configure(0, 0.0, 0, false, {});
  // The axis has to be configured by now. With columns to show, the range runs from the first
  // column's first bin to the last column's end bin, and scrollPos has no effect.
  if (layout.FreqAxis.Columns() > 0) {
    layout.FirstIndex = layout.FreqAxis.FirstBin(0);
    layout.LastIndex = layout.FreqAxis.EndBin(layout.FreqAxis.Columns() - 1);
    return;
  }
  // No column to fit a band into: the bins as they come, from the scroll position.
  layout.FirstIndex = Scrolled(scrollPos, layout.ScrollMax);
  layout.LastIndex = std::min(layout.FirstIndex + shown, content.Bins);
}

void LayOut(TPlotLayout& layout, const TOverviewContent& content, QSize client, int scrollPos) {
  const QRect area = OverviewPlotArea(client, true);
  // QRect's right and bottom are the last pixels inside it, so one is added for the excluded
  // edges.
  layout.PlotRect = {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
  layout.PlotRegion = EdgeRect(layout.PlotRect.L, layout.PlotRect.T, layout.PlotRect.R, layout.PlotRect.B);
  // A partly visible column counts as a whole one: 99.2 becomes 100, and 250 columns then scroll
  // up to 150.
  const int visible = static_cast<int>(std::ceil(content.VisibleColumns));
  layout.ScrollMax = std::max(0, content.Columns - visible);
  layout.FirstIndex = Scrolled(scrollPos, layout.ScrollMax);
  layout.LastIndex = layout.FirstIndex + visible;
}

}  // namespace

TPlotLayout LayOutPlot(const TPlotContent& content, QSize client, int scrollPos) {
  TPlotLayout layout;
  layout.ScrollPos = scrollPos;
  layout.XFormat = content.XFormat;
  layout.YFormat = content.YFormat;
  std::visit([&](const auto& shape) { LayOut(layout, shape, client, scrollPos); }, content.Shape);
  return layout;
}
