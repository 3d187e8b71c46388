// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dialog_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/profile_file.h"
#include "resources/string_table.h"
#include "dialogs/spin_scroll_bar.h"
#include "dialogs/help_link.h"

TDialogUnits TDialogUnits::ForFont(const QFont& font) {
  QFontMetrics metrics(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  TDialogUnits units;
  units.BaseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  units.BaseY = metrics.height();
  return units;
}

namespace {

// The dialogs keep the proportions they were laid out for: an Arial-like face
// of about the size the dialog units were measured in.
QFont DialogFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  return font;
}

// Tab enters a group of radio buttons at its checked button (at its first one
// while none is checked); the arrow keys then move within the group and check
// as they go (Qt does that from a checked button).
void KeepTabOnCheckedButton(QButtonGroup* group) {
  const QList<QAbstractButton*> buttons = group->buttons();
  QAbstractButton* target = group->checkedButton();
  if (!target && !buttons.isEmpty()) target = buttons.front();
  for (QAbstractButton* button : buttons) button->setFocusPolicy(button == target ? Qt::StrongFocus : Qt::ClickFocus);
}

QButtonGroup* NewRadioGroup(QDialog* dialog) {
  auto* group = new QButtonGroup(dialog);
  QObject::connect(group, &QButtonGroup::buttonToggled, dialog, [group] { KeepTabOnCheckedButton(group); });
  return group;
}

QWidget* CreateControl(QDialog* dialog, const TControlTemplate& c, QButtonGroup*& radioGroup) {
  const QString text = QString::fromUtf8(TranslateText("Dialog", c.Text));
  switch (c.Kind) {
    case TControlKind::Static: return new QLabel(text, dialog);
    case TControlKind::CenteredStatic: {
      auto* label = new QLabel(text, dialog);
      label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      label->setWordWrap(true);
      return label;
    }
    case TControlKind::GroupBox: {
      radioGroup = nullptr;  // the next radio button starts a new group
      auto* box = new QGroupBox(text, dialog);
      // The title sits on the frame's top line, where the layout expects it.
      box->setStyleSheet(QStringLiteral(
          "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
          "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
      return box;
    }
    case TControlKind::AutoRadio: {
      auto* radio = new QRadioButton(text, dialog);
      if (!radioGroup) radioGroup = NewRadioGroup(dialog);
      radioGroup->addButton(radio);
      KeepTabOnCheckedButton(radioGroup);
      return radio;
    }
    case TControlKind::AutoCheck: return new QCheckBox(text, dialog);
    case TControlKind::Edit:
    case TControlKind::CenteredEdit:
    case TControlKind::RightEdit: {
      auto* edit = new QLineEdit(dialog);
      if (c.Kind == TControlKind::CenteredEdit) edit->setAlignment(Qt::AlignCenter);
      if (c.Kind == TControlKind::RightEdit) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      return edit;
    }
    case TControlKind::SpinBar: return new TSpinScrollBar(dialog);
    case TControlKind::DropDownList: {
      auto* combo = new QComboBox(dialog);
      combo->setEditable(false);
      return combo;
    }
    case TControlKind::PushButton:
    case TControlKind::DefaultButton: {
      auto* button = new QPushButton(text, dialog);
      button->setDefault(c.Kind == TControlKind::DefaultButton);
      return button;
    }
  }
  return new QWidget(dialog);
}

QRect ControlRect(const TControlTemplate& c, const TDialogUnits& units, const QWidget* widget) {
  QRect rect(units.X(c.X), units.Y(c.Y), units.X(c.W), units.Y(c.H));
  // A drop-down list's template height includes the dropped list.
  if (c.Kind == TControlKind::DropDownList) rect.setHeight(widget->sizeHint().height());
  // A check box without text still needs room for its box.
  if (c.Kind == TControlKind::AutoCheck && c.Text[0] == '\0')
    rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
  return rect;
}

std::vector<QWidget*> PlaceControls(QDialog* dialog, const TDialogTemplate& t, const TDialogUnits& units) {
  std::vector<QWidget*> placed;
  QButtonGroup* radioGroup = nullptr;
  for (size_t i = 0; i < t.ControlCount; ++i) {
    const TControlTemplate& c = t.Controls[i];
    QWidget* widget = CreateControl(dialog, c, radioGroup);
    widget->setObjectName(QString::number(c.Id));
    widget->setGeometry(ControlRect(c, units, widget));
    placed.push_back(widget);
  }
  return placed;
}

// The text a control shows, without its mnemonic marker.
QString ShownText(const QWidget* widget) {
  QString text;
  if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
  else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
  else if (auto* box = qobject_cast<const QGroupBox*>(widget)) text = box->title();
  return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// Where a control needs `extra` pixels past its right (bottom) edge, everything
// from that edge on moves by as much: x -> x + the extras of the edges up to x.
class TStretch {
 public:
  void Need(int edge, int extra) {
    if (extra > 0) Extras[edge] = std::max(Extras[edge], extra);
  }
  bool Empty() const { return Extras.empty(); }
  int Map(int x) const {
    int moved = x;
    for (const auto& [edge, extra] : Extras)
      if (edge <= x) moved += extra;
    return moved;
  }

 private:
  std::map<int, int> Extras;
};

}  // namespace

std::map<int, QWidget*> BuildDialogControls(QDialog* dialog, const TDialogTemplate& t, const TDialogUnits& units) {
  std::map<int, QWidget*> controls;
  const std::vector<QWidget*> placed = PlaceControls(dialog, t, units);
  for (size_t i = 0; i < placed.size(); ++i)
    if (t.Controls[i].Id != -1) controls[t.Controls[i].Id] = placed[i];
  return controls;
}

QSize NeededControlSize(TControlKind kind, const QWidget* widget, int width) {
  const QFontMetrics metrics = widget->fontMetrics();
  const QString text = ShownText(widget);
  const int textWidth = metrics.horizontalAdvance(text);
  const QStyle* style = widget->style();
  switch (kind) {
    case TControlKind::Static: return {textWidth, metrics.height()};
    case TControlKind::CenteredStatic: {
      // Wrapped at word boundaries: the longest word sets the width, the lines the height.
      int longestWord = 0;
      for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
      const int lineWidth = std::max(width, longestWord);
      const QRect lines = metrics.boundingRect(QRect(0, 0, lineWidth, 10000), Qt::AlignHCenter | Qt::TextWordWrap, text);
      return {longestWord, lines.height()};
    }
    case TControlKind::GroupBox:
      // The title sits 6 px in from the frame with 2 px either side, and the frame needs the same on the right.
      return {text.isEmpty() ? 0 : textWidth + 16, 0};
    case TControlKind::AutoRadio:
    case TControlKind::AutoCheck:
      // The style's own extent of indicator, spacing, text and focus frame.
      return {text.isEmpty() ? 0 : widget->sizeHint().width(), metrics.height()};
    case TControlKind::PushButton:
    case TControlKind::DefaultButton: {
      const int frame = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget) +
                        2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
      return {textWidth + frame, metrics.height()};
    }
    case TControlKind::DropDownList: {
      const auto* combo = qobject_cast<const QComboBox*>(widget);
      int widest = 0;
      for (int i = 0; combo && i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
      // The arrow's room: the style's whole frame around an empty list, as wide as a scroll bar.
      const int arrow = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget) + 12;
      return {widest == 0 ? 0 : widest + arrow, 0};
    }
    case TControlKind::Edit:
    case TControlKind::CenteredEdit:
    case TControlKind::RightEdit:
    case TControlKind::SpinBar: return {0, 0};
  }
  return {0, 0};
}

QSize FitControlsToTexts(const TDialogTemplate& t, const std::vector<QWidget*>& placed, QSize dialogSize) {
  // Each pass settles the widths it found short; a widened column can only
  // make wrapped text shorter, so a few passes settle everything.
  for (int pass = 0; pass < 4; ++pass) {
    TStretch across, down;
    for (size_t i = 0; i < placed.size() && i < t.ControlCount; ++i) {
      const QRect r = placed[i]->geometry();
      const QSize need = NeededControlSize(t.Controls[i].Kind, placed[i], r.width());
      across.Need(r.x() + r.width(), need.width() - r.width());
      down.Need(r.y() + r.height(), need.height() - r.height());
    }
    if (across.Empty() && down.Empty()) break;
    for (QWidget* widget : placed) {
      const QRect r = widget->geometry();
      const int left = across.Map(r.x()), top = down.Map(r.y());
      widget->setGeometry(left, top, across.Map(r.x() + r.width()) - left, down.Map(r.y() + r.height()) - top);
    }
    dialogSize = QSize(across.Map(dialogSize.width()), down.Map(dialogSize.height()));
  }
  return dialogSize;
}

int32_t ReadFieldNumber(const QLineEdit* field, int maxChars) {
  return ParseLeadingInt(field->text().left(maxChars).toStdString());
}

static const TDialogTemplate& TemplateNamed(const char* name) {
  const TDialogTemplate* t = FindDialogTemplate(name);
  assert(t && "every dialog class names a template of the program");
  return *t;
}

TTemplateDialog::TTemplateDialog(QWidget* parent, const char* resourceName, const TAnalyzerSettings& settings,
                                 TSettingsHandover handover)
    : QDialog(parent),
      Settings(settings),
      Template(TemplateNamed(resourceName)),
      Units(TDialogUnits::ForFont(DialogFont())),
      HandoverTo(std::move(handover)) {
  setFont(DialogFont());
  setObjectName(QString::fromUtf8(Template.Name));
  setWindowTitle(QString::fromUtf8(TranslateText("Dialog", Template.Caption)));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(Units.X(Template.W), Units.Y(Template.H));
  if (parent) move(parent->window()->geometry().topLeft() + QPoint(Units.X(Template.X), Units.Y(Template.Y)));
  Placed = PlaceControls(this, Template, Units);
  for (size_t i = 0; i < Placed.size(); ++i)
    if (Template.Controls[i].Id != -1) Controls[Template.Controls[i].Id] = Placed[i];
  FitToTexts();

  // With the measuring defaults every dialog takes Enter as Ok.
  if (Settings.MeasuringDefaults)
    if (auto* ok = qobject_cast<QPushButton*>(Button(IdOk))) {
      if (auto* cancel = qobject_cast<QPushButton*>(Button(IdCancel))) cancel->setDefault(false);
      ok->setDefault(true);
    }
  if (auto* ok = Button(IdOk)) connect(ok, &QAbstractButton::clicked, this, [this] { HandleOk(); });
  if (auto* cancel = Button(IdCancel)) connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  if (auto* defaults = Button(IdDefaults)) connect(defaults, &QAbstractButton::clicked, this, [this] { HandleDefaults(); });
  if (auto* help = Button(IdHelp)) connect(help, &QAbstractButton::clicked, this, [this] { HandleHelp(); });
  // F1 opens the dialog's own help section, as its Help button does.
  if (Template.HelpString)
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] { HandleHelp(); });
}

int TTemplateDialog::Execute() {
  Edited = Settings;
  SetupWindow();
  FitToTexts();
  return exec() == QDialog::Accepted ? 1 : 0;
}

void TTemplateDialog::FitToTexts() {
  if (!TextTranslatorSet()) return;
  const QSize fitted = FitControlsToTexts(Template, Placed, size());
  if (fitted != size()) setFixedSize(fitted);
}

void TTemplateDialog::HandleOk() {
  Edited = Settings;
  Ok();
  // An Ok that wrote nothing into the copy hands nothing over.
  if (!(Edited == Settings)) HandOver(Edited);
}

void TTemplateDialog::HandOver(const TAnalyzerSettings& next) {
  Settings = HandoverTo ? HandoverTo(next) : next;
}

QWidget* TTemplateDialog::Control(int id) const {
  auto found = Controls.find(id);
  return found == Controls.end() ? nullptr : found->second;
}
QAbstractButton* TTemplateDialog::Button(int id) const { return qobject_cast<QAbstractButton*>(Control(id)); }
QLineEdit* TTemplateDialog::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QComboBox* TTemplateDialog::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
QLabel* TTemplateDialog::Label(int id) const { return qobject_cast<QLabel*>(Control(id)); }
TSpinScrollBar* TTemplateDialog::Spin(int id) const { return dynamic_cast<TSpinScrollBar*>(Control(id)); }

void TTemplateDialog::HandleHelp() {
  if (Template.HelpString) RequestHelpTopic(this, QString::fromUtf8(EnglishResString(Template.HelpString)));
}

void TTemplateDialog::SetChecked(QAbstractButton* button, bool checked) {
  if (!button) return;
  QButtonGroup* group = button->group();
  // An exclusive group refuses to clear its checked button; lift that for a moment.
  if (!checked && group && group->exclusive()) {
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
    return;
  }
  button->setChecked(checked);
}

void TTemplateDialog::EnableAll(std::initializer_list<QWidget*> widgets, bool enabled) {
  for (QWidget* w : widgets)
    if (w) w->setEnabled(enabled);
}
