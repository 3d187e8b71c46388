// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar: each mode's layout, its transport buttons driving the run,
// the gain field and averaging list writing the state, and the position bar.

#include "dialogs/dialog_fixture.h"

#include <QImage>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyleOptionComboBox>

#include <cmath>

#include "dialogs/spin_scroll_bar.h"
#include "shell/toolbar.h"
#include "views/drawing_objects.h"

namespace {

class ToolbarTest : public TDialogTest {
 protected:
  ToolbarTest() { Analyzer.Settings.ShowSpectrum = 1; }

  TToolbar& Build(int mode) {
    Analyzer.Settings.OpMode = static_cast<int16_t>(mode);
    Bar = std::make_unique<TToolbar>(Analyzer.ReadModel, Analyzer.Commands, Drawing, mode, nullptr);
    Bar->resize(700, 38);
    Bar->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Bar.get()));
    return *Bar;
  }
  void LoadDocument(uint32_t bytes, int bits) {
    UseSampleSize(bits);
    Analyzer.Document.Data.assign(bytes, 0x80);
    Analyzer.Document.DataLength = Analyzer.Document.BufferSize = bytes;
    Analyzer.Document.DocLoaded = 1;
  }
  QLineEdit* GainEdit() { return qobject_cast<QLineEdit*>(Bar->Control(ToolGainEdit)); }
  QComboBox* AverageList() { return qobject_cast<QComboBox*>(Bar->Control(ToolAverageList)); }
  QScrollBar* PositionBar() { return qobject_cast<QScrollBar*>(Bar->Control(ToolPositionBar)); }
  TSpinScrollBar* GainSpin() { return dynamic_cast<TSpinScrollBar*>(Bar->Control(ToolGainSpin)); }

  // True when the toolbar shows dark (text) pixels anywhere in [x0, x1) x [11, 27)
  // of its client area, which lies inside the 1-pixel window border.
  bool InkBetween(int x0, int x1) {
    QImage image = Bar->grab().toImage();
    for (int y = 11; y < 27; ++y)
      for (int x = x0; x < x1; ++x)
        if (qGray(image.pixel(x + 1, y + 1)) < 96) return true;
    return false;
  }

  TDrawingObjects Drawing = TDrawingObjects::Create();
  std::unique_ptr<TToolbar> Bar;
};

struct TPlaced {
  int Id;
  QRect Rect;  // empty = only its presence is checked
};

TEST_F(ToolbarTest, EachModeHasItsLayout) {
  const std::vector<TPlaced> realTime = {{ToolRun, {4, 2, 40, 32}},        {ToolStop, {48, 2, 40, 32}},
                                         {ToolAverageList, {141, 6, 64, 0}}, {ToolGainEdit, {246, 6, 48, 24}},
                                         {ToolGainSpin, {299, 6, 12, 24}}};
  const std::vector<TPlaced> postProcess = {
      {ToolRun, {4, 2, 40, 32}},         {ToolStop, {48, 2, 40, 32}},     {ToolRwd, {92, 2, 40, 32}},
      {ToolAverageList, {178, 6, 64, 0}}, {ToolGainEdit, {285, 6, 48, 24}}, {ToolGainSpin, {338, 6, 12, 24}},
      {ToolPositionBar, {397, 10, 145, 18}}};
  const std::vector<TPlaced> recorder = {{ToolRec, {4, 2, 40, 32}},   {ToolPlay, {48, 2, 40, 32}},
                                         {ToolRwd, {92, 2, 40, 32}},  {ToolFwd, {136, 2, 40, 32}},
                                         {ToolStop, {180, 2, 40, 32}}, {ToolPositionBar, {288, 10, 145, 18}}};
  const int allIds[] = {ToolRun, ToolStop, ToolRec, ToolRwd, ToolPlay, ToolPositionBar,
                        ToolGainEdit, ToolGainSpin, ToolFwd, ToolAverageList};
  const std::pair<int, const std::vector<TPlaced>*> layouts[] = {
      {ModeRealTime, &realTime}, {ModePostProcess, &postProcess}, {ModeRecorder, &recorder}};
  for (auto [mode, placed] : layouts) {
    SCOPED_TRACE(mode);
    TToolbar& bar = Build(mode);
    EXPECT_EQ(bar.height(), 38);
    // A thin black window border round the gray strip.
    const QImage image = bar.grab().toImage();
    for (QPoint at : {QPoint(0, 0), QPoint(2, 37), QPoint(699, 20), QPoint(0, 20), QPoint(650, 0)})
      EXPECT_EQ(image.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(192, 192, 192));
    std::vector<int> order;
    for (const TPlaced& p : *placed) {
      QWidget* w = bar.Control(p.Id);
      ASSERT_NE(w, nullptr) << p.Id;
      // Layout positions are client coordinates, inside the 1-pixel border.
      const QRect expected = p.Rect.translated(1, 1);
      if (p.Rect.height()) EXPECT_EQ(w->geometry(), expected) << p.Id;
      else EXPECT_EQ(w->geometry().topLeft(), expected.topLeft()) << p.Id;
      order.push_back(p.Id);
    }
    int present = 0;
    for (int id : allIds) present += bar.Control(id) != nullptr;
    EXPECT_EQ(present, static_cast<int>(placed->size()));
    // Created in the listed order, which is the tab order.
    std::vector<int> created;
    for (QObject* child : bar.children())
      if (auto* w = qobject_cast<QWidget*>(child); w && w->objectName().toInt() >= ToolRun)
        created.push_back(w->objectName().toInt());
    EXPECT_EQ(created, order);
  }
}

TEST_F(ToolbarTest, LabelsAndReadoutsArePaintedWhereTheLayoutSays) {
  LoadDocument(22050, 8);
  Analyzer.Document.PlaceAt(11025);
  Build(ModePostProcess);
  EXPECT_TRUE(InkBetween(140, 173));   // "Avg:" ends at 173
  EXPECT_FALSE(InkBetween(174, 178));
  EXPECT_TRUE(InkBetween(250, 280));   // "Gain:" ends at 280
  EXPECT_TRUE(InkBetween(360, 392));   // "1.00" ends at 392
  EXPECT_FALSE(InkBetween(393, 397));
  EXPECT_TRUE(InkBetween(550, 580));   // "2.00" starts at 550
  EXPECT_FALSE(InkBetween(543, 549));

  Build(ModeRecorder);
  EXPECT_TRUE(InkBetween(250, 282));
  EXPECT_TRUE(InkBetween(439, 470));
  EXPECT_FALSE(InkBetween(230, 240));

  Build(ModeRealTime);
  EXPECT_TRUE(InkBetween(100, 136));
  EXPECT_TRUE(InkBetween(210, 243));
  EXPECT_FALSE(InkBetween(320, 600));
}

TEST_F(ToolbarTest, PostProcessButtonsRunStopAndRewind) {
  LoadDocument(11025, 8);
  Analyzer.Document.PlaceAt(5000);
  Analyzer.Settings.ShowTimeSeries = 1;
  TToolbar& bar = Build(ModePostProcess);
  Click(qobject_cast<QAbstractButton*>(bar.Control(ToolRun)));
  EXPECT_EQ(Analyzer.Run.RunState, StateRunning);
  EXPECT_TRUE(Shell.TimerSet);
  Click(qobject_cast<QAbstractButton*>(bar.Control(ToolStop)));
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_FALSE(Shell.TimerSet);
  bar.PressButton(ToolRwd);
  EXPECT_EQ(Analyzer.Document.Position, 0u);
  // A button the layout lacks does nothing.
  bar.PressButton(ToolRec);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_EQ(Analyzer.Document.DocModified, 0);
}

TEST_F(ToolbarTest, RecorderButtonsRecordPlayAndWind) {
  UseSampleSize(16);
  TToolbar& bar = Build(ModeRecorder);
  bar.PressButton(ToolRec);
  EXPECT_EQ(Analyzer.Document.DocLoaded, 1);
  EXPECT_EQ(Analyzer.Run.RunState, StateRecording);
  bar.PressButton(ToolStop);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);

  Analyzer.Document.Data.assign(1001, 0);
  Analyzer.Document.DataLength = Analyzer.Document.BufferSize = 1001;  // a truncated 16-bit recording
  bar.PressButton(ToolFwd);
  EXPECT_EQ(Analyzer.Document.Position, 1000u);
  bar.PressButton(ToolPlay);
  EXPECT_EQ(Analyzer.Run.RunState, StatePlaying);
  bar.PressButton(ToolRwd);
  EXPECT_EQ(Analyzer.Run.RunState, StateStopped);
  EXPECT_EQ(Analyzer.Document.Position, 0u);
}

TEST_F(ToolbarTest, GainFieldSetsTheGainWhileTyping) {
  UseSampleSize(8);
  Analyzer.Settings.AutoScale = 0;
  Analyzer.Settings.GainDB = 20;
  Build(ModeRealTime);
  EXPECT_EQ(GainEdit()->text(), "20");
  EXPECT_EQ(GainEdit()->maxLength(), 5);
  EXPECT_EQ(GainSpin()->MaxValue, 48);

  Type(GainEdit(), "30");
  EXPECT_EQ(Analyzer.Settings.GainDB, 30);
  EXPECT_FLOAT_EQ(Analyzer.Settings.GainFactor(), static_cast<float>(std::pow(10.0, 1.5)));
  EXPECT_EQ(Shell.SettingsChanges.back(), TSettingsChange::Gain) << "the spectrum redraws";
  EXPECT_TRUE(Boxes.empty());

  struct {
    const char* Typed;
    bool Refused;
    int16_t GainAfter;
  } cases[] = {{"49", true, 30}, {"-3", true, 30}, {"65536", true, 30}, {"48", false, 48}, {"", false, 0},
               {"12dB", false, 12}};
  for (auto c : cases) {
    SCOPED_TRACE(c.Typed);
    Boxes.clear();
    GainEdit()->setText(c.Typed);
    EXPECT_EQ(Analyzer.Settings.GainDB, c.GainAfter);
    EXPECT_EQ(GainEdit()->text(), c.Typed);  // a refused text stays in the field
    if (c.Refused) {
      ASSERT_EQ(Boxes.size(), 1u);
      EXPECT_EQ(Boxes[0].Text, FormatText(LoadResString(StrGainRange), 48));
      EXPECT_EQ(Boxes[0].Caption, DefaultMessageCaption);
      EXPECT_EQ(Boxes[0].Icon(), MB_ICONHAND);
    } else {
      EXPECT_TRUE(Boxes.empty());
    }
  }

  GainEdit()->setText("47");
  GainSpin()->SBLineUp();
  GainSpin()->SBLineUp();
  EXPECT_EQ(GainEdit()->text(), "48");
  EXPECT_EQ(Analyzer.Settings.GainDB, 48);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(ToolbarTest, SixteenBitGainGoesTo96AndAutoDisablesTheField) {
  UseSampleSize(16);
  Build(ModePostProcess);
  GainEdit()->setText("96");
  EXPECT_EQ(Analyzer.Settings.GainDB, 96);
  EXPECT_EQ(GainSpin()->MaxValue, 96);

  Analyzer.Settings.AutoScale = 1;
  Bar->UpdateControls();
  EXPECT_EQ(GainEdit()->text(), "Auto");
  EXPECT_FALSE(GainEdit()->isEnabled());
  EXPECT_FALSE(GainSpin()->isEnabled());
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Analyzer.Settings.GainDB, 96);
}

TEST_F(ToolbarTest, AveragingListSetsTheDepthWithoutResettingTheAverage) {
  Analyzer.Settings.AverageBlocks = 1000;
  Build(ModeRealTime);
  EXPECT_EQ(AverageList()->count(), 21);
  EXPECT_EQ(AverageList()->currentIndex(), 20);
  EXPECT_EQ(AverageList()->currentText(), "Infinite");

  Analyzer.Pipeline.AvgCount = 7;
  Analyzer.Pipeline.AvgSpectrum[3] = 1234;
  AverageList()->setCurrentIndex(9);
  EXPECT_EQ(Analyzer.Settings.AverageBlocks, 10);
  EXPECT_EQ(Analyzer.Pipeline.AvgCount, 7);
  EXPECT_EQ(Analyzer.Pipeline.AvgSpectrum[3], 1234u);
  AverageList()->setCurrentIndex(20);
  EXPECT_EQ(Analyzer.Settings.AverageBlocks, 1000);

  Analyzer.Settings.AverageBlocks = 5;
  Bar->UpdateControls();
  EXPECT_EQ(AverageList()->currentIndex(), 4);
  EXPECT_EQ(Analyzer.Settings.AverageBlocks, 5);  // refilling the list is not a choice
}

TEST_F(ToolbarTest, PositionBarSeeksWhileStopped) {
  LoadDocument(4400000, 16);  // long enough to overflow a 32-bit product
  Analyzer.Settings.ShowTimeSeries = 1;
  Build(ModePostProcess);
  EXPECT_EQ(PositionBar()->value(), 0);
  EXPECT_EQ(PositionBar()->minimum(), 0);
  EXPECT_EQ(PositionBar()->maximum(), 1000);
  EXPECT_EQ(PositionBar()->singleStep(), 10);
  EXPECT_EQ(PositionBar()->pageStep(), 100);

  // A click on the right arrow moves the bar by 10; the release seeks.
  QTest::mouseClick(PositionBar(), Qt::LeftButton, {}, QPoint(PositionBar()->width() - 4, 9));
  EXPECT_EQ(PositionBar()->value(), 10);
  EXPECT_EQ(Analyzer.Document.Position, 44000u);
  ASSERT_FALSE(Shell.PositionUpdates.empty()) << "the seek went through the analyzer";

  // The program moving the bar seeks nothing; the bar follows the position back.
  Analyzer.Document.PlaceAt(1465200);
  Bar->UpdatePosition(true, false);
  EXPECT_EQ(PositionBar()->value(), 333);
  EXPECT_EQ(Analyzer.Document.Position, 1465200u);

  Analyzer.Document.PlaceAt(4400000);
  Bar->UpdatePosition(true, true);
  EXPECT_EQ(PositionBar()->value(), 1000);
}

// Only the bar's own scroll keys end a scroll action: tabbing through the
// toolbar must not round the position to the bar's thousandths.
TEST_F(ToolbarTest, PositionBarSeeksOnItsScrollKeysOnly) {
  LoadDocument(100000, 8);
  Build(ModePostProcess);
  Analyzer.Document.PlaceAt(12345);
  Bar->UpdatePosition(true, false);
  PositionBar()->setFocus();
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Alt, Qt::Key_Shift, Qt::Key_A}) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(PositionBar(), &release);
    EXPECT_EQ(Analyzer.Document.Position, 12345u) << key;
  }
  // Right and Down step towards the end, Left and Up back; PageDown by 100.
  const std::pair<Qt::Key, int> steps[] = {
      {Qt::Key_Right, 133}, {Qt::Key_Down, 143}, {Qt::Key_Left, 133}, {Qt::Key_Up, 123}, {Qt::Key_PageDown, 223}};
  for (auto [key, value] : steps) {
    QTest::keyClick(PositionBar(), key);
    EXPECT_EQ(PositionBar()->value(), value) << key;
    EXPECT_EQ(Analyzer.Document.Position, static_cast<uint32_t>(value) * 100) << key;
  }
  QTest::keyClick(PositionBar(), Qt::Key_Home);
  EXPECT_EQ(Analyzer.Document.Position, 0u);
}

// The bar moves only by its arrows, pages and thumb, each of which seeks: it
// offers no menu of moves that would leave the position behind.
TEST_F(ToolbarTest, PositionBarOffersNoContextMenu) {
  LoadDocument(100000, 8);
  Build(ModeRecorder);
  bool popped = false;
  QTimer::singleShot(200, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popped = true;
      popup->close();
    }
  });
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(70, 9), PositionBar()->mapToGlobal(QPoint(70, 9)));
  QApplication::sendEvent(PositionBar(), &menu);
  QTest::qWait(300);
  EXPECT_FALSE(popped);
  EXPECT_EQ(PositionBar()->value(), 0);
}

TEST_F(ToolbarTest, SixteenBitSeeksLandOnASample) {
  LoadDocument(1001, 16);
  Build(ModeRecorder);
  PositionBar()->setValue(1);
  QTest::mouseRelease(PositionBar(), Qt::LeftButton, {}, QPoint(70, 9));
  EXPECT_EQ(Analyzer.Document.Position, 0u);  // 1 x 1001 / 1000 = 1, odd
  PositionBar()->setValue(999);
  QTest::mouseRelease(PositionBar(), Qt::LeftButton, {}, QPoint(70, 9));
  EXPECT_EQ(Analyzer.Document.Position, 999u - 1);
}

TEST_F(ToolbarTest, EmptyDocumentShowsZeroes) {
  Build(ModeRecorder);
  EXPECT_EQ(PositionBar()->value(), 0);
  EXPECT_TRUE(InkBetween(250, 282));
}


// Every control of every layout tells the pointer what it is, with the key
// that does the same, and carries a name for screen readers.
TEST_F(ToolbarTest, EveryControlHasATooltipAndAnAccessibleName) {
  const struct {
    int Mode;
    std::vector<std::pair<int, const char*>> Tips;
  } layouts[] = {
      {ModeRealTime, {{ToolRun, "Run (Alt+R)"}, {ToolStop, "Stop (Alt+S)"}, {ToolAverageList, "Blocks averaged"},
                      {ToolGainEdit, "Display gain in dB"}, {ToolGainSpin, "Display gain in dB"}}},
      {ModePostProcess, {{ToolRun, "Run (Alt+R)"}, {ToolStop, "Stop (Alt+S)"}, {ToolRwd, "Rewind to the start (Alt+E)"},
                         {ToolAverageList, "Blocks averaged"}, {ToolGainEdit, "Display gain in dB"},
                         {ToolPositionBar, "Position in the file"}}},
      {ModeRecorder, {{ToolRec, "Record (Alt+R)"}, {ToolPlay, "Play (Alt+P)"}, {ToolRwd, "Rewind to the start (Alt+E)"},
                      {ToolFwd, "Forward to the end (Alt+D)"}, {ToolStop, "Stop (Alt+S)"},
                      {ToolPositionBar, "Position in the file"}}},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.Mode);
    TToolbar& bar = Build(layout.Mode);
    for (const auto& [id, tip] : layout.Tips) {
      SCOPED_TRACE(id);
      QWidget* control = bar.Control(id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->toolTip().toStdString(), tip);
      EXPECT_EQ(control->accessibleName(), QString::fromUtf8(tip).section(" (", 0, 0));
    }
  }
}

}  // namespace

namespace {

// At the frame's default width every layout shows all of itself: each control
// and the length readout lie inside the strip (measured in painted ink), and
// at full width the layout is the standard one.
TEST_F(ToolbarTest, EveryLayoutFitsTheDefaultFrameWidth) {
  LoadDocument(44100, 8);
  for (int mode : {ModeRealTime, ModePostProcess, ModeRecorder}) {
    SCOPED_TRACE(mode);
    TToolbar& bar = Build(mode);
    bar.resize(500, 38);
    QApplication::processEvents();
    for (QWidget* control : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_LE(control->geometry().right(), 498) << control->objectName().toStdString();
    if (mode == ModeRealTime) continue;
    // The length readout "4.00" ends left of the border, with a gap.
    const QImage image = bar.grab().toImage();
    int rightmostInk = 0;
    for (int y = 11; y < 27; ++y)
      for (int x = bar.Control(ToolPositionBar)->geometry().right() + 1; x < 499; ++x)
        if (qGray(image.pixel(x, y)) < 96) rightmostInk = std::max(rightmostInk, x);
    EXPECT_GT(rightmostInk, 0) << "the length is drawn";
    EXPECT_LT(rightmostInk, 496);
    bar.resize(700, 38);
    EXPECT_EQ(bar.Control(ToolPositionBar)->width(), 145) << "wide enough: nothing moves";
  }
}

// Every entry of the averaging list fits its field, and the list drops down
// short, with a scroll bar.
TEST_F(ToolbarTest, AveragingListShowsWholeEntriesAndDropsDownShort) {
  TToolbar& bar = Build(ModeRealTime);
  QComboBox* list = AverageList();
  QStyleOptionComboBox option;
  option.initFrom(list);
  const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
  for (int i = 0; i < list->count(); ++i) {
    list->setCurrentIndex(i);
    EXPECT_LE(QFontMetrics(list->font()).horizontalAdvance(list->itemText(i)), field.width())
        << list->itemText(i).toStdString();
  }
  list->showPopup();
  QApplication::processEvents();
  QAbstractItemView* popup = list->view();
  EXPECT_LT(popup->height(), 10 * popup->sizeHintForRow(0));
  EXPECT_TRUE(popup->verticalScrollBar()->isVisible());
  list->hidePopup();
  (void)bar;
}

}  // namespace
