// SPDX-License-Identifier: GPL-3.0-or-later
// The main window under a dark desktop palette: the toolbar's labels and
// fields stay readable, the plots keep their own colours.

#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "frame_fixture.h"
#include "shell/toolbar.h"
#include "views/plot_base.h"

namespace {

// A dark palette as desktops hand it out with the Fusion style.
QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), disabled(127, 127, 127);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Light, QColor(80, 80, 80));
  p.setColor(QPalette::Midlight, QColor(70, 70, 70));
  p.setColor(QPalette::Mid, QColor(45, 45, 45));
  p.setColor(QPalette::Dark, QColor(25, 25, 25));
  p.setColor(QPalette::Shadow, Qt::black);
  // The setColor calls above name no colour group, so they fill the disabled group as well; these
  // overrides must come after them or they would be overwritten with the normal text colour.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

// Palette and style belong to the whole application, so the fixture records both before a test
// changes them and puts them back afterwards for the tests that follow.
class DarkPaletteTest : public TFrameTest {
 protected:
  // The style is kept by name because QApplication owns its style object and replaces it in
  // setStyle; a saved pointer could dangle.
  DarkPaletteTest() : SavedPalette(QApplication::palette()), SavedStyle(QApplication::style()->name()) {}
  // The window goes first, so it never sees the restored look. The palette is set last, so the
  // saved one has the final word over what the style switch does.
  ~DarkPaletteTest() override {
    Frame.reset();
    QApplication::setStyle(QStyleFactory::create(SavedStyle));
    QApplication::setPalette(SavedPalette);
  }
  QPalette SavedPalette;
  QString SavedStyle;
};

// The lightest and darkest pixel of `area`.
std::pair<int, int> LightnessRange(const QImage& image, const QRect& area) {
  // Each starts at the opposite extreme, so the first pixel replaces both; an empty area would
  // return {0, 255}.
  int lightest = 0, darkest = 255;
  // QRect's bottom() and right() are the last row and column inside it, hence <=: a rectangle at x
  // 140 with width 34 covers 140 to 173.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const int l = image.pixelColor(x, y).lightness();
      lightest = std::max(lightest, l);
      darkest = std::min(darkest, l);
    }
  return {lightest, darkest};
}

// What a view draws itself, without its controls (scroll bar, buttons),
// which are the desktop's and follow its palette.
QImage PlotPicture(QWidget& view) {
  QImage image(view.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels. The fill makes two pictures comparable and leaves
  // anything the view does not paint in magenta.
  image.fill(Qt::magenta);
  // Passing the flags without DrawChildren is what leaves the child widgets out.
  view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return image;
}

TEST_F(DarkPaletteTest, ToolbarLabelsFollowThePaletteAndPlotsKeepTheirColours) {
  // Both looks run under Fusion, so the palette is the one thing that differs between them.
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  WriteSettings("[Mode]\nOpMode=2\n[ViewStatus]\nVelkorPlot=1\nTimeSeries=1\n");
  const std::string wave = MakeWave("tone.wav");
  struct TLook {
    QImage Toolbar, Spectrum, TimeSeries;
  };
  const auto look = [&](const QPalette& palette) {
    // The old window is destroyed before the palette changes, so each set of pictures comes from a
    // window started under its own palette.
    Frame.reset();
    QApplication::setPalette(palette);
    TMainFrame& frame = StartFrame(wave);
    // The sampled toolbar coordinates and the picture comparison depend on a fixed window size.
    frame.resize(800, 500);
    frame.show();
    ProcessEvents();
    return TLook{frame.ToolbarWidget->grab().toImage(), PlotPicture(*frame.View(ViewSpectrum)),
                 PlotPicture(*frame.View(ViewTimeSeries))};
  };
  const TLook light = look(SavedPalette);
  const TLook dark = look(DarkPalette());

  // "Avg:" ends at x 173 of the Post Process strip, hanging from y 11 (inside the border).
  const QRect label(140, 12, 34, 14), empty(560, 4, 30, 4);
  const QColor strip = dark.Toolbar.pixelColor(empty.topLeft());
  EXPECT_EQ(strip, DarkPalette().color(QPalette::Window)) << "the strip takes the palette's window colour";
  const auto [lightest, darkest] = LightnessRange(dark.Toolbar, label);
  // The strip's lightness is 53, so some label pixel must exceed 173; the palette's text at 230
  // leaves room for smoothed glyph edges.
  EXPECT_GT(lightest - strip.lightness(), 120) << "its label is light on the dark strip";
  EXPECT_EQ(light.Toolbar.pixelColor(empty.topLeft()), QColor(192, 192, 192)) << "the standard palette keeps the gray strip";
  EXPECT_LT(LightnessRange(light.Toolbar, label).second, 40) << "with black labels";

  EXPECT_EQ(dark.Spectrum, light.Spectrum) << "the spectrum draws the same under both palettes";
  EXPECT_EQ(dark.TimeSeries, light.TimeSeries) << "and so does the time series";
  // Equality alone would also hold if neither view had painted and both stayed magenta; this pixel
  // shows that a plot was drawn.
  EXPECT_EQ(dark.Spectrum.pixelColor(dark.Spectrum.width() / 2, 40), QColor(Qt::black)) << "its plot stays black";
}

}  // namespace
