// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/measuring_offer.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "acquisition/analyzer.h"
#include "resources/ids.h"
#include "settings/settings_store.h"
#include "shell/main_frame.h"

namespace {

// Looks the text up in the "MeasuringOffer" context, so translations must be filed under that
// name; without one the English text comes back.
QString Tr(const char* text) { return QCoreApplication::translate("MeasuringOffer", text); }

// Display platforms nobody looks at: the tests' and the scripts'.
constexpr const char* UnwatchedPlatforms[] = {"offscreen", "minimal"};

// The variable counts by being set at all, so an empty value or "0" still marks a scripted run.
bool ScriptedRun() {
  if (std::getenv("VELKOR_EXIT_AFTER_MS")) return true;
  const QString platform = QGuiApplication::platformName();
  for (const char* name : UnwatchedPlatforms)
    if (platform == QLatin1String(name)) return true;
  return false;
}

}  // namespace

bool TMeasuringOffer::MeasuringOfferDue(const TMainFrame& frame) {
  // A recorded answer, or the switch already on, comes before the environment variable, which can
  // therefore only override the scripted-run test below.
  if (frame.Analyzer.Settings.MeasuringDefaults || TSettingsStore().LoadMeasuringOffered()) return false;
  const char* asked = std::getenv("VELKOR_MEASURING_OFFER");
  // Exactly "0" refuses; any other text, such as "1" or "00", asks for the offer, and an empty
  // value counts as unset.
  if (asked && *asked) return std::strcmp(asked, "0") != 0;
  return !ScriptedRun();
}

TMeasuringOffer* TMeasuringOffer::OfferOnce(TMainFrame& frame) {
  if (!frame.MdiClient || !MeasuringOfferDue(frame)) return nullptr;
  auto* offer = new TMeasuringOffer(frame);
  offer->show();
  offer->raise();
  return offer;
}

// The views' area becomes the parent and so owns the strip; it must not be null, which OfferOnce
// checks first.
TMeasuringOffer::TMeasuringOffer(TMainFrame& frame) : QFrame(frame.MdiClient), Frame(frame) {
  setObjectName("MeasuringOffer");
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  // The colours of a tool tip: a note beside the work, in light and dark palettes alike.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);
  setFocusPolicy(Qt::NoFocus);

  Text = new QLabel(Tr("Measuring defaults: Hanning window, all bins in view, precise peak, dBFS, readout on hover."), this);
  Text->setWordWrap(true);
  Text->setToolTip(Tr("Turns on together: the Hanning window, all bins fitted to the window, the precise peak, levels "
                      "in dBFS, the readout on hover, the continuous colour map and Enter as Ok in every dialog. "
                      "Options > Use Measuring Defaults turns them on or off later; each stays changeable on its own."));
  Use = new QPushButton(Tr("Use Measuring Defaults"), this);
  NotNow = new QPushButton(Tr("Not now"), this);
  // Reachable with Tab, but the window's focus stays where it was.
  for (QPushButton* button : {Use, NotNow}) {
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(false);
  }
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->addWidget(Text, 1);
  layout->addWidget(Use);
  layout->addWidget(NotNow);

  connect(Use, &QPushButton::clicked, this, [this] {
    // If the command switches the menu item on, its toggled signal has already called Answered,
    // and the call below then returns at once.
    if (!Frame.Analyzer.Settings.MeasuringDefaults) Frame.Command(CM_MEASURINGDEFAULTS);
    Answered();
  });
  connect(NotNow, &QPushButton::clicked, this, [this] { Answered(); });
  // The switch turned on from the menu answers the offer too.
  if (QAction* item = Frame.Action(CM_MEASURINGDEFAULTS))
    connect(item, &QAction::toggled, this, [this](bool on) {
      // Turning the switch off is no answer and leaves the strip up.
      if (on) Answered();
    });
  // No layout of the area holds the strip, so it has to follow the area's resizes itself.
  frame.MdiClient->installEventFilter(this);
  Place();
}

void TMeasuringOffer::Place() {
  const QWidget* area = parentWidget();
  // The label wraps, so the height the strip needs depends on its width.
  const int wanted = hasHeightForWidth() ? heightForWidth(area->width()) : -1;
  // The strip is never taller than the area: a wanted 40 in an area 600 high puts it at y 560, but
  // in one 20 high it gets 20 at y 0.
  const int height = std::min(wanted > 0 ? wanted : sizeHint().height(), area->height());
  setGeometry(0, area->height() - height, area->width(), height);
}

bool TMeasuringOffer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
  return QFrame::eventFilter(watched, event);
}

void TMeasuringOffer::Answered() {
  // Several signals can lead here for one answer; only the first saves it.
  if (Done) return;
  Done = true;
  TSettingsStore().SaveMeasuringOffered();
  hide();
  // Deletion waits for the event loop, because this can run inside the clicked signal of a button
  // the strip owns.
  deleteLater();
}
