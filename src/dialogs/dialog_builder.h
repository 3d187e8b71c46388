// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a dialog template (resources/dialog_templates.h) into Qt widgets, and
// the base of the settings dialogs: a dialog is given a copy of the
// configuration and what else it shows; OK validates and writes into a copy
// (Ok), which goes out through the dialog's handover; Cancel is the default
// button and hands over nothing, Defaults fills the controls only, Help opens
// the help page at the dialog's keyword.

#include <QDialog>

#include <cstdint>
#include <map>
#include <vector>

#include "acquisition/read_model.h"
#include "resources/dialog_templates.h"
#include "settings/analyzer_settings.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class TSpinScrollBar;

// Where a dialog's edited configuration goes: the one writer, through the
// analyzer's commands. It answers the configuration then in force, from which
// the dialog goes on. An empty one hands over nothing.
class TSettingsHandover {
 public:
  TSettingsHandover() = default;
  TSettingsHandover(const TReadModel& model, TAnalyzerCommands& commands) : Model(&model), Commands(&commands) {}

  explicit operator bool() const { return Commands != nullptr; }
  TAnalyzerSettings operator()(const TAnalyzerSettings& next) const {
    Commands->ApplySettingsChange(next);
    return Model->Settings();
  }

 private:
  const TReadModel* Model = nullptr;
  TAnalyzerCommands* Commands = nullptr;
};

// Dialog units of the dialog font to pixels: x by a quarter of the average
// character width, y by an eighth of the character height.
struct TDialogUnits {
  int BaseX = 6;
  int BaseY = 13;
  int X(int dlu) const { return dlu * BaseX / 4; }
  int Y(int dlu) const { return dlu * BaseY / 8; }
  static TDialogUnits ForFont(const QFont& font);
};

// Creates the template's controls as children of `dialog`, each named by its
// id, and returns them by id (controls with id -1 are created but not listed).
// Radio buttons are exclusive within the group box that precedes them.
std::map<int, QWidget*> BuildDialogControls(QDialog* dialog, const TDialogTemplate& dialogTemplate,
                                            const TDialogUnits& units);

// In a translated language the written geometry may be too small for the
// words. Widens columns (and deepens rows of wrapped text) until every
// control of `placed` (the template's controls in its order) shows its text
// whole: whatever lies right of (below) a widened control moves along, and
// whatever contains it grows, so nothing comes to overlap. Only grows; returns
// the dialog's new size. English texts are never measured: the written
// geometry stays to the pixel.
QSize FitControlsToTexts(const TDialogTemplate& dialogTemplate, const std::vector<QWidget*>& placed, QSize dialogSize);

// The room `widget` (a control of `kind`) needs to show its text whole at
// `width` pixels: the text's extent plus the style's frame and indicator.
QSize NeededControlSize(TControlKind kind, const QWidget* widget, int width);

// The leading decimal number of a field, read from at most `maxChars` characters.
int32_t ReadFieldNumber(const QLineEdit* field, int maxChars = 9);

class TTemplateDialog : public QDialog {
 public:
  // `resourceName` must name a template. Without a handover the dialog
  // hands over nothing (one that only asks a question).
  TTemplateDialog(QWidget* parent, const char* resourceName, const TAnalyzerSettings& settings,
                  TSettingsHandover handover = {});

  // SetupWindow, then modal; 1 for OK, 0 otherwise.
  int Execute();
  // In a translated language, grows the dialog and its controls to fit their
  // texts (also those SetupWindow filled in); nothing in English.
  void FitToTexts();
  // Fills the controls from Settings (nothing is handed over).
  virtual void SetupWindow() {}

  QWidget* Control(int id) const;
  QAbstractButton* Button(int id) const;
  QLineEdit* Edit(int id) const;
  QComboBox* Combo(int id) const;
  QLabel* Label(int id) const;
  TSpinScrollBar* Spin(int id) const;

  // The configuration as the dialog knows it: the copy it was given, then
  // what the handover answered each time it was used.
  TAnalyzerSettings Settings;
  // The configuration as Ok writes it: a copy of Settings, taken before each
  // Ok and handed over after it (also when Ok refuses, so the values written
  // before a refused field stay written).
  TAnalyzerSettings Edited;
  const TDialogTemplate& Template;
  const TDialogUnits Units;

 protected:
  // Validates and writes into Edited; calls accept() when it succeeds.
  virtual void Ok() { accept(); }
  virtual void HandleDefaults() {}
  void HandleHelp();
  // Checks `button` in its exclusive group (or clears it).
  static void SetChecked(QAbstractButton* button, bool checked);
  static void EnableAll(std::initializer_list<QWidget*> widgets, bool enabled);
  // Hands `next` over and goes on from what is then in force.
  void HandOver(const TAnalyzerSettings& next);
  // For a dialog this one opens: its results go the same way.
  const TSettingsHandover& Handover() const { return HandoverTo; }

 private:
  void HandleOk();
  TSettingsHandover HandoverTo;
  std::map<int, QWidget*> Controls;
  std::vector<QWidget*> Placed;  // every template control, in template order
};
