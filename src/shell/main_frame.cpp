// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_frame.h"

#include "settings/settings_store.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QFileInfo>
#include <QShortcut>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <iterator>

#include "platform/profile_file.h"
#include "sound/sound_factory.h"
#include "printing/print_controller.h"
#include "resources/menu_table.h"
#include "resources/string_table.h"
#include "settings/measuring_defaults.h"
#include "dialogs/display_dialog.h"
#include "dialogs/help_link.h"
#include "dialogs/options_commands.h"
#include "shell/about_dialog.h"
#include "shell/export_dialog.h"
#include "shell/help_window.h"
#include "shell/menu_builder.h"
#include "shell/status_bar.h"
#include "shell/toolbar.h"
#include "shell/user_prompts.h"
#include "views/hover_readout.h"
#include "views/overview_view.h"
#include "views/plot_base.h"
#include "views/view_export.h"
#include "views/view_factory.h"

namespace {

constexpr int ToolbarHeight = 38;
constexpr int StatusBarHeight = 20;
// A provisional width: RebuildToolbar lays the client out right afterwards, which sets the real
// one.
constexpr int ToolbarStartWidth = 1500;
// The smallest frame at which nothing overlaps: the menu bar, the toolbar
// strip, a client that still shows a minimised view's title and the status bar.
constexpr int MinimumFrameWidth = 320;
constexpr int MinimumClientHeight = 40;
constexpr int MenuBarGap = 40;

// What the frame keeps per view kind (index = kind - 1).
struct TViewKindEntry {
  int Kind;
  int Command;
  // A pointer to member, so that code given only a kind can read or set the matching view pointer.
  TPlotBase* TMainFrame::*Pointer;
  const char* Icon;
};

// SetupWindow opens the views in this order.
const TViewKindEntry ViewKinds[] = {
    {ViewTimeSeries, CM_TIMESERIES, &TMainFrame::TimeSeriesView, ":/icons/tseries.png"},
    {ViewSpectrum, CM_SPECTRUM, &TMainFrame::SpectrumView, ":/icons/velkor.png"},
    {ViewSpectrogram, CM_SPECTROGRAM, &TMainFrame::SpectrogramView, ":/icons/spectrogram.png"},
    {ViewSurface, CM_SURFACE, &TMainFrame::SurfaceView, ":/icons/surface.png"},
    {ViewOverview, CM_OVERVIEW, &TMainFrame::OverviewView, ":/icons/spectrogram.png"},
};

// Returns null for an unknown kind, which callers must test when the kind comes from elsewhere.
const TViewKindEntry* KindEntry(int kind) {
  for (const TViewKindEntry& entry : ViewKinds)
    if (entry.Kind == kind) return &entry;
  return nullptr;
}

// Null means that the command does not toggle a view.
const TViewKindEntry* KindForCommand(int command) {
  for (const TViewKindEntry& entry : ViewKinds)
    if (entry.Command == command) return &entry;
  return nullptr;
}

// The toolbar button an accelerator presses, by mode (0: the key does nothing),
// and the action it stands for when there is no toolbar.
struct TKeyEntry {
  int Command;
  int Button[3];  // Real Time, Post Process, Recorder
  TTransport Action[3];
};

constexpr TTransport Unused = TTransport::Stop;  // where the button is 0
const TKeyEntry KeyTable[] = {
    {CM_KEYRUN, {ToolRun, ToolRun, ToolRec}, {TTransport::Run, TTransport::Run, TTransport::Record}},
    {CM_KEYSTOP, {ToolStop, ToolStop, ToolStop}, {TTransport::Stop, TTransport::Stop, TTransport::Stop}},
    {CM_KEYPLAY, {0, 0, ToolPlay}, {Unused, Unused, TTransport::Play}},
    {CM_KEYREWIND, {0, ToolRwd, ToolRwd}, {Unused, TTransport::Rewind, TTransport::Rewind}},
    {CM_KEYFORWARD, {0, 0, ToolFwd}, {Unused, Unused, TTransport::Forward}},
};

// Keys of our own menu items, as desktop programs zoom.
struct TMenuKey {
  int Command;
  QKeySequence Keys[2];
};
// Ctrl+= zooms in as well, because on many keyboards the plus sign needs Shift. An empty second
// sequence only fills the array, and BuildMenus drops it.
const TMenuKey MenuKeys[] = {
    {CM_ZOOMIN, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
    {CM_ZOOMOUT, {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence()}},
    {CM_WHOLEBAND, {QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence()}},
};

// The desktop's usual keys for the file and help commands. They are shortcuts
// of the frame, not of the menu items, so the menus read as before; each
// fires only while its item is enabled.
struct TDesktopKey {
  int Command;
  QKeySequence Key;
};
const TDesktopKey DesktopKeys[] = {
    {CM_FILEOPEN, QKeySequence(Qt::CTRL | Qt::Key_O)},
    {CM_FILESAVE, QKeySequence(Qt::CTRL | Qt::Key_S)},
    {CM_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    {CM_HELPCONTENTS, QKeySequence(Qt::Key_F1)},
};

// The desktop's keys for the views of an MDI window.
struct TMdiKey {
  QKeySequence Key;
  void (QMdiArea::*Action)();
};
// Used twice: the constructor makes a shortcut of each entry, and CreateChild takes the same keys
// away from the menus of the view windows.
const TMdiKey MdiKeys[] = {
    {QKeySequence(Qt::CTRL | Qt::Key_F4), &QMdiArea::closeActiveSubWindow},
    {QKeySequence(Qt::CTRL | Qt::Key_F6), &QMdiArea::activateNextSubWindow},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), &QMdiArea::activatePreviousSubWindow},
};

// Below this a view's plot has no room left between its margins; Cascade and
// a saved placement never make a view smaller.
constexpr QSize ViewMinimumSize(160, 100);
// How much of a view's title bar must lie inside the MDI client for the user
// to reach it with the mouse.
constexpr int ReachableWidth = 40;
constexpr int ReachableHeight = 16;

// The string error handler is a plain function that receives only a text, so the frame that shows
// the message is kept here. The constructor sets it and the destructor clears it.
TMainFrame* StringErrorFrame = nullptr;

void ShowStringError(const char* text) {
  if (StringErrorFrame) StringErrorFrame->MessageBox(text, "debug", MB_OK);
}

}  // namespace

// The frame's client area: toolbar strip on top, MDI client in the middle,
// status bar along the bottom, laid out by hand to the program's pixel sizes.
class TFrameClient : public QWidget {
 public:
  explicit TFrameClient(TMainFrame& frame) : QWidget(&frame), Frame(frame) { setObjectName("FrameClient"); }

  // Also runs while some children do not exist, hence the tests. A client of 1000 x 700 gives the
  // toolbar the top 38 pixels, the MDI client 642 pixels from y = 38, and the status bar the last
  // 20 from y = 680.
  void LayoutChildren() {
    const int w = width(), h = height();
    if (Frame.ToolbarWidget) Frame.ToolbarWidget->setGeometry(0, 0, w, ToolbarHeight);
    if (Frame.MdiClient) Frame.MdiClient->setGeometry(0, ToolbarHeight, w, h - ToolbarHeight - StatusBarHeight);
    if (Frame.StatusBar) Frame.StatusBar->setGeometry(0, h - StatusBarHeight, w, StatusBarHeight);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { LayoutChildren(); }

 private:
  TMainFrame& Frame;
};

const TMainFrame::TCommandEntry TMainFrame::CommandTable[] = {
    {CM_FILENEW, &TMainFrame::CMFile},
    {CM_FILEOPEN, &TMainFrame::CMFile},
    {CM_FILECLOSE, &TMainFrame::CMFile},
    {CM_FILESAVE, &TMainFrame::CMFile},
    {CM_FILESAVEAS, &TMainFrame::CMFile},
    {CM_PRINT, &TMainFrame::CMPrintCommand},
    {CM_PRINTERSETUP, &TMainFrame::CMPrintCommand},
    {CM_EXPORT, &TMainFrame::CMExport},
    {CM_COPY, &TMainFrame::CMCopy},
    {CM_EXIT, &TMainFrame::CMExit},
    {CM_REALTIME, &TMainFrame::CMMode},
    {CM_RECORDER, &TMainFrame::CMMode},
    {CM_POSTPROCESS, &TMainFrame::CMMode},
    {CM_TIMESERIES, &TMainFrame::CMView},
    {CM_SPECTRUM, &TMainFrame::CMView},
    {CM_SPECTROGRAM, &TMainFrame::CMView},
    {CM_SURFACE, &TMainFrame::CMView},
    {CM_OVERVIEW, &TMainFrame::CMView},
    {CM_CLEARALL, &TMainFrame::CMClearAll},
    {CM_SETTINGS, &TMainFrame::CMOptions},
    {CM_SCALING, &TMainFrame::CMOptions},
    {CM_MARKERS, &TMainFrame::CMOptions},
    {CM_OVERLAP, &TMainFrame::CMOptions},
    {CM_TRIGGER, &TMainFrame::CMOptions},
    {CM_DEVICE, &TMainFrame::CMOptions},
    {CM_SPEED, &TMainFrame::CMOptions},
    {CM_ANALYSISOPTIONS, &TMainFrame::CMOptions},
    {CM_CASCADECHILDREN, &TMainFrame::CMWindow},
    {CM_TILECHILDREN, &TMainFrame::CMWindow},
    {CM_ARRANGEICONS, &TMainFrame::CMWindow},
    {CM_CLOSECHILDREN, &TMainFrame::CMCloseChildren},
    {CM_CREATECHILD, &TMainFrame::CMCreateChild},
    {CM_HELPCONTENTS, &TMainFrame::CMHelpContents},
    {CM_ABOUT, &TMainFrame::CMAbout},
    {CM_KEYRUN, &TMainFrame::CMKey},
    {CM_KEYSTOP, &TMainFrame::CMKey},
    {CM_KEYPLAY, &TMainFrame::CMKey},
    {CM_KEYREWIND, &TMainFrame::CMKey},
    {CM_KEYFORWARD, &TMainFrame::CMKey},
    {CM_DISPLAY, &TMainFrame::CMDisplay},
    {CM_MEASURINGDEFAULTS, &TMainFrame::CMMeasuringDefaults},
    {CM_RESETPEAKHOLD, &TMainFrame::CMDisplay},
    {CM_ZOOMIN, &TMainFrame::CMDisplay},
    {CM_ZOOMOUT, &TMainFrame::CMDisplay},
    {CM_WHOLEBAND, &TMainFrame::CMDisplay},
};

// ---------------------------------------------------------------------------
// Construction and start-up

namespace {

// A saved placement (from a larger screen, or edited by hand) brought onto
// the available area of the screen it names, or of the primary one: no larger
// than the area (nor smaller than the frame's least), and wholly inside it.
QRect OntoAvailableScreen(const QRect& placement, const QSize& minimum) {
  const QScreen* screen = QGuiApplication::screenAt(placement.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return placement;
  const QRect area = screen->availableGeometry();
  const QSize size = placement.size().boundedTo(area.size()).expandedTo(minimum);
  const int x = std::clamp(placement.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
  const int y = std::clamp(placement.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
  return QRect(QPoint(x, y), size);
}

}  // namespace

TMainFrame::TMainFrame(const std::string& fileName, std::unique_ptr<TSoundSystem> sound, TUserPrompts* prompts)
    : Sound(sound ? std::move(sound) : CreateSoundSystem(SoundStatus)),
      Analyzer(*this, *Sound),
      Drawing(TDrawingObjects::Create()),
      Prompts(prompts ? prompts : &StandardPrompts()) {
  setObjectName("VelkorAppClass");
  setWindowTitle(ProgramTitle);
  setWindowIcon(QIcon(":/icons/velkor.png"));
  // Say once why no real device is offered (no server, unknown VELKOR_SOUND).
  if (!SoundStatus.empty() && SoundStatus.rfind("Sound: ", 0) != 0) std::fprintf(stderr, "velkor: %s\n", SoundStatus.c_str());
  StringErrorFrame = this;
  SetStringErrorHandler(&ShowStringError);
  SetHelpTopicFunction(&ShowHelpTopic);
  BuildMenus();
  ::BuildAccelerators(this, [this](int command) { Command(command); });

  Analyzer.Construct(fileName);
  // Wide enough for the menu bar in one row (and the gap before Help).
  setMinimumSize(std::max(MinimumFrameWidth, MenuBarRowWidth(menuBar()) + MenuBarGap),
                 menuBar()->sizeHint().height() + ToolbarHeight + MinimumClientHeight + StatusBarHeight);
  const TAnalyzerSettings& saved = Analyzer.Settings;
  const QRect placement = OntoAvailableScreen(QRect(saved.MainX, saved.MainY, saved.MainW, saved.MainH), minimumSize());
  move(placement.topLeft());
  resize(placement.size());

  Client = new TFrameClient(*this);
  setCentralWidget(Client);
  MdiClient = new QMdiArea(Client);
  MdiClient->setObjectName("MdiClient");
  MdiClient->setBackground(QBrush(QColor(128, 128, 128)));
  for (const TMdiKey& entry : MdiKeys) {
    auto* shortcut = new QShortcut(entry.Key, this);
    connect(shortcut, &QShortcut::activated, MdiClient, entry.Action);
  }
  connect(MdiClient, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (window) BringIntoView(window);
  });
  StatusBar = new TStatusBar(Analyzer.ReadModel, Drawing, Client);

  RunTimer.setTimerType(Qt::PreciseTimer);
  RunTimer.setInterval(RunTimerPeriodMs);
  connect(&RunTimer, &QTimer::timeout, this, [this] {
    Analyzer.Run.OnTimer(RunTimerId);
    // From the second tick on; the speed may also have changed within the run.
    if (RunTimer.isActive() && RunTimer.interval() != RunTimerInterval()) RunTimer.setInterval(RunTimerInterval());
  });
  Printing = std::make_unique<TPrintController>(this, Analyzer.Commands);
}

void TMainFrame::SetupWindow() {
  Client->LayoutChildren();
  if (!Analyzer.Settings.ShowTimeSeries && !Analyzer.Settings.ShowSpectrum && !Analyzer.Settings.ShowSpectrogram &&
      !Analyzer.Settings.ShowSurface && !Analyzer.Settings.ShowOverview)
    Analyzer.Settings.ShowSpectrum = 1;
  for (const TViewKindEntry& entry : ViewKinds) {
    NextViewKind = static_cast<int16_t>(entry.Kind);
    if (ShownFlag(entry.Kind)) CreateChild();
  }
  Analyzer.BuildWindowTable();
  Analyzer.Run.ProbeDevice();
  Analyzer.ApplySettings();
  UpdateViewMenu();
  for (int command : {CM_FILECLOSE, CM_FILESAVE, CM_FILESAVEAS}) EnableMenuItem(command, false);
  if (!Analyzer.Document.FileName.empty()) Analyzer.Document.LoadWaveFile();
  UpdateModeMenu();
  UpdateOptionsMenu();
  RebuildToolbar();
  setAcceptDrops(true);
}

TMainFrame::~TMainFrame() {
  ShuttingDown = true;
  KillRunTimer();
  DestroyViews();
  RememberFramePlacement();
  SaveSettingsOrTell();
  // Everything below reads the analyzer and the drawing objects: it goes
  // before they do.
  Printing.reset();
  delete Client;
  Client = nullptr;
  ToolbarWidget = nullptr;
  Toolbar = nullptr;
  StatusBar = nullptr;
  MdiClient = nullptr;
  if (StringErrorFrame == this) {
    SetStringErrorHandler(nullptr);
    StringErrorFrame = nullptr;
  }
}

void TMainFrame::BuildMenus() {
  std::vector<QMenu*> menus;
  Actions = BuildMainMenu(menuBar(), [this](int command) { Command(command); }, &menus);
  for (int command : {CM_REALTIME, CM_RECORDER, CM_POSTPROCESS, CM_TIMESERIES, CM_SPECTRUM, CM_SPECTROGRAM, CM_SURFACE,
                      CM_OVERVIEW, CM_MEASURINGDEFAULTS})
    Actions[command]->setCheckable(true);
  for (const TMenuKey& entry : MenuKeys) {
    QList<QKeySequence> keys;
    for (const QKeySequence& key : entry.Keys)
      if (!key.isEmpty()) keys.push_back(key);
    Actions[entry.Command]->setShortcuts(keys);
  }
  for (const TDesktopKey& entry : DesktopKeys) {
    auto found = Actions.find(entry.Command);
    if (found == Actions.end()) continue;
    QAction* action = found->second;
    auto* shortcut = new QShortcut(entry.Key, this);
    shortcut->setObjectName(QStringLiteral("DesktopKey%1").arg(entry.Command));
    connect(shortcut, &QShortcut::activated, action, [action] {
      if (action->isEnabled()) action->trigger();
    });
  }
  if (!menus.empty()) {
    FileMenu = menus.front();
    connect(FileMenu, &QMenu::aboutToShow, this, [this] { FillRecentFiles(); });
  }
  if (static_cast<int>(menus.size()) > WindowMenuIndex) {
    WindowMenu = menus[WindowMenuIndex];
    connect(WindowMenu, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
  }
}

// The Window menu lists the open views under its own items and checks the active one.
void TMainFrame::FillWindowMenu() {
  // A copy of the list, since the loop removes actions from the menu. The viewEntry property tells
  // the entries of the previous opening from the menu's fixed items.
  const QList<QAction*> items = WindowMenu->actions();
  for (QAction* item : items)
    if (item->property("viewEntry").toBool()) {
      WindowMenu->removeAction(item);
      delete item;
    }
  const QList<QMdiSubWindow*> windows = MdiClient->subWindowList();
  // Without views the separator is left out too.
  if (windows.isEmpty()) return;
  QAction* separator = WindowMenu->addSeparator();
  separator->setProperty("viewEntry", true);
  int number = 1;
  for (QMdiSubWindow* window : windows) {
    // The ampersand makes the number the entry's access key, as in "1 Spectrum" reached by
    // pressing 1. The number is filled in before the title, so a percent sign in a title is not
    // taken for a placeholder.
    QAction* entry = WindowMenu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
    entry->setProperty("viewEntry", true);
    entry->setCheckable(true);
    entry->setChecked(window == MdiClient->activeSubWindow());
    connect(entry, &QAction::triggered, MdiClient, [this, window] {
      // The view may have closed since the entry was made. Looking for the pointer in the current
      // list does not touch the window itself, so a stale one is simply ignored.
      if (MdiClient->subWindowList().contains(window)) MdiClient->setActiveSubWindow(window);
    });
  }
}

// ---------------------------------------------------------------------------
// Commands

void TMainFrame::Command(int command) {
  // The first match is run and the search ends; an unknown command is ignored silently.
  for (const TCommandEntry& entry : CommandTable)
    if (entry.Command == command) {
      (this->*entry.Handler)(command);
      return;
    }
}

void TMainFrame::CMFile(int command) {
  switch (command) {
    case CM_FILENEW: Analyzer.Document.CMFileNew(); break;
    case CM_FILEOPEN: Analyzer.Document.CMFileOpen(); break;
    case CM_FILECLOSE: Analyzer.Document.CMFileClose(); break;
    case CM_FILESAVE: Analyzer.Document.CMFileSave(); break;
    case CM_FILESAVEAS: Analyzer.Document.CMFileSaveAs(); break;
    default: break;
  }
}

// Goes through closeEvent, so the document can still refuse the exit.
void TMainFrame::CMExit(int) { close(); }

void TMainFrame::CMPrintCommand(int command) {
  if (command == CM_PRINT)
    Printing->CMPrint(ActiveView());
  else
    Printing->CMPrinterSetup();
}

void TMainFrame::CMExport(int) {
  TPlotBase* view = ActiveView();
  if (!view) return;
  TExportDialog dialog(this, Analyzer.Settings, view->size(), LastExportFile);
  if (dialog.Execute() != 1) return;
  LastExportFile = dialog.FileName;
  QString error;
  if (!ExportView(*view, dialog.FileName, dialog.PictureSize, error)) MessageBox(error.toStdString(), "", MB_ICONHAND);
}

// The picture has the view's present size on screen; without a view the clipboard keeps its
// content.
void TMainFrame::CMCopy(int) {
  if (TPlotBase* view = ActiveView()) QGuiApplication::clipboard()->setImage(ViewPicture(*view, view->size()));
}

void TMainFrame::CMMode(int command) {
  switch (command) {
    case CM_REALTIME: Analyzer.CMRealTime(); break;
    case CM_POSTPROCESS: Analyzer.Run.CMPostProcess(); break;
    case CM_RECORDER: Analyzer.Run.CMRecorder(); break;
    default: break;
  }
}

// A view toggle: the flag flips, the menu follows, the window opens at its
// saved placement or closes (saving it). A running analysis goes on.
void TMainFrame::CMView(int command) {
  const TViewKindEntry* entry = KindForCommand(command);
  if (!entry) return;
  int16_t& flag = ShownFlag(entry->Kind);
  flag = flag == 1 ? 0 : 1;
  UpdateViewMenu();
  if (flag == 1) {
    NextViewKind = static_cast<int16_t>(entry->Kind);
    CreateChild();
    if (entry->Kind == ViewOverview) FollowInOverview();  // computes what is open now
  } else {
    ShutDownView(entry->Kind);
  }
  if (StatusBar) StatusBar->UpdateStatus(2);
}

// Clearing has no steps of its own: the unchanged settings are applied once more.
void TMainFrame::CMClearAll(int) { Analyzer.ApplySettings(); }

void TMainFrame::CMOptions(int command) {
  RunOptionsCommand(command, Analyzer.ReadModel, Analyzer.Commands, Analyzer.Sound, this);
  FollowInOverview();
}

void TMainFrame::CMWindow(int command) {
  switch (command) {
    case CM_CASCADECHILDREN: MdiClient->cascadeSubWindows(); break;
    case CM_TILECHILDREN: MdiClient->tileSubWindows(); break;
    case CM_ARRANGEICONS: {
      // Minimised views in a row along the bottom of the client, left to right.
      int x = 0;
      // Creation order does not depend on which view was active last, so the row keeps its order
      // from one call to the next.
      for (QMdiSubWindow* window : MdiClient->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) continue;
        const QSize size = window->size();
        window->move(x, MdiClient->viewport()->height() - size.height());
        // Two minimised views 160 pixels wide land at x = 0 and x = 160. The row does not wrap,
        // however many there are.
        x += size.width();
      }
      break;
    }
    default: break;
  }
}

// Closes every view through its View command, so flags and menu stay in step.
void TMainFrame::CMCloseChildren(int) {
  // Only views with a live pointer are toggled: CMView flips the state, so calling it for a closed
  // view would open it.
  for (const TViewKindEntry& entry : ViewKinds)
    if (this->*entry.Pointer) CMView(entry.Command);
}

void TMainFrame::CMCreateChild(int) { CreateChild(); }

void TMainFrame::CMHelpContents(int) {
  Analyzer.Run.StopIfRunning();
  ShowHelpTopic(this, QString());
}

void TMainFrame::CMAbout(int) {
  // The run ends first, because exec() holds the user in the dialog until it closes.
  Analyzer.Run.StopIfRunning();
  TAboutDialog about(this);
  about.exec();
}

void TMainFrame::CMKey(int command) {
  const int mode = Analyzer.Settings.OpMode;
  if (mode < ModeRealTime || mode > ModeRecorder) return;
  for (const TKeyEntry& entry : KeyTable) {
    if (entry.Command != command) continue;
    const int button = entry.Button[mode - 1];
    if (!button) return;
    if (Toolbar)
      Toolbar->PressButton(button);
    else
      Analyzer.Transport(entry.Action[mode - 1]);
    return;
  }
}

void TMainFrame::CMMeasuringDefaults(int) {
  Analyzer.ApplySettingsChange(WithMeasuringDefaults(Analyzer.Settings, !Analyzer.Settings.MeasuringDefaults));
  UpdateOptionsMenu();
}

void TMainFrame::UpdateOptionsMenu() {
  if (QAction* action = Action(CM_MEASURINGDEFAULTS)) action->setChecked(Analyzer.Settings.MeasuringDefaults != 0);
}

void TMainFrame::CMDisplay(int command) {
  const int bins = Analyzer.Settings.FFTSize / 2;
  const double binHz = Analyzer.Settings.FFTSize > 0 ? static_cast<double>(Analyzer.Settings.SamplingRate) / Analyzer.Settings.FFTSize : 0.0;
  const bool logarithmic = Display.LogFrequency != 0;
  TDisplayOptions next = Display;
  switch (command) {
    case CM_DISPLAY: RunOptionsCommand(command, Analyzer.ReadModel, Analyzer.Commands, Analyzer.Sound, this); return;
    case CM_ZOOMIN: next.SetBand(TFrequencyAxis::ZoomBand(Display.Band(), 2.0, bins, binHz, logarithmic)); break;
    case CM_ZOOMOUT: next.SetBand(TFrequencyAxis::ZoomBand(Display.Band(), 0.5, bins, binHz, logarithmic)); break;
    case CM_WHOLEBAND: next.SetBand({}); break;
    case CM_RESETPEAKHOLD:
      if (SpectrumView) SpectrumView->ResetPeakHold();
      return;
    default: return;
  }
  SetDisplayOptions(next);
}

void TMainFrame::SetDisplayOptions(const TDisplayOptions& options) {
  TAnalyzerSettings next = Analyzer.Settings;
  next.Display = options;
  Analyzer.ApplySettingsChange(next);
}

bool TMainFrame::CanClose() { return Analyzer.Document.CanClose(); }

// ---------------------------------------------------------------------------
// Views

TPlotBase*& TMainFrame::ViewPointer(int viewKind) { return this->*KindEntry(viewKind)->Pointer; }
// Returns a reference, so callers can switch a view's flag through it. The kind must be a known
// one: the pointer behind it is not tested.
int16_t& TMainFrame::ShownFlag(int viewKind) { return *Analyzer.Settings.ShownFlag(viewKind); }

// Null means either an unknown kind or a view that is not open; callers treat both alike.
TPlotBase* TMainFrame::View(int viewKind) const {
  const TViewKindEntry* entry = KindEntry(viewKind);
  return entry ? this->*entry->Pointer : nullptr;
}

// The window is the view's direct parent, so the result is null for a view that has not been put
// into one.
QMdiSubWindow* TMainFrame::ViewWindow(int viewKind) const {
  TPlotBase* view = View(viewKind);
  return view ? qobject_cast<QMdiSubWindow*>(view->parentWidget()) : nullptr;
}

TPlotBase* TMainFrame::ActiveView() const {
  QMdiSubWindow* window = MdiClient->activeSubWindow();
  // While another program has the focus no view window is active, but the MDI area still knows the
  // current one.
  if (!window) window = MdiClient->currentSubWindow();
  return window ? qobject_cast<TPlotBase*>(window->widget()) : nullptr;
}

TPlotBase* TMainFrame::InitChild() {
  const TViewKindEntry* entry = KindEntry(NextViewKind);
  if (!entry) return nullptr;
  TViewContext context{Analyzer.ReadModel, Analyzer.Commands, Drawing, [this](int kind) {
                         // The view is inside its own close event: toggle once that is over.
                         if (const TViewKindEntry* e = KindEntry(kind))
                           QMetaObject::invokeMethod(this, [this, command = e->Command] { Command(command); },
                                                     Qt::QueuedConnection);
                       }};
  context.Display = &Display;
  context.DisplayChanged = [this](const TDisplayOptions& options) { SetDisplayOptions(options); };
  context.ScrollPos = Placements.Open(entry->Kind).ScrollPos;
  TPlotBase* view = CreatePlotView(entry->Kind, context, nullptr);
  if (!view) return nullptr;
  this->*entry->Pointer = view;
  ShownFlag(entry->Kind) = 1;
  return view;
}

void TMainFrame::CreateChild() {
  const TViewKindEntry* entry = KindEntry(NextViewKind);
  TPlotBase* view = InitChild();
  if (!view) return;
  new THoverReadout(view, Analyzer.ReadModel);  // owned by the view; shows only with its display option
  QMdiSubWindow* window = MdiClient->addSubWindow(view);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->setWindowIcon(QIcon(entry->Icon));
  view->setMinimumSize(ViewMinimumSize);
  // The window's own menu answers Ctrl+F4 only while it has the focus, and
  // would make the frame's key ambiguous then; the frame's key serves both.
  if (QMenu* menu = window->systemMenu())
    for (QAction* action : menu->actions()) {
      QList<QKeySequence> keys = action->shortcuts();
      keys.removeIf([](const QKeySequence& key) {
        return std::any_of(std::begin(MdiKeys), std::end(MdiKeys), [&](const TMdiKey& mdi) { return mdi.Key == key; });
      });
      action->setShortcuts(keys);
    }
  // A saved size smaller than the window's least (a bare title bar, a
  // hand-edited 0) would hide the view: it opens at that least size instead.
  const QRect placement = Placements.Geometry(view->ViewKind());
  window->setGeometry(QRect(placement.topLeft(), placement.size().expandedTo(window->minimumSizeHint())));
  window->installEventFilter(this);
  window->show();
  BringIntoView(window);
}

// A view placed beyond the client (a placement saved on a larger screen)
// moves in until it lies inside, or at least its top left corner does; one
// larger than the client shrinks to it first (not below its least size).
void TMainFrame::BringIntoView(QMdiSubWindow* window) {
  if (!isVisible() || window->isMinimized() || window->isMaximized()) return;
  const QRect area = MdiClient->viewport()->rect();
  const QSize fitting = window->size().boundedTo(area.size()).expandedTo(window->minimumSizeHint());
  if (fitting != window->size()) window->resize(fitting);
  const QRect frame = window->geometry();
  const QRect titleBar(frame.topLeft(), QSize(frame.width(), ReachableHeight));
  const QRect reachable = titleBar & area;
  if (reachable.width() >= std::min(ReachableWidth, frame.width()) && reachable.height() >= ReachableHeight) return;
  const int x = std::clamp(frame.x(), 0, std::max(0, area.width() - frame.width()));
  const int y = std::clamp(frame.y(), 0, std::max(0, area.height() - frame.height()));
  window->move(x, y);
}

void TMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only now has the client its size; the views placed before are checked once it is laid out.
  QMetaObject::invokeMethod(this, [this] {
    // This runs later than the show event that queued it, so the state is tested again.
    if (!MdiClient || ShuttingDown) return;
    for (QMdiSubWindow* window : MdiClient->subWindowList()) BringIntoView(window);
  }, Qt::QueuedConnection);
}

void TMainFrame::StoreViewPlacement(QMdiSubWindow* window) {
  auto* view = qobject_cast<TPlotBase*>(window->widget());
  if (view && !window->isMinimized() && !window->isMaximized()) Placements.Move(view->ViewKind(), window->geometry());
}

void TMainFrame::ShutDownView(int viewKind) {
  TPlotBase*& pointer = ViewPointer(viewKind);
  if (!pointer) return;
  QMdiSubWindow* window = ViewWindow(viewKind);
  TPlotBase* view = pointer;
  pointer = nullptr;
  if (window) {
    StoreViewPlacement(window);
    window->removeEventFilter(this);
  }
  Placements.Close(viewKind, view->Layout.ScrollPos);
  if (window) {
    MdiClient->removeSubWindow(window);
    delete window;  // and the view inside
  } else {
    delete view;
  }
}

// Runs on close and again in the destructor. The second run finds null pointers and leaves the
// flags as they are.
void TMainFrame::DestroyViews() {
  for (const TViewKindEntry& entry : ViewKinds) {
    // Shut-down keeps the shown flags: they record what was open at exit.
    const int16_t flag = ShownFlag(entry.Kind);
    ShutDownView(entry.Kind);
    ShownFlag(entry.Kind) = flag;
  }
}

bool TMainFrame::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QMdiSubWindow*>(watched);
  // Only view windows are of interest, and during shut-down the frame closes them itself.
  if (window && !ShuttingDown) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize: StoreViewPlacement(window); break;
      case QEvent::Close:
        // Closing a view from its own window is its View command.
        if (auto* view = qobject_cast<TPlotBase*>(window->widget())) {
          // The event is refused and kept from the window, which therefore stays open until the
          // queued command removes it. Running the command at once would delete the window while
          // it is still handling its own event.
          event->ignore();
          const TViewKindEntry* entry = KindEntry(view->ViewKind());
          if (entry)
            QMetaObject::invokeMethod(this, [this, command = entry->Command] { Command(command); },
                                      Qt::QueuedConnection);
          return true;
        }
        // A window that holds no plot closes in the ordinary way.
        break;
      default: break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Menu state

QAction* TMainFrame::Action(int command) const {
  // Null for a command that has no menu item.
  auto found = Actions.find(command);
  return found == Actions.end() ? nullptr : found->second;
}

// Makes the check marks follow the shown flags; it must be called after each change to a flag.
void TMainFrame::UpdateViewMenu() {
  bool anyShown = false;
  for (const TViewKindEntry& entry : ViewKinds) {
    const bool shown = ShownFlag(entry.Kind) != 0;
    anyShown = anyShown || shown;
    if (QAction* action = Action(entry.Command)) action->setChecked(shown);
  }
  // Printing, exporting and copying act on the active view, so they need at least one open.
  for (int command : {CM_PRINT, CM_EXPORT, CM_COPY}) EnableMenuItem(command, anyShown);
}

void TMainFrame::UpdateModeMenu() {
  const int mode = Analyzer.Settings.OpMode;
  if (mode < ModeRealTime || mode > ModeRecorder) {
    // An unknown mode checks nothing and leaves the trigger item as it was.
    for (int command : {CM_REALTIME, CM_POSTPROCESS, CM_RECORDER}) Action(command)->setChecked(false);
    return;
  }
  Action(CM_REALTIME)->setChecked(mode == ModeRealTime);
  Action(CM_POSTPROCESS)->setChecked(mode == ModePostProcess);
  Action(CM_RECORDER)->setChecked(mode == ModeRecorder);
  EnableMenuItem(CM_TRIGGER, mode != ModeRecorder);
}

void TMainFrame::EnableMenuItem(int command, bool enabled) {
  if (QAction* action = Action(command)) action->setEnabled(enabled);
  // Close becomes available exactly when a file has been read.
  if (command == CM_FILECLOSE && enabled && !Analyzer.Document.FileName.empty())
    RememberRecentFile(Analyzer.Document.FileName);
}

void TMainFrame::RememberRecentFile(const std::string& fileName) {
  const std::string path = QFileInfo(QString::fromStdString(fileName)).absoluteFilePath().toStdString();
  const TSettingsStore store;
  std::vector<std::string> files = store.LoadRecentFiles();
  std::erase(files, path);
  files.insert(files.begin(), path);
  if (files.size() > static_cast<size_t>(TSettingsStore::RecentFileCount)) files.resize(TSettingsStore::RecentFileCount);
  store.SaveRecentFiles(files);
}

// With no recent file the File menu is exactly its written self.
void TMainFrame::FillRecentFiles() {
  for (QAction* action : RecentActions) delete action;
  RecentActions.clear();
  QAction* exit = Action(CM_EXIT);
  const std::vector<std::string> files = TSettingsStore().LoadRecentFiles();
  if (!FileMenu || !exit || files.empty()) return;
  int number = 1;
  for (const std::string& file : files) {
    const QString name = QString::fromStdString(file);
    QAction* action = new QAction(QStringLiteral("&%1 %2").arg(number++).arg(QFileInfo(name).fileName()), FileMenu);
    action->setToolTip(name);
    action->setEnabled(Action(CM_FILEOPEN) && Action(CM_FILEOPEN)->isEnabled());
    connect(action, &QAction::triggered, this, [this, file] {
      Analyzer.Run.StopIfRunning();
      Analyzer.Document.OpenDroppedFile(file);
    });
    FileMenu->insertAction(exit, action);
    RecentActions.push_back(action);
  }
  RecentActions.push_back(FileMenu->insertSeparator(exit));
}

void TMainFrame::RebuildToolbar() {
  delete ToolbarWidget;
  Toolbar = new TToolbar(Analyzer.ReadModel, Analyzer.Commands, Drawing, Analyzer.Settings.OpMode, Client);
  ToolbarWidget = Toolbar;
  ToolbarWidget->setObjectName("ToolbarClass");
  ToolbarWidget->setGeometry(0, 0, ToolbarStartWidth, ToolbarHeight);
  ToolbarWidget->show();
  Client->LayoutChildren();
  ToolbarWidget->repaint();
  // The time series lays itself out for the mode's toolbar.
  if (Analyzer.Settings.ShowTimeSeries)
    if (TPlotBase* view = View(ViewTimeSeries)) view->Refresh();
  FollowInOverview();
}

void TMainFrame::SaveSettingsOrTell() {
  const TSaveOutcome saved = Analyzer.Settings.SaveSettings();
  if (saved.Ok()) return;
  const std::string path = SettingsFilePath();
  const std::string text = FormatText(LoadResString(StrSettingsNotSaved), path.c_str(),
                                      std::strerror(saved.Error ? saved.Error : EIO));
  std::fprintf(stderr, "velkor: %s\n", text.c_str());
  // A file its owner made read-only is meant to stay as it is: no question then.
  if (Unattended || (saved.Result == TSaveResult::CreateFailed && saved.Error == EACCES)) return;
  MessageBox(text, "", MB_OK | MB_ICONHAND);
}

void TMainFrame::EndUnattended() {
  Unattended = true;
  Analyzer.Run.StopIfRunning();
}

void TMainFrame::CommitData() {
  const bool wasUnattended = Unattended;
  Unattended = true;
  RememberFramePlacement();
  SaveSettingsOrTell();
  Unattended = wasUnattended;
}

// ---------------------------------------------------------------------------
// The analyzer's door to the user

int TMainFrame::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  // The box is shown by the prompts object given to the constructor, or by the standard one if
  // none was given.
  const int answer = Prompts->MessageBox(this, text, caption, flags);
  // A refused start leaves the state field to say whether a sound server answered.
  if (StatusBar) StatusBar->update();
  return answer;
}

// A window of its own that nothing waits for: the run goes on behind it.
void TMainFrame::Notify(const std::string& text) {
  std::fprintf(stderr, "velkor: %s\n", text.c_str());
  auto* box = new QMessageBox(QMessageBox::Warning, ProgramTitle, QString::fromStdString(text), QMessageBox::Ok, this);
  box->setObjectName("notice");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

void TMainFrame::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
std::string TMainFrame::GetCaption() const { return windowTitle().toStdString(); }

// The views are told last, after the toolbar and the overview have taken the new position.
void TMainFrame::PositionChanged(bool lengthChanged) {
  if (Toolbar) Toolbar->UpdatePosition(true, lengthChanged);
  FollowInOverview();
  ViewEvents.PositionChanged();
}

void TMainFrame::BlockAnalysed(const TSpectrumFrame& frame) {
  ViewEvents.BlockAnalysed(frame);
  // The overview gathers nothing from a block; its readout scales to the block's peak.
  if (OverviewView) OverviewView->TakeFrame(frame);
  if (StatusBar) {
    StatusBar->PeakAnalysed(frame);
    StatusBar->UpdateStatus(2);
  }
}

void TMainFrame::TickAnalysed() { ViewEvents.TickAnalysed(); }

void TMainFrame::SettingsApplied(TSettingsChange change) {
  if (change == TSettingsChange::Mode) {
    UpdateModeMenu();
    RebuildToolbar();
    return;
  }
  ViewEvents.SettingsApplied(change);
  UpdateOptionsMenu();
  // The display options reach the frequency views and the overview alone.
  if (change == TSettingsChange::Display) {
    FollowInOverview();
    return;
  }
  // The toolbar's own gain field made the one change that follows from a new gain.
  if (change != TSettingsChange::Gain) {
    if (Toolbar) Toolbar->UpdateControls();
    if (StatusBar) StatusBar->UpdateStatus(3);
    update();
  }
  FollowInOverview();
}

void TMainFrame::DocumentChanged() {
  ViewEvents.DocumentChanged();
  if (StatusBar) {
    StatusBar->ForgetPeak();
    StatusBar->UpdateStatus(3);
  }
  FollowInOverview();
}

void TMainFrame::RunStateChanged() {
  if (StatusBar) StatusBar->UpdateStatus(1);
  FollowInOverview();  // a recording that ended is shown whole
  // The held peaks begin anew with every run.
  if (Analyzer.Run.RunState != StateStopped && SpectrumView) SpectrumView->RunStarted();
}

// The engine tells the views nothing about the overview; it looks for itself
// whenever the state, the document or the position may have moved.
void TMainFrame::FollowInOverview() {
  // The cast gives null when the overview is closed, so callers need not check whether it is open.
  if (auto* overview = qobject_cast<TOverviewPlot*>(OverviewView)) overview->Follow();
}

// A Post Process run "as fast as possible" ticks again as soon as the events
// that came in meanwhile are handled (each tick keeps to its budget, so the
// window stays responsive); every other run ticks on the 10 ms period, and
// every run's first tick comes one period after the start.
int TMainFrame::RunTimerInterval() const {
  const bool fastest = Analyzer.Settings.OpMode == ModePostProcess && Analyzer.Settings.BlocksPerTick == BlocksAsFastAsPossible;
  return fastest ? 0 : RunTimerPeriodMs;
}

bool TMainFrame::SetRunTimer() {
  RunTimer.start(RunTimerPeriodMs);
  return RunTimer.isActive();
}

void TMainFrame::KillRunTimer() { RunTimer.stop(); }

// Qt stacks override cursors, so each BeginBusy needs exactly one EndBusy, on error paths too, or
// the wait cursor stays.
void TMainFrame::BeginBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void TMainFrame::EndBusy() { QApplication::restoreOverrideCursor(); }

bool TMainFrame::GetOpenFileName(std::string& path) { return Prompts->GetOpenFileName(this, path); }
bool TMainFrame::GetSaveFileName(std::string& path) { return Prompts->GetSaveFileName(this, path); }
int TMainFrame::ChooseChannel(int channels) { return Prompts->ChooseChannel(this, Analyzer.Settings, channels); }

// ---------------------------------------------------------------------------
// Window events

void TMainFrame::closeEvent(QCloseEvent* event) {
  // Asked before anything is stopped or closed, so a refusal leaves the run and the views as they
  // are.
  if (!CanClose()) {
    event->ignore();
    return;
  }
  Analyzer.Run.StopIfRunning();
  CloseHelpWindow();
  // The views close while the frame is still whole; the settings themselves are saved later, in
  // the destructor.
  DestroyViews();
  event->accept();
}

void TMainFrame::changeEvent(QEvent* event) {
  // While another program has the focus the FFT gives it a turn between stages.
  if (event->type() == QEvent::ActivationChange) Analyzer.Pipeline.YieldInFFT = isActiveWindow() ? 0 : 1;
  QMainWindow::changeEvent(event);
}

// The placement remembered is the last one of the restored window.
void TMainFrame::RememberFramePlacement() {
  // In these states the position and size are not those to restore, so the earlier values stay.
  if (isMinimized() || isMaximized() || isFullScreen()) return;
  // pos() counts the window's border and title bar, while width() and height() do not. move() and
  // resize() in the constructor follow the same convention, so a saved placement comes back
  // without creeping.
  Analyzer.Settings.MainX = static_cast<int16_t>(pos().x());
  Analyzer.Settings.MainY = static_cast<int16_t>(pos().y());
  Analyzer.Settings.MainW = static_cast<int16_t>(width());
  Analyzer.Settings.MainH = static_cast<int16_t>(height());
}

void TMainFrame::moveEvent(QMoveEvent* event) {
  // Before the frame is shown, moves come from the program and not from the user, and the position
  // may not be final.
  if (isVisible()) RememberFramePlacement();
  QMainWindow::moveEvent(event);
}

void TMainFrame::resizeEvent(QResizeEvent* event) {
  if (isVisible()) RememberFramePlacement();
  QMainWindow::resizeEvent(event);
}

void TMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  // Only the first item is looked at, and it must be a local file; dropEvent makes the same test.
  // Anything else is left unaccepted, which shows the user that it cannot be dropped.
  if (data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile())
    event->acceptProposedAction();
}

void TMainFrame::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // When several files are dropped, the first is opened and the rest are ignored.
  if (urls.isEmpty() || !urls.constFirst().isLocalFile()) return;
  event->acceptProposedAction();
  const std::string fileName = urls.constFirst().toLocalFile().toStdString();
  // The run stops before the document changes, so no tick reads from a file that is being
  // replaced.
  Analyzer.Run.StopIfRunning();
  Analyzer.Document.OpenDroppedFile(fileName);
}
