// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/view_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QSvgGenerator>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/safe_file.h"
#include "resources/string_table.h"
#include "views/plot_base.h"

namespace {

// Turns a plot view into PNG, SVG or CSV, chosen by the file name's extension. ExportView first
// builds the complete output in memory and then hands it to WriteWhole, so a failure while
// rendering or encoding never reaches the target file. Failures return false with a readable
// message in `error`. ViewPicture supplies the PNG's image and can be used by itself.
struct TFormatName {
  const char* Extension;
  TExportFormat Format;
};
constexpr TFormatName FormatNames[] = {
    {"png", TExportFormat::Png}, {"svg", TExportFormat::Svg}, {"csv", TExportFormat::Csv}};

bool WriteWhole(const QString& fileName, const QByteArray& bytes, QString& error) {
  // Through the safe writer: a failed export leaves whatever was there before.
  const std::string path = fileName.toStdString();
  const TSaveOutcome saved = SaveBytesSafely(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!saved.Ok()) {
    // EIO stands in when the outcome carries no error number, because the text for 0 would
    // describe a success.
    error = QString::fromStdString(
        FormatText(LoadResString(StrCannotWriteReason), path.c_str(), std::strerror(saved.Error ? saved.Error : EIO)));
    return false;
  }
  return true;
}

}  // namespace

// The suffix is what follows the last dot, in lower case: "a.b.PNG" gives "png". Extensions in the
// table must therefore be lower case as well.
TExportFormat ExportFormatOf(const QString& fileName) {
  const QString extension = QFileInfo(fileName).suffix().toLower();
  for (const TFormatName& entry : FormatNames)
    if (extension == QLatin1String(entry.Extension)) return entry.Format;
  return TExportFormat::None;
}

QImage ViewPicture(TPlotBase& view, QSize size) {
  if (size == view.size()) return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage image(size, QImage::Format_RGB32);
  // QImage is null when its memory cannot be had. It is returned before a painter is opened on it,
  // and callers have to test for it.
  if (image.isNull()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  view.RenderOnto(painter, QRect(QPoint(0, 0), size));
  return image;
}

bool ExportView(TPlotBase& view, const QString& fileName, QSize size, QString& error) {
  switch (ExportFormatOf(fileName)) {
    case TExportFormat::Png: {
      const QImage image = ViewPicture(view, size);
      QByteArray bytes;
      QBuffer buffer(&bytes);
      // A null image, a buffer that will not open and a failed encoding all end in the same
      // message, which names the size asked for.
      if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        error = QString::fromStdString(FormatText(LoadResString(StrExportNoMemory), size.width(), size.height()));
        return false;
      }
      return WriteWhole(fileName, bytes, error);
    }
    case TExportFormat::Svg: {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      // Qt's 72 dpi would make the drawing a third larger than chosen where
      // a pixel is 1/96 inch (browsers, drawing programs).
      svg.setResolution(96);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle(view.windowTitle());
      QPainter painter(&svg);
      view.RenderOnto(painter, QRect(QPoint(0, 0), size));
      // The generator writes the drawing out when painting ends, so `bytes` is complete only after
      // this call.
      painter.end();
      return WriteWhole(fileName, bytes, error);
    }
    case TExportFormat::Csv: {
      std::string text;
      if (!view.DataCsv(text)) {
        error = QString::fromStdString(FormatText(LoadResString(StrExportNoData), view.windowTitle().toLocal8Bit().constData()));
        return false;
      }
      return WriteWhole(fileName, QByteArray::fromStdString(text), error);
    }
    case TExportFormat::None: break;
  }
  // Reached only for an extension that is not in the table; nothing has been written by then.
  error = QString::fromUtf8(LoadResString(StrExportWhichFormat));
  return false;
}
