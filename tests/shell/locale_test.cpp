// SPDX-License-Identifier: GPL-3.0-or-later
// Under a desktop locale with a decimal comma the window shows and writes the
// numbers it shows and writes under C: each view and the toolbar pixel for
// pixel, the status bar's text, and the bytes of every CSV and SVG file.

#include <QImage>
#include <QTest>

#include <clocale>
#include <cstdio>

#include "frame_fixture.h"
#include "resources/menu_table.h"
#include "shell/status_bar.h"
#include "views/overview_view.h"
#include "views/view_export.h"

namespace {

// What scripts/deps.sh generates; a German desktop writes 0,5 for a half.
constexpr const char* CommaLocale = "de_DE.UTF-8";

// The whole process in a locale, as QApplication sets it from the desktop's
// LANG at start, until the end of the block.
class TProcessLocale {
 public:
  explicit TProcessLocale(const char* name) : Set(std::setlocale(LC_ALL, name) != nullptr) {}
  ~TProcessLocale() { std::setlocale(LC_ALL, "C"); }
  const bool Set;
};

std::string ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Where two texts part, with some text around it; empty when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = at > 20 ? at - 20 : 0;
  return "at byte " + std::to_string(at) + ": '" + a.substr(from, 40) + "' against '" + b.substr(from, 40) + "'";
}

struct TShown {
  std::vector<QImage> Pictures;  // each view, then the toolbar
  std::vector<std::string> Files;
  std::string Peak;
};

class LocaleTest : public TFrameTest {
 protected:
  TMainFrame& RunAllViews(const std::string& wave) {
    WriteSettings("[Mode]\nOpMode=2\n[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\nSpectrogram=1\nSurfacePlot=1\n"
                  "[Overview]\nShown=1\n[Scaling]\nScaleType=1\n");
    TMainFrame& frame = StartFrame(wave);
    frame.resize(1000, 760);
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.Command(CM_TILECHILDREN);
    ProcessEvents();
    qobject_cast<TOverviewPlot*>(frame.View(ViewOverview))->WaitUntilReady();
    frame.Analyzer.Settings.BlocksPerTick = BlocksAsFastAsPossible;
    frame.Analyzer.Settings.PrecisePeak = 1;
    frame.Command(CM_KEYRUN);
    frame.KillRunTimer();
    for (int i = 0; i < 1000 && frame.Analyzer.Run.RunState != StateStopped; ++i) frame.Analyzer.Run.OnTimer(RunTimerId);
    ProcessEvents();
    return frame;
  }

  TShown Capture(TMainFrame& frame) {
    TShown shown;
    const QString csv = QDir(Temp.path()).filePath("data.csv"), svg = QDir(Temp.path()).filePath("view.svg");
    for (int kind = ViewTimeSeries; kind <= ViewOverview; ++kind) {
      TPlotBase* view = frame.View(kind);
      if (!view) {
        ADD_FAILURE() << "view " << kind << " is not open";
        continue;
      }
      view->RedrawPlot(3);
      ProcessEvents();
      shown.Pictures.push_back(view->grab().toImage());
      QString error;
      EXPECT_TRUE(ExportView(*view, svg, view->size(), error)) << error.toStdString();
      shown.Files.push_back(ReadAll(svg));
      if (kind != ViewTimeSeries) {
        EXPECT_TRUE(ExportView(*view, csv, QSize(), error)) << error.toStdString();
        shown.Files.push_back(ReadAll(csv));
      }
    }
    frame.ToolbarWidget->update();
    ProcessEvents();
    shown.Pictures.push_back(frame.ToolbarWidget->grab().toImage());
    shown.Peak = frame.StatusBar->FieldText(3).toStdString();
    return shown;
  }
};

TEST_F(LocaleTest, ADecimalCommaLocaleChangesNoNumberShownOrWritten) {
  TMainFrame& frame = RunAllViews(MakeWave("tones.wav", "-r 11025 -b 16", "synth 1.5 sine 300-3000 sine 1234"));
  const TShown plain = Capture(frame);
  ASSERT_EQ(plain.Peak.find(','), std::string::npos) << plain.Peak;
  ASSERT_NE(plain.Peak.find('.'), std::string::npos) << "the precise peak has a decimal: " << plain.Peak;

  const TProcessLocale comma(CommaLocale);
  if (!comma.Set) GTEST_SKIP() << CommaLocale << " is not installed: scripts/deps.sh generates it";
  char half[8];
  std::snprintf(half, sizeof half, "%.1f", 0.5);
  ASSERT_STREQ(half, "0,5") << "the locale writes a decimal comma";

  const TShown german = Capture(frame);
  EXPECT_EQ(german.Peak, plain.Peak);
  ASSERT_EQ(german.Files.size(), plain.Files.size());
  for (size_t i = 0; i < plain.Files.size(); ++i) {
    EXPECT_FALSE(plain.Files[i].empty()) << "file " << i;
    EXPECT_EQ(FirstDifference(german.Files[i], plain.Files[i]), "") << "file " << i;
  }
  ASSERT_EQ(german.Pictures.size(), plain.Pictures.size());
  for (size_t i = 0; i < plain.Pictures.size(); ++i) EXPECT_TRUE(german.Pictures[i] == plain.Pictures[i]) << "picture " << i;
}

// velkor-analyze and its picture program under the same locale: every form
// of output has the bytes it has under C.
TEST_F(LocaleTest, VelkorAnalyzeWritesTheSameUnderADecimalCommaLocale) {
  {
    const TProcessLocale comma(CommaLocale);
    if (!comma.Set) GTEST_SKIP() << CommaLocale << " is not installed: scripts/deps.sh generates it";
  }
  const std::string wave = MakeWave("tone.wav", "-r 11025 -b 16", "synth 1 sine 1000 sine 2345");
  const std::string svg = QDir(Temp.path()).filePath("tone.svg").toStdString();
  for (const std::string& options : std::vector<std::string>{"--json", "--spectrum", "--blocks", "", "--svg '" + svg + "'"}) {
    SCOPED_TRACE(options);
    std::vector<std::string> outputs;
    for (const char* locale : {"C", CommaLocale}) {
      const std::string out = QDir(Temp.path()).filePath("out.txt").toStdString();
      const std::string command = std::string("LC_ALL=") + locale + " VELKOR_INI=/dev/null " VELKOR_ANALYZE " " +
                                  options + " '" + wave + "' > '" + out + "'";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      outputs.push_back(ReadAll(QString::fromStdString(options.rfind("--svg", 0) == 0 ? svg : out)));
    }
    EXPECT_FALSE(outputs[0].empty());
    EXPECT_EQ(FirstDifference(outputs[1], outputs[0]), "");
  }
}

}  // namespace
