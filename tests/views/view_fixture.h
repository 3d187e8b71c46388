// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A view on a real analyzer over the recording shell, rendered offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "acquisition/analyzer.h"
#include "platform/no_sound.h"
#include "platform/profile_file.h"
#include "support/recording_shell.h"
#include "views/drawing_objects.h"
#include "views/plot_base.h"
#include "views/view_context.h"

class ViewTest : public ::testing::Test {
 protected:
  ViewTest() {
    // Views store their scroll position on closing: every test starts from the defaults.
    std::remove(SettingsFilePath().c_str());
    Analyzer.Settings.OpMode = ModeRealTime;
    Analyzer.Run.TimeSource = [] { return Now; };
    Now = 1000;
  }

  // Shows a view with a client area of width x height and paints it.
  template <class View>
  std::unique_ptr<View> Open(int width, int height) {
    auto view = std::make_unique<View>(Context);
    view->resize(width, height);
    view->show();
    view->Refresh();
    QApplication::processEvents();
    return view;
  }

  // The mask drops the alpha byte, so the result compares equal to the colour constants below.
  static QRgb Pixel(const TPlotBase& view, int x, int y) { return view.ScreenImage().pixel(x, y) & 0xFFFFFF; }

  static void Mouse(QWidget& view, QEvent::Type type, Qt::MouseButton button, QPoint p) {
    // Qt reports the buttons still down after the event, so a release no longer includes its own
    // button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(p), view.mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
  }

  static void Use16Bit(TAnalyzer& a) {
    a.Settings.SampleBits = 16;
    a.Settings.PlotRangeDB = 96;
  }

  // Marker `k` at the frequency of `bin` for the current rate and size.
  static void MarkAtBin(TAnalyzer& a, int k, int bin) {
    a.Settings.MarkerFreq[k] =
        static_cast<int16_t>(std::lround(static_cast<double>(bin) * a.Settings.SamplingRate / a.Settings.FFTSize));
  }

  static inline int32_t Now = 1000;
  TRecordingShell Shell;
  TNoSoundSystem Sound;
  TAnalyzer Analyzer{Shell, Sound};
  TDrawingObjects Drawing = TDrawingObjects::Create();
  std::vector<int> ViewCommands;
  TViewContext Context{Analyzer.ReadModel, Analyzer.Commands, Drawing, [this](int kind) { ViewCommands.push_back(kind); }};
};

constexpr QRgb Black = 0x000000;
constexpr QRgb Gray = 0xC0C0C0;
constexpr QRgb Green = 0x00FF00;
constexpr QRgb Yellow = 0xFFFF00;
constexpr QRgb DarkRed = 0x7F0000;
constexpr QRgb Cyan = 0x00FFFF;
