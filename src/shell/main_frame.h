// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: menus, toolbar strip, the MDI client with the plot views,
// and the status bar. It owns the analyzer (and the sound system the analyzer
// talks to) and is the analyzer's door to the user.

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

#include "acquisition/analyzer.h"
#include "platform/analyzer_shell.h"
#include "platform/sound_system.h"
#include "settings/display_options.h"
#include "shell/view_placements.h"
#include "views/drawing_objects.h"
#include "views/view_events.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TFrameClient;
class TPlotBase;
class TPrintController;
class TStatusBar;
class TToolbar;
class TUserPrompts;

class TMainFrame : public QMainWindow, public TAnalyzerShell {
 public:
  // `fileName`: the wave file named on the command line (empty for none).
  // `sound`: the sound system the analyzer uses; null picks the program's
  // default. `prompts`: message boxes and file dialogs (null: the Qt ones).
  // Reads the settings file and sets the initial state; no view exists yet.
  TMainFrame(const std::string& fileName, std::unique_ptr<TSoundSystem> sound = nullptr,
             TUserPrompts* prompts = nullptr);
  // Saves every setting, then releases views, bars and the analyzer.
  ~TMainFrame() override;

  // Second half of start-up, before the window is first shown: the views the
  // settings file lists, window table, device probe, settings applied, menus,
  // the command-line document, toolbar, drops accepted.
  void SetupWindow();

  // Runs the handler of a command number (menu item, accelerator, toolbar
  // command); numbers without a handler do nothing.
  void Command(int command);
  // Asked before the window closes: stops a run, offers to save a changed document.
  bool CanClose();

  // ---- View management ----
  // Makes the view of kind NextViewKind, stores it and sets its shown flag;
  // null (and nothing made) for any other kind.
  TPlotBase* InitChild();
  // InitChild, then puts the view into the MDI client at its saved placement.
  void CreateChild();
  TPlotBase* View(int viewKind) const;
  QMdiSubWindow* ViewWindow(int viewKind) const;
  // The view the print command prints: the active one, else the current one.
  TPlotBase* ActiveView() const;

  // ---- Menu state ----
  void UpdateViewMenu();
  QAction* Action(int command) const;

  // ---- TAnalyzerShell ----
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void Notify(const std::string& text) override;
  void SetCaption(const std::string& caption) override;
  std::string GetCaption() const override;
  // The engine's events, fanned out to toolbar, status bar and views.
  void PositionChanged(bool lengthChanged) override;
  void BlockAnalysed(const TSpectrumFrame& frame) override;
  void TickAnalysed() override;
  void SettingsApplied(TSettingsChange change) override;
  void DocumentChanged() override;
  void RunStateChanged() override;
  void EnableMenuItem(int command, bool enabled) override;
  void UpdateModeMenu() override;
  void RebuildToolbar() override;
  bool SetRunTimer() override;
  void KillRunTimer() override;
  // The program is ended from outside (a signal, the desktop session's end):
  // a run stops (a recording stays in the document and in its journal), and
  // nothing asks the user; the settings are saved as Exit saves them when the
  // frame goes, with a failure said on standard error only.
  void EndUnattended();
  // The session manager wants the program's data on disk now: the settings
  // as Exit would save them, a recording's journal brought up to date.
  void CommitData();
  void BeginBusy() override;
  void EndBusy() override;
  bool GetOpenFileName(std::string& path) override;
  bool GetSaveFileName(std::string& path) override;
  int ChooseChannel(int channels) override;

  // What the sound system said at start-up (which backend runs, or that the
  // signal generator stands in). Declared before the sound system that fills it.
  std::string SoundStatus;
  // Declared before the analyzer, which talks to it until its own end.
  std::unique_ptr<TSoundSystem> Sound;
  TAnalyzer Analyzer;
  // The kind of view the next "create child" makes.
  int16_t NextViewKind = ViewSpectrum;
  TDrawingObjects Drawing;
  // How the frequency views draw: the analyzer's, [Display] of the settings file.
  TDisplayOptions& Display = Analyzer.Settings.Display;

  // The open views (null while closed); each is the widget of its MDI sub-window.
  TPlotBase* TimeSeriesView = nullptr;
  TPlotBase* SpectrumView = nullptr;
  TPlotBase* SpectrogramView = nullptr;
  TPlotBase* SurfaceView = nullptr;
  TPlotBase* OverviewView = nullptr;
  // Where each open view's window stands, written back when it closes.
  TViewPlacements Placements;
  // What each event means for the open views.
  TViewEvents ViewEvents{Analyzer.ReadModel, [this](int kind) { return View(kind); }};

  TToolbar* Toolbar = nullptr;          // owned by the client area; replaced per mode
  QWidget* ToolbarWidget = nullptr;     // the toolbar strip as a widget
  TStatusBar* StatusBar = nullptr;      // owned by the client area
  QMdiArea* MdiClient = nullptr;        // owned by the client area

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using THandler = void (TMainFrame::*)(int command);
  struct TCommandEntry {
    int Command;
    THandler Handler;
  };
  static const TCommandEntry CommandTable[];

  void BuildMenus();
  void FillWindowMenu();
  int RunTimerInterval() const;
  void RememberFramePlacement();
  // Saves the settings as Exit does; a file that cannot be written is named, with the reason.
  void SaveSettingsOrTell();
  // The view windows go first at shut-down (their placements are saved).
  void DestroyViews();
  void ShutDownView(int viewKind);
  void StoreViewPlacement(QMdiSubWindow* window);
  void FollowInOverview();
  void BringIntoView(QMdiSubWindow* window);
  TPlotBase*& ViewPointer(int viewKind);
  int16_t& ShownFlag(int viewKind);

  // Handlers, each given its command number.
  void CMFile(int command);
  void CMExit(int command);
  void CMPrintCommand(int command);
  // File > Export and Edit > Copy: the active view as a picture or its data.
  void CMExport(int command);
  void CMCopy(int command);
  void CMMode(int command);
  void CMView(int command);
  void CMClearAll(int command);
  void CMOptions(int command);
  void CMWindow(int command);
  void CMCloseChildren(int command);
  void CMCreateChild(int command);
  void CMHelpContents(int command);
  void CMAbout(int command);
  void CMKey(int command);
  void CMDisplay(int command);
  // Options > Use Measuring Defaults: the measuring options on together, or back off.
  void CMMeasuringDefaults(int command);
  void UpdateOptionsMenu();
  // Stores the display options and lays every frequency view out again.
  // New display options, handed to the analyzer.
  void SetDisplayOptions(const TDisplayOptions& options);

  TUserPrompts* Prompts;  // not owned
  TFrameClient* Client = nullptr;
  QMenu* WindowMenu = nullptr;
  // The recent-file items the File menu shows above Exit, rebuilt as it opens.
  QMenu* FileMenu = nullptr;
  std::vector<QAction*> RecentActions;
  void FillRecentFiles();
  void RememberRecentFile(const std::string& fileName);
  std::map<int, QAction*> Actions;
  QTimer RunTimer;
  std::unique_ptr<TPrintController> Printing;
  bool ShuttingDown = false;
  bool Unattended = false;  // no message boxes: nobody may be there to answer
  QString LastExportFile;
};
