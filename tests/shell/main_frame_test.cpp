// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a user meets it: start-up from the settings file and the
// command line, menu check and gray rules, the View toggles, closing with and
// without saving, dropped files, accelerators, help and About.

#include <QAction>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <set>

#include "frame_fixture.h"
#include "paint_counter.h"
#include "resources/menu_table.h"
#include "resources/string_table.h"
#include "shell/help_window.h"
#include "shell/status_bar.h"
#include "shell/toolbar.h"
#include "views/plot_base.h"
#include "views/plot_scroll_bar.h"

namespace {

// Drives a real main frame through menu commands, hand-sent Qt events and timer ticks, then
// compares its widgets, analyzer state and saved settings with what is expected. A test writes the
// settings and queues the prompt answers first, because the frame reads the settings as it starts
// and a command takes its answer while it runs. Frame holds the one window under test; resetting
// it ends that window, and the next start then works from the settings file as it stands. View
// kinds 1 to 4 index the command table here and the flags in Flag, and ExpectViewInvariant ties
// flags, view pointers, MDI windows and menu checks together after each change.
const int ViewCommands[5] = {0, CM_TIMESERIES, CM_SPECTRUM, CM_SPECTROGRAM, CM_SURFACE};

// Slot 0 is filler so that a kind from 1 to 4 is the index itself; a larger kind would read past
// the array. The raw number is returned, not a bool, so a caller can tell a flag of 1 from another
// non-zero value such as 5.
int16_t Flag(const TAnalyzer& a, int kind) {
  const int16_t flags[5] = {0, a.Settings.ShowTimeSeries, a.Settings.ShowSpectrum, a.Settings.ShowSpectrogram, a.Settings.ShowSurface};
  return flags[kind];
}

// Pointer set exactly while the flag is 1 and the window exists; menu checks follow the flags.
void ExpectViewInvariant(TMainFrame& frame) {
  bool anyShown = false;
  for (int kind = 1; kind <= 4; ++kind) {
    SCOPED_TRACE(kind);
    // Compares with 1 and not with non-zero: a view opened from a flag of 5 that was not brought
    // back to 1 would fail the pointer checks below.
    const bool shown = Flag(frame.Analyzer, kind) == 1;
    anyShown = anyShown || shown;
    EXPECT_EQ(frame.View(kind) != nullptr, shown);
    EXPECT_EQ(frame.ViewWindow(kind) != nullptr, shown);
    if (shown) {
      EXPECT_TRUE(frame.MdiClient->subWindowList().contains(frame.ViewWindow(kind)));
      EXPECT_EQ(frame.View(kind)->ViewKind(), kind);
    }
    EXPECT_EQ(frame.Action(ViewCommands[kind])->isChecked(), shown);
  }
  // The loop above looks at one kind at a time and would miss a window left in the MDI area after
  // its pointer was cleared; the total catches it. Only kinds 1 to 4 are counted, so this helper
  // fits frames with no other subwindow open.
  int open = 0;
  for (int kind = 1; kind <= 4; ++kind) open += frame.View(kind) != nullptr;
  EXPECT_EQ(frame.MdiClient->subWindowList().size(), open);
  EXPECT_EQ(frame.Action(CM_PRINT)->isEnabled(), anyShown);
}

// Runs a nested event loop instead of sleeping, so the run timer keeps firing and paints are
// delivered during the wait.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

using MainFrameTest = TFrameTest;

// The first two cases pin the fallback: with no flags, or with the four flags at 0, the spectrum
// (kind 2, key VelkorPlot) still opens. The third shows that one non-zero flag is enough to switch
// the fallback off, and that a key left out counts as closed.
TEST_F(MainFrameTest, StartupOpensTheViewsTheSettingsFileLists) {
  const struct {
    const char* ViewStatus;
    std::set<int> Open;
  } cases[] = {
      {"", {2}},
      {"TimeSeries=0\nVelkorPlot=0\nSpectrogram=0\nSurfacePlot=0\n", {2}},
      {"TimeSeries=1\nVelkorPlot=0\n", {1}},
      {"TimeSeries=1\nVelkorPlot=1\nSpectrogram=1\nSurfacePlot=1\n", {1, 2, 3, 4}},
      {"VelkorPlot=0\nSpectrogram=5\n", {3}},  // any non-zero flag opens, and becomes 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ViewStatus);
    // Each case's text is either empty or ends in a newline, so the Position header starts on a
    // line of its own.
    WriteSettings(std::string("[ViewStatus]\n") + c.ViewStatus +
                  "[Position]\nSpectrumX=31\nSpectrumY=42\nSpectrumW=350\nSpectrumH=180\n");
    TMainFrame& frame = StartFrame();
    for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(Flag(frame.Analyzer, kind), c.Open.count(kind) ? 1 : 0);
    ExpectViewInvariant(frame);
    if (c.Open.count(2)) {
      EXPECT_EQ(frame.ViewWindow(2)->geometry(), QRect(31, 42, 350, 180));
    }
    // The frame reference dangles from here on; the next pass writes new settings and binds a
    // fresh one.
    Frame.reset();
  }
}

TEST_F(MainFrameTest, LayoutOfToolbarClientAndStatusBar) {
  TMainFrame& frame = StartFrame();
  frame.resize(640, 480);
  frame.show();
  ProcessEvents();
  const QWidget* client = frame.centralWidget();
  // Measured on the central widget, because the frame's 480 pixels may include the menu bar. The
  // toolbar takes 38 and the status bar 20, hence h - 58: a client 400 high leaves the MDI area
  // 342, from 38 to 380.
  const int w = client->width(), h = client->height();
  EXPECT_EQ(frame.ToolbarWidget->geometry(), QRect(0, 0, w, 38));
  EXPECT_EQ(frame.MdiClient->geometry(), QRect(0, 38, w, h - 58));
  EXPECT_EQ(frame.StatusBar->geometry(), QRect(0, h - 20, w, 20));
}

TEST_F(MainFrameTest, CommandLineFileIsLoadedBeforeTheFirstPaint) {
  const std::string wave = MakeWave("tone.wav", "-r 22050 -b 16");
  WriteSettings("[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\n");

  // Records what the document looked like when each view first painted.
  struct TFirstPaint : QObject {
    const TAnalyzer* Analyzer = nullptr;
    std::vector<int16_t> LoadedAtPaint;
    // Returning false passes the event on, so the view still paints. Analyzer has to be set before
    // a watched view gets its first paint, since it is dereferenced here.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) LoadedAtPaint.push_back(Analyzer->Document.DocLoaded);
      return false;
    }
  } spy;
  // The frame is built step by step because the filter has to go in between two points: after
  // SetupWindow has made the views, and before show leads to their first paint. The spy dies
  // before the fixture's frame does, and Qt drops a destroyed filter object by itself.
  Frame = std::make_unique<TMainFrame>(wave, CreateSignalGeneratorSystem(TSimSignal{}), &Prompts);
  spy.Analyzer = &Frame->Analyzer;
  Frame->SetupWindow();
  EXPECT_EQ(Frame->Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(Frame->Analyzer.Settings.SamplingRate, 22050);
  EXPECT_EQ(Frame->Analyzer.Settings.OpMode, ModeRecorder) << "a loaded file keeps Recorder mode";
  for (int kind : {1, 2}) Frame->View(kind)->installEventFilter(&spy);
  Frame->show();
  ProcessEvents();
  // Without this the loop below would pass on an empty list, proving nothing.
  ASSERT_FALSE(spy.LoadedAtPaint.empty());
  for (int16_t loaded : spy.LoadedAtPaint) EXPECT_EQ(loaded, 1);
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Prompts.Messages.empty()) << Prompts.Messages.front().Text;
}

TEST_F(MainFrameTest, NoFileOnTheCommandLineOpensNoDocument) {
  TMainFrame& frame = StartFrame();
  // A string the table lacks is reported in a "debug" box, and the buffer keeps its text.
  const std::string before = LoadResString(StrStopped);
  // The earlier text was copied into a std::string. Comparing two returned pointers would prove
  // nothing if both lead to the same buffer.
  EXPECT_EQ(std::string(LoadResString(9999)), before);
  ASSERT_EQ(Prompts.Messages.size(), 1u);
  EXPECT_EQ(Prompts.Messages[0].Caption, "debug");
  EXPECT_EQ(Prompts.Messages[0].Text, "StringTable entry 9999 not found");
  EXPECT_EQ(frame.Analyzer.Document.DocLoaded, 0);
  EXPECT_EQ(frame.GetCaption(), "Velkor");
  for (int command : {CM_FILECLOSE, CM_FILESAVE, CM_FILESAVEAS}) EXPECT_FALSE(frame.Action(command)->isEnabled());
  for (int command : {CM_FILEOPEN, CM_EXIT, CM_SETTINGS, CM_HELPCONTENTS}) EXPECT_TRUE(frame.Action(command)->isEnabled());
}

TEST_F(MainFrameTest, ModeMenuChecksAndTriggerGray) {
  // Recorder comes up twice, once after Real Time and once after Post Process, so Trigger is seen
  // going gray from both modes and coming back in both.
  const struct {
    int Command;
    int16_t Mode;
    bool TriggerEnabled;
  } steps[] = {
      {CM_REALTIME, ModeRealTime, true},
      {CM_RECORDER, ModeRecorder, false},
      {CM_POSTPROCESS, ModePostProcess, true},
      {CM_RECORDER, ModeRecorder, false},
      {CM_REALTIME, ModeRealTime, true},
  };
  TMainFrame& frame = StartFrame();
  // Recorder at start (the default mode).
  EXPECT_TRUE(frame.Action(CM_RECORDER)->isChecked());
  EXPECT_FALSE(frame.Action(CM_TRIGGER)->isEnabled());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Command);
    frame.Command(step.Command);
    EXPECT_EQ(frame.Analyzer.Settings.OpMode, step.Mode);
    EXPECT_EQ(frame.Action(CM_REALTIME)->isChecked(), step.Mode == ModeRealTime);
    EXPECT_EQ(frame.Action(CM_POSTPROCESS)->isChecked(), step.Mode == ModePostProcess);
    EXPECT_EQ(frame.Action(CM_RECORDER)->isChecked(), step.Mode == ModeRecorder);
    EXPECT_EQ(frame.Action(CM_TRIGGER)->isEnabled(), step.TriggerEnabled);
    ASSERT_NE(frame.Toolbar, nullptr);
    EXPECT_EQ(frame.Toolbar->Layout(), step.Mode) << "the toolbar is rebuilt for the mode";
  }
  // A mode outside 1..3 checks nothing and leaves Trigger as it was.
  frame.Analyzer.Settings.OpMode = 9;
  // The mode was written straight into the field, so the menu has to be refreshed by hand. The
  // last step above was Real Time, which left Trigger enabled; that is the state expected to
  // survive.
  frame.UpdateModeMenu();
  for (int command : {CM_REALTIME, CM_POSTPROCESS, CM_RECORDER}) EXPECT_FALSE(frame.Action(command)->isChecked());
  EXPECT_TRUE(frame.Action(CM_TRIGGER)->isEnabled());
}

TEST_F(MainFrameTest, FileItemsFollowTheDocument) {
  const std::string wave = MakeWave("doc.wav");
  TMainFrame& frame = StartFrame(wave);
  ASSERT_EQ(frame.Analyzer.Document.DocLoaded, 1);
  for (int command : {CM_FILECLOSE, CM_FILESAVEAS}) EXPECT_TRUE(frame.Action(command)->isEnabled()) << command;
  frame.Command(CM_FILECLOSE);
  EXPECT_EQ(frame.Analyzer.Document.DocLoaded, 0);
  for (int command : {CM_FILECLOSE, CM_FILESAVE, CM_FILESAVEAS}) EXPECT_FALSE(frame.Action(command)->isEnabled()) << command;
  // Real Time with a document switches to Post Process; the mode menu follows.
  Prompts.OpenAnswers.push_back(wave);
  // Real Time is chosen while no document is loaded. Opening the file then forces the switch, so
  // the mode checked below comes from the load and not from a mode command.
  frame.Command(CM_REALTIME);
  frame.Command(CM_FILEOPEN);
  EXPECT_EQ(frame.Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(frame.Analyzer.Settings.OpMode, ModePostProcess);
  EXPECT_TRUE(frame.Action(CM_POSTPROCESS)->isChecked());
  EXPECT_FALSE(frame.Action(CM_REALTIME)->isChecked());
}

TEST_F(MainFrameTest, ViewTogglesKeepPointerFlagAndMenuInStep) {
  TMainFrame& frame = StartFrame();
  ExpectViewInvariant(frame);
  // Starts with only the spectrum open. The first three commands open the other views, giving
  // four; the next four close spectrum, time series, spectrogram and surface in turn, giving none;
  // the last two open and close the spectrum. Both extremes, four views and none, are therefore
  // checked.
  const int sequence[] = {CM_TIMESERIES, CM_SPECTROGRAM, CM_SURFACE, CM_SPECTRUM, CM_TIMESERIES,
                          CM_SPECTROGRAM, CM_SURFACE,   CM_SPECTRUM, CM_SPECTRUM};
  for (int command : sequence) {
    SCOPED_TRACE(command);
    frame.Command(command);
    ExpectViewInvariant(frame);
  }
  // Every view is closed now: Print is gray until one opens again.
  EXPECT_FALSE(frame.Action(CM_PRINT)->isEnabled());
  frame.Command(CM_SURFACE);
  EXPECT_TRUE(frame.Action(CM_PRINT)->isEnabled());

  // Closing a view's own window is its View command.
  frame.show();
  // Only the surface view is open here, so the check after the close also covers an empty MDI
  // area. Events are processed first so that work queued by the close is done.
  frame.ViewWindow(ViewSurface)->close();
  ProcessEvents();
  EXPECT_EQ(frame.Analyzer.Settings.ShowSurface, 0);
  ExpectViewInvariant(frame);
}

TEST_F(MainFrameTest, PeakFieldFollowsTheViewToggles) {
  TMainFrame& frame = StartFrame();
  EXPECT_EQ(frame.StatusBar->FieldText(3).toStdString(), "Peak: 0 Hz");
  // The time series opens before the spectrum closes, so one view stays open throughout: the field
  // turns to N/A although a window is still showing.
  frame.Command(CM_TIMESERIES);
  frame.Command(CM_SPECTRUM);
  EXPECT_EQ(frame.StatusBar->FieldText(3).toStdString(), "Peak: N/A");
}

TEST_F(MainFrameTest, ReopenedViewComesBackWhereItWasClosed) {
  TMainFrame& frame = StartFrame();
  frame.show();
  frame.Command(CM_TIMESERIES);
  frame.ViewWindow(ViewTimeSeries)->setGeometry(70, 35, 320, 170);
  // Toggling an open view closes it and writes its placement. The setting is read before the next
  // toggle reopens the view, which tells a failure to save from a failure to restore.
  frame.Command(CM_TIMESERIES);
  EXPECT_EQ(Setting("Position", "TSeriesX"), "70");
  frame.Command(CM_TIMESERIES);
  EXPECT_EQ(frame.ViewWindow(ViewTimeSeries)->geometry(), QRect(70, 35, 320, 170));
}

// The frame keeps each view's placement and scroll position from one opening
// to the next; a kind without saved keys opens at its own default place.
TEST_F(MainFrameTest, AViewOpensWhereItWasSavedAndSavesWhereItWasLeft) {
  WriteSettings("[Position]\nVelkorScrollPos=12\nSpectrumX=30\nSpectrumY=40\nSpectrumW=500\nSpectrumH=300\n");
  TMainFrame& frame = StartFrame();
  frame.resize(800, 600);
  frame.show();
  ProcessEvents();
  EXPECT_EQ(frame.ViewWindow(ViewSpectrum)->geometry(), QRect(30, 40, 500, 300));
  EXPECT_EQ(frame.View(ViewSpectrum)->ScrollPosition(), 12);
  frame.Command(CM_SPECTROGRAM);
  // The settings above hold no spectrogram keys, so this rectangle is that kind's own default and
  // not something taken over from the spectrum's.
  EXPECT_EQ(frame.ViewWindow(ViewSpectrogram)->geometry(), QRect(40, 40, 400, 200));

  frame.ViewWindow(ViewSpectrum)->setGeometry(5, 6, 410, 220);
  // Changed from the restored 12 to 3, so the saved value below cannot be the old one left in the
  // file.
  frame.View(ViewSpectrum)->ScrollBar->setValue(3);
  frame.Command(CM_SPECTRUM);
  EXPECT_EQ(Setting("Position", "SpectrumX"), "5");
  EXPECT_EQ(Setting("Position", "SpectrumH"), "220");
  EXPECT_EQ(Setting("Position", "VelkorScrollPos"), "3");
  frame.Command(CM_SPECTRUM);
  EXPECT_EQ(frame.View(ViewSpectrum)->ScrollPosition(), 3);

  // A maximised window's geometry is not the one to come back to.
  frame.ViewWindow(ViewSpectrum)->setGeometry(1, 2, 300, 200);
  frame.ViewWindow(ViewSpectrum)->showMaximized();
  ProcessEvents();
  // In a frame 800 wide a maximised view is far wider than 300. Finding X 1 and W 300 in the
  // settings therefore shows that the geometry from before maximising was written.
  frame.Command(CM_SPECTRUM);
  EXPECT_EQ(Setting("Position", "SpectrumX"), "1");
  EXPECT_EQ(Setting("Position", "SpectrumW"), "300");
}

TEST_F(MainFrameTest, ClosingSavesSettingsAndViewPlacements) {
  WriteSettings("[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\n");
  TMainFrame& frame = StartFrame();
  frame.show();
  frame.Command(CM_POSTPROCESS);
  frame.ViewWindow(ViewTimeSeries)->setGeometry(12, 24, 333, 166);
  frame.ViewWindow(ViewSpectrum)->setGeometry(40, 50, 360, 190);
  frame.move(100, 90);
  frame.resize(700, 520);
  ProcessEvents();
  frame.Command(CM_EXIT);
  EXPECT_FALSE(frame.isVisible());
  Frame.reset();

  // Values are compared as the text stored in the file. OpMode 2 is the Post Process mode chosen
  // above, and the views that were not open are expected as an explicit 0, not as missing keys.
  const struct {
    const char *Section, *Key, *Value;
  } expected[] = {
      {"Mode", "OpMode", "2"},           {"ViewStatus", "TimeSeries", "1"}, {"ViewStatus", "VelkorPlot", "1"},
      {"ViewStatus", "Spectrogram", "0"}, {"ViewStatus", "SurfacePlot", "0"}, {"Position", "TSeriesX", "12"},
      {"Position", "TSeriesY", "24"},     {"Position", "TSeriesW", "333"},   {"Position", "TSeriesH", "166"},
      {"Position", "SpectrumX", "40"},    {"Position", "SpectrumY", "50"},   {"Position", "SpectrumW", "360"},
      {"Position", "SpectrumH", "190"},   {"Position", "MainW", "700"},      {"Position", "MainH", "520"},
  };
  for (const auto& e : expected) EXPECT_EQ(Setting(e.Section, e.Key), e.Value) << e.Section << " " << e.Key;

  // The next start opens the same views at the same places.
  TMainFrame& again = StartFrame();
  EXPECT_EQ(again.Analyzer.Settings.OpMode, ModePostProcess);
  EXPECT_EQ(again.ViewWindow(ViewTimeSeries)->geometry(), QRect(12, 24, 333, 166));
  EXPECT_EQ(again.ViewWindow(ViewSpectrum)->geometry(), QRect(40, 50, 360, 190));
  EXPECT_EQ(again.View(ViewSpectrogram), nullptr);
}

TEST_F(MainFrameTest, CancelInTheSavePromptKeepsTheProgramOpen) {
  const std::string wave = MakeWave("changed.wav");
  TMainFrame& frame = StartFrame(wave);
  frame.show();
  frame.Analyzer.Document.DocModified = 1;

  // The answer must be in place before close(), which asks while it runs. Cancel makes close()
  // return false and leaves window, document and views as they were.
  Prompts.Answers = {IDCANCEL};
  EXPECT_FALSE(frame.close());
  EXPECT_TRUE(frame.isVisible());
  ASSERT_EQ(Prompts.Messages.size(), 1u);
  EXPECT_EQ(Prompts.Messages[0].Text, LoadResString(StrSaveChanges));
  EXPECT_EQ(Prompts.Messages[0].Flags & MB_BUTTONMASK, MB_YESNOCANCEL);
  EXPECT_EQ(frame.Analyzer.Document.DocLoaded, 1);
  EXPECT_NE(frame.View(ViewSpectrum), nullptr);
  // Settings are written only once closing goes ahead. Writing them before the prompt would leave
  // the key in the file after a Cancel.
  EXPECT_EQ(std::string(Setting("ViewStatus", "VelkorPlot")), "<missing>") << "nothing saved yet";

  // The document is still marked modified, so the second close needs an answer too; No lets the
  // window go.
  Prompts.Answers = {IDNO};
  EXPECT_TRUE(frame.close());
  EXPECT_FALSE(frame.isVisible());
}

TEST_F(MainFrameTest, DroppedFileOpens) {
  const std::string first = MakeWave("first.wav", "-r 8000 -b 16");
  const std::string second = MakeWave("second.wav");
  TMainFrame& frame = StartFrame();
  frame.show();
  ASSERT_TRUE(frame.acceptDrops());

  // The events keep only a pointer to this object, so it must outlive both of them.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second))});
  // The enter has to be sent first: QApplication hands a drop to the widget that accepted the drag
  // enter before it.
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame, &drop);

  EXPECT_EQ(frame.Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(frame.Analyzer.Document.FileName, first) << "only the first dropped file opens";
  // The first file was made at 8000 Hz, so the rate confirms that its contents were loaded, not
  // just its name taken.
  EXPECT_EQ(frame.Analyzer.Settings.SamplingRate, 8000);
}

// Every way in (command line, Open, drop) asks the channel question of a
// file with several channels once, and the status bar names the source.
TEST_F(MainFrameTest, AStereoFileAsksForTheChannelOnceWhicheverWayItComes) {
  const std::string stereo = QDir(Temp.path()).filePath("stereo.flac").toStdString();
  // Needs the sox program on the path. A zero exit status is asserted because the rest of the test
  // depends on the file being there.
  ASSERT_EQ(std::system(("sox -q -n -r 8000 -c 2 -b 16 '" + stereo + "' synth 0.5 sine 1000").c_str()), 0);
  TMainFrame& frame = StartFrame(stereo);
  // The list gains the channel count of the file at each question, so its length is the number of
  // times the user was asked.
  EXPECT_EQ(Prompts.ChannelQuestions, std::vector<int>{2});
  ASSERT_EQ(frame.Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(frame.StatusBar->SourceToolTip(), "flac 16-bit, 2 channels, mix");

  Prompts.OpenAnswers.push_back(stereo);
  frame.Command(CM_FILEOPEN);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Prompts.ChannelQuestions, (std::vector<int>{2, 2}));

  frame.show();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(stereo))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame, &enter);
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame, &drop);
  EXPECT_EQ(Prompts.ChannelQuestions, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(frame.Analyzer.Document.DocLoaded, 1);
  EXPECT_TRUE(Prompts.Messages.empty());
}

TEST_F(MainFrameTest, AcceleratorsPressTheModesButtons) {
  TMainFrame& frame = StartFrame();
  frame.show();
  // Recorder: Alt+R records through the Rec button, Alt+S stops.
  frame.Command(CM_RECORDER);
  frame.Command(CM_KEYRUN);
  EXPECT_EQ(frame.Analyzer.Run.RunState, StateRecording);
  Wait(300);  // a few blocks of the signal generator
  frame.Command(CM_KEYSTOP);
  EXPECT_EQ(frame.Analyzer.Run.RunState, StateStopped);
  // The recording just made is the document that the Post Process steps below rewind and run, so
  // nothing after this makes sense without it.
  ASSERT_EQ(frame.Analyzer.Document.DocLoaded, 1);
  ASSERT_GT(frame.Analyzer.Document.DataLength, 2048u);

  // Post Process: Alt+P does nothing, Alt+E rewinds, Alt+R runs the recording.
  frame.Command(CM_POSTPROCESS);
  frame.Command(CM_KEYPLAY);
  EXPECT_EQ(frame.Analyzer.Run.RunState, StateStopped);
  frame.Command(CM_KEYREWIND);
  EXPECT_EQ(frame.Analyzer.Document.Position, 0u);
  frame.Command(CM_KEYRUN);
  EXPECT_EQ(frame.Analyzer.Run.RunState, StateRunning);
  EXPECT_EQ(frame.StatusBar->FieldText(0).toStdString(), "Running...");
  frame.Command(CM_KEYSTOP);
  EXPECT_EQ(frame.Analyzer.Run.RunState, StateStopped);

  // Real Time: Alt+E and Alt+D are not its keys.
  frame.Command(CM_REALTIME);
  // These keys must leave the run state alone in this mode; the recording is still loaded, so a
  // key acting by mistake would have data to work on.
  for (int key : {CM_KEYREWIND, CM_KEYFORWARD, CM_KEYPLAY}) {
    frame.Command(key);
    EXPECT_EQ(frame.Analyzer.Run.RunState, StateStopped) << key;
  }
}

TEST_F(MainFrameTest, PostProcessRunCountsThroughTheTimer) {
  const std::string wave = MakeWave("run.wav", "-r 11025 -b 8", "synth 0.3 sine 2000");
  TMainFrame& frame = StartFrame(wave);
  frame.show();
  frame.Command(CM_POSTPROCESS);
  frame.Command(CM_KEYRUN);
  ASSERT_EQ(frame.Analyzer.Run.RunState, StateRunning);
  // The 10 ms timer drives the run to the end of the file, which stops it.
  for (int i = 0; i < 400 && frame.Analyzer.Run.RunState != StateStopped; ++i) Wait(10);
  EXPECT_EQ(frame.Analyzer.Run.RunState, StateStopped);
  EXPECT_EQ(frame.StatusBar->FieldText(0).toStdString(), "Stopped");
  // The field shows whole hertz, cut off by integer division. With 512 points at 11025 Hz a bin is
  // about 21.5 Hz wide, so a 2000 Hz tone lies nearest bin 93, and 93 * 11025 / 512 gives 2002.
  EXPECT_EQ(frame.StatusBar->FieldText(3).toStdString(), "Peak: " + std::to_string(frame.Analyzer.Pipeline.PeakBin * 11025 / 512) + " Hz");
  // Divides in floating point to compare the frequency itself. The 30 Hz margin is a little more
  // than one bin.
  EXPECT_NEAR(frame.Analyzer.Pipeline.PeakBin * 11025.0 / 512, 2000.0, 30.0);
}

// The peak field names a peak only while it was found in the data shown: a
// new rate, size or document clears it until a block of them is analysed.
TEST_F(MainFrameTest, PeakFieldClearsWhenTheDataItDescribesGoes) {
  const std::string first = MakeWave("first.wav", "-r 11025 -b 8", "synth 0.3 sine 2000");
  const std::string second = MakeWave("second.wav", "-r 8000 -b 16", "synth 0.3 sine 1000");
  TMainFrame& frame = StartFrame(first);
  frame.show();
  frame.Command(CM_POSTPROCESS);
  frame.Analyzer.Settings.BlocksPerTick = 0;
  // Rewinds first because the previous run left the position at the end of the data. The wait is
  // bounded at 400 rounds of 10 ms, about four seconds, and the ASSERT leaves only this lambda,
  // not the test.
  auto runToEnd = [&] {
    frame.Command(CM_KEYREWIND);
    frame.Command(CM_KEYRUN);
    for (int i = 0; i < 400 && frame.Analyzer.Run.RunState != StateStopped; ++i) Wait(10);
    ASSERT_EQ(frame.Analyzer.Run.RunState, StateStopped);
  };
  auto peak = [&] { return frame.StatusBar->FieldText(3).toStdString(); };
  EXPECT_EQ(peak(), "Peak: N/A") << "a loaded file not analysed yet";
  runToEnd();
  EXPECT_EQ(peak(), "Peak: " + std::to_string(frame.Analyzer.Pipeline.PeakBin * 11025 / 512) + " Hz");

  frame.Analyzer.Settings.FFTSize = 2048;
  // Changing the field alone is not enough; applying the settings is what makes the new size count
  // and clears the peak.
  frame.Analyzer.ApplySettings();
  EXPECT_EQ(peak(), "Peak: N/A") << "another size";
  runToEnd();
  // Bins are now about 5.4 Hz wide, so the margin shrinks to 10 Hz. At 512 points a single bin
  // would be wider than that.
  EXPECT_NEAR(frame.Analyzer.Pipeline.PeakBin * 11025.0 / 2048, 2000.0, 10.0);
  EXPECT_EQ(peak(), "Peak: " + std::to_string(frame.Analyzer.Pipeline.PeakBin * 11025 / 2048) + " Hz");

  Prompts.OpenAnswers = {second};
  frame.Command(CM_FILEOPEN);
  ASSERT_EQ(frame.Analyzer.Settings.SamplingRate, 8000);
  EXPECT_EQ(peak(), "Peak: N/A") << "another document and rate";
  runToEnd();
  // The size of 2048 carries over to the new document while the rate becomes 8000, so a bin is
  // 3.90625 Hz and a 1000 Hz tone falls exactly on bin 256: 256 * 8000 / 2048 is 1000.
  EXPECT_EQ(peak(), "Peak: " + std::to_string(frame.Analyzer.Pipeline.PeakBin * 8000 / 2048) + " Hz");
  frame.Command(CM_FILECLOSE);
  EXPECT_EQ(peak(), "Peak: N/A") << "no document";
}

// A faster Post Process run leaves the bars' painting to the next frame, once
// per tick; a run of one block per tick paints them within the tick.
TEST_F(MainFrameTest, FastPostProcessPaintsTheBarsOncePerTick) {
  const std::string wave = MakeWave("fast.wav", "-r 11025 -b 8", "synth 2 sine 2000");
  int oneBlockStatusPaints = 0, oneBlockToolbarPaints = 0;
  // Speed 1 must come first: its paint counts are the upper limits for the two faster passes.
  for (int16_t speed : {int16_t{1}, int16_t{20}, BlocksAsFastAsPossible}) {
    SCOPED_TRACE(speed);
    TMainFrame& frame = StartFrame(wave);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.Command(CM_POSTPROCESS);
    frame.Analyzer.Settings.BlocksPerTick = speed;
    frame.Command(CM_KEYRUN);
    ProcessEvents();
    frame.KillRunTimer();  // the test drives the ticks
    // Attached after the pending events were handled, so paints from showing the window and
    // starting the run are not counted.
    TPaintCounter status(frame.StatusBar), toolbar(frame.Toolbar);
    const uint32_t before = frame.Analyzer.Document.Position;
    frame.Analyzer.Run.OnTimer(RunTimerId);
    const uint32_t hop = 512;
    if (speed == 1) {
      EXPECT_EQ(frame.Analyzer.Document.Position - before, hop);
      EXPECT_GT(status.Paints, 0) << "the peak field is painted within the tick";
      EXPECT_GT(toolbar.Paints, 0) << "the position readout is painted within the tick";
      oneBlockStatusPaints = status.Paints;
      oneBlockToolbarPaints = toolbar.Paints;
    } else {
      // Twenty blocks are 10240 samples and the file has about 22050, so the tick cannot run out
      // of data. The fastest speed has no fixed count: the tick must either move on or finish the
      // run.
      if (speed == 20) EXPECT_EQ(frame.Analyzer.Document.Position - before, 20 * hop);
      else EXPECT_TRUE(frame.Analyzer.Document.Position > before || frame.Analyzer.Run.RunState == StateStopped);
      // No events have been handled since the tick. A bar that merely asked for an update still
      // counts zero, while one repainted at once would show here.
      EXPECT_EQ(status.Paints, 0);
      EXPECT_EQ(toolbar.Paints, 0);
      ProcessEvents();
      // However many blocks went by, no more than one block per tick paints.
      EXPECT_GT(status.Paints, 0);
      EXPECT_LE(status.Paints, oneBlockStatusPaints);
      EXPECT_GT(toolbar.Paints, 0);
      EXPECT_LE(toolbar.Paints, oneBlockToolbarPaints);
    }
    // The faster runs may still be under way, so the run is stopped before its frame is destroyed.
    frame.Analyzer.Run.StopRun();
    Frame.reset();
  }
}

TEST_F(MainFrameTest, ActivationSetsYieldInFFT) {
  TMainFrame& frame = StartFrame();
  frame.show();
  QApplication::setActiveWindow(&frame);
  ProcessEvents();
  if (!frame.isActiveWindow()) GTEST_SKIP() << "this platform does not activate windows";
  EXPECT_EQ(frame.Analyzer.Pipeline.YieldInFFT, 0);
  // A top-level window without a parent, so activating it takes the activation away from the
  // frame.
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  ProcessEvents();
  EXPECT_EQ(frame.Analyzer.Pipeline.YieldInFFT, 1);
  QApplication::setActiveWindow(&frame);
  ProcessEvents();
  EXPECT_EQ(frame.Analyzer.Pipeline.YieldInFFT, 0);
}

// Searches the whole application by object name, since the help window's parent can change. A
// hidden window counts as none, so a closed one is not found even if it has not been deleted yet.
QTextBrowser* HelpBrowser() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "HelpWindow" && w->isVisible()) return w->findChild<QTextBrowser*>();
  return nullptr;
}

TEST_F(MainFrameTest, HelpOpensAtContentsAndAtEachDialogsKeyword) {
  TMainFrame& frame = StartFrame();
  frame.show();
  frame.Command(CM_HELPCONTENTS);
  QTextBrowser* browser = HelpBrowser();
  ASSERT_NE(browser, nullptr);
  // Made small so that the page is longer than the view; otherwise the scroll bar would stay at 0
  // for each keyword.
  browser->window()->resize(500, 300);
  ProcessEvents();
  EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
  EXPECT_NE(browser->toPlainText().indexOf("Operating modes"), -1);

  QFile page(":/help/velkor_help.html");
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  int previous = 0;
  // String table entries 35 to 41 hold the help keywords. Each must exist as an anchor in the
  // page, and jumping to it must scroll the same browser.
  for (int id = 35; id <= 41; ++id) {
    const QString keyword = LoadResString(id);
    SCOPED_TRACE(keyword.toStdString());
    EXPECT_NE(html.indexOf("<a name=\"" + keyword + "\">"), -1);
    ShowHelpTopic(&frame, keyword);
    ProcessEvents();
    EXPECT_EQ(HelpBrowser(), browser) << "one help window";
    const int value = browser->verticalScrollBar()->value();
    EXPECT_GT(value, 0);
    // Equality is allowed because sections near the end of the page can share the scroll bar's
    // maximum.
    EXPECT_GE(value, previous) << "sections in keyword order";
    previous = value;
  }
  ShowHelpTopic(&frame, QString());
  EXPECT_EQ(browser->verticalScrollBar()->value(), 0);

  // The help window goes with the main window.
  EXPECT_TRUE(frame.close());
  ProcessEvents();
  EXPECT_EQ(HelpBrowser(), nullptr);
}

TEST_F(MainFrameTest, HelpFromAModalDialogStaysUsableAndOutlivesTheDialog) {
  TMainFrame& frame = StartFrame();
  frame.show();
  QDialog dialog(&frame);
  QWidget* helpWindow = nullptr;
  bool usable = false;
  // exec() below blocks, so the work is queued first and runs inside the dialog's own event loop,
  // while the dialog is modal.
  QTimer::singleShot(0, [&] {
    ShowHelpTopic(&dialog, "Scaling");
    QTextBrowser* browser = HelpBrowser();
    ASSERT_NE(browser, nullptr);
    helpWindow = browser->window();
    // A modal dialog blocks every window that is not its own.
    usable = helpWindow->parentWidget() == &dialog && QApplication::activeModalWidget() == &dialog;
    dialog.accept();
  });
  dialog.exec();
  EXPECT_TRUE(usable);
  ProcessEvents();
  ASSERT_EQ(HelpBrowser() ? HelpBrowser()->window() : nullptr, helpWindow) << "help stays open after the dialog";
  // Ownership must have moved to the frame by now: a window still parented to the dialog would be
  // deleted with it at the end of this test.
  EXPECT_EQ(helpWindow->parentWidget(), &frame);
  // Closed by hand so that a later HelpBrowser() call does not find this window.
  CloseHelpWindow();
}

TEST_F(MainFrameTest, AboutBoxShowsNameVersionAndOk) {
  TMainFrame& frame = StartFrame();
  frame.show();
  QString title, texts;
  bool iconShown = false;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    title = about->windowTitle();
    for (QLabel* label : about->findChildren<QLabel*>()) {
      // Each text is followed by a bar, so a label reading exactly Velkor can be told from one
      // that merely contains the word, wherever it stands in the list.
      texts += label->text() + "|";
      iconShown = iconShown || !label->pixmap().isNull();
    }
    about->accept();
  });
  frame.Command(CM_ABOUT);
  EXPECT_EQ(title, "About Velkor");
  EXPECT_TRUE(texts.contains("|Velkor|") || texts.startsWith("Velkor|")) << texts.toStdString();
  EXPECT_TRUE(texts.contains("Version 2.0"));
  EXPECT_TRUE(iconShown);
}

TEST_F(MainFrameTest, WindowMenuArrangesAndListsTheViews) {
  WriteSettings("[ViewStatus]\nTimeSeries=1\nVelkorPlot=1\nSpectrogram=1\n");
  TMainFrame& frame = StartFrame();
  frame.resize(800, 600);
  frame.show();
  ProcessEvents();
  frame.Command(CM_TILECHILDREN);
  const QRect a = frame.ViewWindow(1)->geometry(), b = frame.ViewWindow(2)->geometry();
  EXPECT_FALSE(a.intersects(b)) << "tiled views do not overlap";
  frame.Command(CM_CASCADECHILDREN);
  EXPECT_LT(frame.ViewWindow(1)->x(), frame.ViewWindow(3)->x());
  // The Window menu lists the open views by title under its own items.
  QMenu* windowMenu = frame.menuBar()->actions().at(WindowMenuIndex)->menu();
  for (int round = 0; round < 2; ++round) {  // refilled, not appended to
    // Emitting the signal by hand fills the menu without popping it up, which would need a user to
    // close it.
    emit windowMenu->aboutToShow();
    QStringList titles;
    for (QAction* item : windowMenu->actions()) titles << item->text();
    // The empty entry is the separator between the fixed items and the numbered views.
    EXPECT_EQ(titles, (QStringList{"&Cascade", "&Tile", "Arrange &Icons", "", "&1 Time Series", "&2 Spectrum",
                                   "&3 Spectrogram"}));
  }
  frame.ViewWindow(2)->showMinimized();
  frame.Command(CM_ARRANGEICONS);
  // QRect::bottom() is the last row inside the rectangle, so a window resting on the lower edge of
  // a viewport 400 high has its bottom at 399.
  EXPECT_EQ(frame.ViewWindow(2)->geometry().bottom(), frame.MdiClient->viewport()->height() - 1);
  EXPECT_EQ(frame.ViewWindow(2)->x(), 0);
}

}  // namespace
