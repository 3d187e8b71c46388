// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/toolbar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <functional>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "dialogs/dialog_builder.h"
#include "dialogs/message_box.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/spin_scroll_bar.h"
#include "views/fitting_font.h"
#include "views/drawing_objects.h"

// A push button drawn from two images: released and pressed.
class TToolButton : public QAbstractButton {
 public:
  TToolButton(QWidget* parent, int id, const QString& bitmap) : QAbstractButton(parent) {
    setObjectName(QString::number(id));
    UpBitmap = QPixmap(QStringLiteral(":/toolbar/%1Up.png").arg(bitmap));
    DownBitmap = QPixmap(QStringLiteral(":/toolbar/%1Down.png").arg(bitmap));
    BitmapWidth = UpBitmap.width();
    BitmapHeight = UpBitmap.height();
    setFocusPolicy(Qt::TabFocus);
  }

  QPixmap UpBitmap;
  QPixmap DownBitmap;
  int BitmapWidth = 0;
  int BitmapHeight = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawPixmap(0, 0, isDown() ? DownBitmap : UpBitmap, 0, 0, BitmapWidth, BitmapHeight);
  }
};

// The position bar reports only when the user ends a scroll action, as
// the end-of-scroll notification did; moves made by the program stay silent.
class TPositionScrollBar : public QScrollBar {
 public:
  explicit TPositionScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    // Qt's menu of moves ("Left edge", "Scroll here", ...) would move the bar
    // without a seek, leaving the position and the readouts behind.
    setContextMenuPolicy(Qt::NoContextMenu);
  }
  std::function<void()> ScrollEnded;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QScrollBar::mouseReleaseEvent(event);
    EndScroll();
  }
  // Right and Down step towards the end, Left and Up towards the start, as on
  // any scroll bar of the desktop (Qt's scroll bar has them the other way round).
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left: case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
      case Qt::Key_Right: case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
      default: QScrollBar::keyPressEvent(event); return;
    }
    event->accept();
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    QScrollBar::keyReleaseEvent(event);
    if (!event->isAutoRepeat() && IsScrollKey(event->key())) EndScroll();
  }
  void wheelEvent(QWheelEvent* event) override {
    QScrollBar::wheelEvent(event);
    EndScroll();
  }

 private:
  // The keys the bar itself scrolls with; any other key (Tab into the bar, a
  // modifier) ends no scroll action.
  static bool IsScrollKey(int key) {
    switch (key) {
      case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
      case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End: return true;
      default: return false;
    }
  }
  void EndScroll() {
    if (ScrollEnded) ScrollEnded();
  }
};

namespace {

// The averaging list drops down as a short list with a scroll bar, whatever
// the platform style would do (some open every entry over the field).
class TShortListStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};
constexpr int ShortListItems = 8;

// The strip has a thin black window border; every position of the layouts is
// in the client area inside it.
constexpr int BorderWidth = 1;
constexpr int ButtonWidth = 40;
constexpr int ButtonHeight = 32;
constexpr int ButtonY = 2;
constexpr int TextY = 11;
constexpr int PositionRange = 1000;

// Where each layout paints its labels and readouts (x of the text's anchor).
struct TLayoutText {
  int AvgX, GainX;               // right-aligned labels; 0 = none
  int PositionX, LengthX;        // position right-aligned, length left-aligned; 0 = none
  int PositionLeft;              // left edge of the position readout's repaint area
};

constexpr TLayoutText LayoutTexts[4] = {
    {0, 0, 0, 0, 0},
    {136, 243, 0, 0, 0},
    {173, 280, 392, 550, 350},
    {0, 0, 282, 439, 242},
};
// The position readout keeps this gap from the control on its left.
constexpr int PositionGap = 2;
constexpr int ReadoutTop = 7;
constexpr int ReadoutBottom = 22;
constexpr int LengthWidth = 40;
constexpr int PositionBarWidth = 145;
// A strip too narrow for the whole layout (Post Process in a frame of the
// default width) narrows the position bar down to this, so that the length
// readout stays in view; at full width nothing moves.
constexpr int MinPositionBarWidth = 40;

// What each control says when the pointer rests on it, and its name for screen readers.
struct TControlTip {
  int Control;
  int Text;
};
constexpr TControlTip ControlTips[] = {
    {ToolRun, StrTipRun},         {ToolStop, StrTipStop},       {ToolRec, StrTipRecord},
    {ToolPlay, StrTipPlay},       {ToolRwd, StrTipRewind},      {ToolFwd, StrTipForward},
    {ToolAverageList, StrTipAverage}, {ToolGainEdit, StrTipGain}, {ToolGainSpin, StrTipGain},
    {ToolPositionBar, StrTipPosition},
};

QRect ClientRect(int x, int y, int width, int height) { return QRect(x + BorderWidth, y + BorderWidth, width, height); }

const TLayoutText& TextsOf(int layout) { return LayoutTexts[layout >= 1 && layout <= 3 ? layout : 0]; }

// A desktop palette whose text is lighter than its windows. The strip then
// takes the palette's colours, its labels too: the gray strip with black
// labels would be a glaring bar in a dark window.
bool IsDarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QString SecondsText(float seconds) { return QString::fromStdString(FormatText("%3.2f", seconds)); }

}  // namespace

TToolbar::TToolbar(const TReadModel& model, TAnalyzerCommands& commands, const TDrawingObjects& drawing, int opMode, QWidget* parent)
    : QWidget(parent), Model(model), Commands(commands), Drawing(drawing), LayoutMode(opMode) {
  setObjectName(QStringLiteral("ToolbarClass"));
  if (!IsDarkPalette(palette())) {
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, drawing.GrayBrush);
    setPalette(pal);
  }
  setAutoFillBackground(true);
  setFixedHeight(38);

  // Controls in creation order, which is also the tab order.
  switch (opMode) {
    case ModeRealTime:
      AddButton(RunButton, ToolRun, "Run", 4, &TToolbar::HandleRun);
      AddButton(StopButton, ToolStop, "Stop", 48, &TToolbar::HandleStop);
      AddAverageAndGain(141, 246, 299);
      break;
    case ModePostProcess:
      AddButton(RunButton, ToolRun, "Run", 4, &TToolbar::HandleRun);
      AddButton(StopButton, ToolStop, "Stop", 48, &TToolbar::HandleStop);
      AddButton(RewindButton, ToolRwd, "Rwd", 92, &TToolbar::HandleRewind);
      AddAverageAndGain(178, 285, 338);
      AddPositionBar(397);
      break;
    case ModeRecorder:
      AddButton(RecordButton, ToolRec, "Rec", 4, &TToolbar::HandleRecord);
      AddButton(PlayButton, ToolPlay, "Play", 48, &TToolbar::HandlePlay);
      AddButton(RewindButton, ToolRwd, "Rwd", 92, &TToolbar::HandleRewind);
      AddButton(ForwardButton, ToolFwd, "Fwd", 136, &TToolbar::HandleForward);
      AddButton(StopButton, ToolStop, "Stop", 180, &TToolbar::HandleStop);
      AddPositionBar(288);
      break;
    default: break;
  }
  for (const TControlTip& tip : ControlTips)
    if (QWidget* control = Control(tip.Control)) {
      const QString text = QString::fromUtf8(LoadResString(tip.Text));
      control->setToolTip(text);
      control->setAccessibleName(text.section(QStringLiteral(" ("), 0, 0));
    }
  UpdateControls();
}

TToolbar::~TToolbar() = default;

void TToolbar::AddButton(TToolButton*& member, int id, const char* bitmap, int x, void (TToolbar::*handler)()) {
  member = new TToolButton(this, id, QString::fromUtf8(bitmap));
  member->setGeometry(ClientRect(x, ButtonY, ButtonWidth, ButtonHeight));
  connect(member, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
}

void TToolbar::AddAverageAndGain(int listX, int editX, int spinX) {
  AverageList = new QComboBox(this);
  AverageList->setObjectName(QString::number(ToolAverageList));
  AverageList->setEditable(false);
  AverageList->setGeometry(ClientRect(listX, 6, 64, 24));  // the dropped list hangs below
  auto* listStyle = new TShortListStyle;
  listStyle->setParent(AverageList);
  AverageList->setStyle(listStyle);
  AverageList->setMaxVisibleItems(ShortListItems);
  // "Infinite" is a little wider than the field: it alone is drawn condensed.
  connect(AverageList, &QComboBox::currentIndexChanged, this, [this] {
    QStyleOptionComboBox option;
    option.initFrom(AverageList);
    const int field =
        AverageList->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, AverageList).width();
    AverageList->setFont(CondensedToFit(font(), AverageList->currentText(), field));
  });
  connect(AverageList, &QComboBox::currentIndexChanged, this, &TToolbar::HandleAverageList);

  GainEdit = new QLineEdit(this);
  GainEdit->setObjectName(QString::number(ToolGainEdit));
  GainEdit->setMaxLength(5);
  GainEdit->setGeometry(ClientRect(editX, 6, 48, 24));
  connect(GainEdit, &QLineEdit::textChanged, this, &TToolbar::HandleGainEdit);

  // The bounds are taken now; a later change of precision rebuilds nothing.
  GainSpin = new TSpinScrollBar(this, ToolGainSpin, spinX + BorderWidth, 6 + BorderWidth, 12, 24, GainEdit,
                                Model.Settings().MaxGainDB(), 0, 1);
}

void TToolbar::AddPositionBar(int x) {
  PositionBar = new TPositionScrollBar(this);
  PositionBar->setObjectName(QString::number(ToolPositionBar));
  PositionBarX = x;
  PositionBar->setGeometry(ClientRect(x, 10, PositionBarWidth, 18));
  PositionBar->setRange(0, PositionRange);
  PositionBar->setSingleStep(10);
  PositionBar->setPageStep(100);
  PositionBar->ScrollEnded = [this] { HandlePositionBar(); };
}

QWidget* TToolbar::Control(int controlId) const {
  for (QWidget* w : std::initializer_list<QWidget*>{AverageList, GainEdit, GainSpin, PositionBar, RunButton,
                                                    StopButton, RewindButton, ForwardButton, RecordButton, PlayButton})
    if (w && w->objectName() == QString::number(controlId)) return w;
  return nullptr;
}

void TToolbar::UpdateControls() {
  if (LayoutMode == ModeRealTime || LayoutMode == ModePostProcess) {
    FillAverageList();
    UpdateGainField();
  }
  if (LayoutMode == ModePostProcess || LayoutMode == ModeRecorder) UpdatePosition(true, true);
}

void TToolbar::FillAverageList() {
  FillingControls = true;
  FillAverageEntries(AverageList, Model.Settings().AverageBlocks);
  FillingControls = false;
}

void TToolbar::UpdateGainField() {
  const bool automatic = Model.Settings().AutoScale != 0;
  // Writing "Auto" reaches HandleGainEdit, which ignores it.
  GainEdit->setText(automatic ? QString::fromUtf8(LoadResString(StrAuto)) : QString::number(Model.Settings().GainDB));
  GainEdit->setEnabled(!automatic);
  GainSpin->setEnabled(!automatic);
}

void TToolbar::UpdatePosition(bool positionText, bool lengthText) {
  if (PositionBar) {
    uint64_t value = Model.Document().DataLength() == 0
                         ? 0
                         : static_cast<uint64_t>(Model.Document().Position()) * PositionRange / Model.Document().DataLength();
    PositionBar->setValue(static_cast<int>(std::min<uint64_t>(value, PositionRange)));
  }
  const TLayoutText& texts = TextsOf(LayoutMode);
  if (!texts.PositionX) return;
  QRect area;
  if (positionText) area |= QRect(QPoint(texts.PositionLeft, ReadoutTop), QPoint(texts.PositionX, ReadoutBottom));
  if (lengthText)
    area |= QRect(QPoint(texts.LengthX - LengthShift, ReadoutTop), QPoint(texts.LengthX - LengthShift + LengthWidth, ReadoutBottom));
  if (area.isEmpty()) return;
  // As the status bar: a faster Post Process run paints with the next frame.
  if (Model.Settings().BlocksPerTick != 1)
    update(area.translated(BorderWidth, BorderWidth));
  else
    repaint(area.translated(BorderWidth, BorderWidth));
}

void TToolbar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const TLayoutText& texts = TextsOf(LayoutMode);
  if (!PositionBar || !texts.LengthX) return;
  const int needed = texts.LengthX + LengthWidth + 2 * BorderWidth;
  const int shortfall = std::max(0, needed - width());
  const int barWidth = std::max(MinPositionBarWidth, PositionBarWidth - shortfall);
  LengthShift = PositionBarWidth - barWidth;
  PositionBar->setGeometry(ClientRect(PositionBarX, 10, barWidth, 18));
  update();
}

TToolbar::TReadout TToolbar::Readout(TReadoutKind kind) const {
  const TLayoutText& texts = TextsOf(LayoutMode);
  if (!texts.PositionX) return {};
  const TReadModel& a = Model;
  const float rate = static_cast<float>(a.Settings().SamplingRate);
  const int bytes = a.Settings().BytesPerSample() > 0 ? a.Settings().BytesPerSample() : 1;
  TReadout readout;
  if (kind == TReadoutKind::Position) {
    // Unsigned as the position itself: past 2 GiB of samples it stays positive.
    const uint32_t positionSamples = a.Document().Position() / static_cast<uint32_t>(bytes);
    readout.Text = SecondsText(rate > 0 ? positionSamples / rate : 0.0f);
    readout.Field = QRect(QPoint(texts.PositionLeft + PositionGap, ReadoutTop), QPoint(texts.PositionX - 1, ReadoutBottom));
  } else {
    const uint32_t lengthSamples = a.Document().DataLength() / static_cast<uint32_t>(bytes);
    readout.Text = SecondsText(rate > 0 ? lengthSamples / rate : 0.0f);
    readout.Field = QRect(texts.LengthX - LengthShift, ReadoutTop, LengthWidth, ReadoutBottom - ReadoutTop + 1);
  }
  // Hours of sound need more digits than the field was laid out for: such a
  // text is condensed to stay inside it, every shorter one drawn as it is.
  readout.Font = CondensedToFit(Drawing.LargeFont, readout.Text, readout.Field.width());
  readout.Field.translate(BorderWidth, BorderWidth);
  return readout;
}

void TToolbar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setClipRect(rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth));
  painter.translate(BorderWidth, BorderWidth);
  painter.setFont(Drawing.LargeFont);
  painter.setPen(IsDarkPalette(palette()) ? palette().color(QPalette::WindowText) : QColor(Qt::black));
  const TLayoutText& texts = TextsOf(LayoutMode);
  const QFontMetrics metrics(Drawing.LargeFont);
  // Texts hang from y 11; right-aligned ones end at their x, left-aligned ones start there.
  auto drawRight = [&](int x, const QString& text, const QFontMetrics& shown) {
    painter.drawText(x - shown.horizontalAdvance(text), TextY + metrics.ascent(), text);
  };
  auto drawLeft = [&](int x, const QString& text) { painter.drawText(x, TextY + metrics.ascent(), text); };

  if (texts.AvgX) drawRight(texts.AvgX, QString::fromUtf8(LoadResString(StrAverageLabel)), metrics);
  if (texts.GainX) drawRight(texts.GainX, QString::fromUtf8(LoadResString(StrGainLabel)), metrics);
  if (!texts.PositionX) return;
  const TReadout position = Readout(TReadoutKind::Position);
  painter.setFont(position.Font);
  drawRight(texts.PositionX, position.Text, QFontMetrics(position.Font));
  const TReadout length = Readout(TReadoutKind::Length);
  painter.setFont(length.Font);
  drawLeft(texts.LengthX - LengthShift, length.Text);
}

void TToolbar::PressButton(int controlId) {
  auto* button = qobject_cast<QAbstractButton*>(Control(controlId));
  if (button) button->click();
}

void TToolbar::HandleRun() { Commands.Transport(TTransport::Run); }
void TToolbar::HandleStop() { Commands.Transport(TTransport::Stop); }
void TToolbar::HandleRecord() { Commands.Transport(TTransport::Record); }
void TToolbar::HandleRewind() { Commands.Transport(TTransport::Rewind); }
void TToolbar::HandlePlay() { Commands.Transport(TTransport::Play); }
void TToolbar::HandleForward() { Commands.Transport(TTransport::Forward); }

void TToolbar::HandlePositionBar() {
  const TReadModel& a = Model;
  const uint64_t p = static_cast<uint64_t>(PositionBar->value());
  Commands.SeekTo(static_cast<uint32_t>(p * a.Document().DataLength() / PositionRange));
  UpdatePosition(true, false);
}

void TToolbar::HandleGainEdit() {
  const TReadModel& a = Model;
  const QString text = GainEdit->text().left(9);
  if (text == QString::fromUtf8(LoadResString(StrAuto))) return;
  const int32_t value = ReadFieldNumber(GainEdit, 9);
  const int maxDB = a.Settings().MaxGainDB();
  if (value < 0 || value > maxDB) {
    ShowValidationError(this, QString::fromStdString(FormatText(LoadResString(StrGainRange), maxDB)));
    return;
  }
  if (value == a.Settings().GainDB) return;
  Commands.SetGainDB(static_cast<int16_t>(value));
}

void TToolbar::HandleAverageList(int index) {
  if (FillingControls || index < 0) return;
  Commands.SetAverageBlocks(AverageBlocksOfEntry(index));
}
